// A screen of text per frame: 25 lines of 80 mixed ASCII characters in
// DejaVu Sans at 16 pixels onto a 640 x 480 picture, drawn in alpha mode
// (6) by drawText, beside SDL_ttf's TTF_RenderUTF8_Blended + SDL_BlitSurface
// of the same lines (blended onto a 640 x 480 ARGB surface, SDL_ttf's own
// glyph cache warm, the line surfaces made afresh each frame as its users
// do). Ours runs with shaped lines cached, with every line shaped again each
// frame (keepLines off: no line is looked up or kept, each is shaped and
// composed afresh), and for the first frame of a freshly loaded font (load included,
// as is TTF_OpenFont on SDL_ttf's side). Counters: frames per second.
//
// Run interleaved on one core:
//   taskset -c 2 build/release/bench/text/bench_text --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <hb-ot.h>
#include <hb.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/image/image.h"
#include "engine/text/font_face.h"
#include "engine/text/text.h"
#include "platform/headless/headless_backend.h"

namespace brindle {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kLines = 25;
constexpr int32_t kColumns = 80;
constexpr int32_t kPixelHeight = 16;
constexpr uint32_t kColour = 0xFFF0E0C0;
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// 25 different lines of words, digits and punctuation, 80 characters each.
std::vector<std::string> screenLines() {
  static const char* const kWords[] = {"Brindle", "core", "draws", "text", "quickly,", "42",
                                       "AVA", "(fine)", "kerning:", "To", "WAY", "3.14",
                                       "x+y=z;", "game", "over!", "score", "#17", "[menu]"};
  std::vector<std::string> lines;
  uint32_t seed = 12345;
  for (int32_t i = 0; i < kLines; ++i) {
    std::string line;
    while (line.size() < kColumns) {
      seed = seed * 1103515245u + 12345u;
      if (!line.empty()) line += ' ';
      line += kWords[(seed >> 16) % (sizeof(kWords) / sizeof(kWords[0]))];
    }
    line.resize(kColumns);
    lines.push_back(line);
  }
  return lines;
}

struct Brindle {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  Image target;
  std::vector<std::string> lines = screenLines();
  Brindle() {
    setScreenMode(kWidth, kHeight, 32, 1, 0, 0);
    createImage(target, kWidth, kHeight, 0xFF203040, 32);
  }
  void frame(Font& font) {
    int32_t y = fontAscender(font);
    for (const std::string& line : lines) {
      drawText(font, target, 0, y, line.c_str(), kColour, 6);
      y += fontLineHeight(font);
    }
    benchmark::DoNotOptimize(target.buffer->rows());
    benchmark::ClobberMemory();
  }
};

struct SdlTtf {
  SDL_Surface* target = nullptr;
  std::vector<std::string> lines = screenLines();
  SdlTtf() {
    TTF_Init();
    target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(target, nullptr, 0xFF203040);
  }
  void frame(TTF_Font* font) {
    const SDL_Color colour{0xF0, 0xE0, 0xC0, 0xFF};
    int32_t y = 0;
    for (const std::string& line : lines) {
      SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), colour);
      if (rendered) {
        SDL_Rect at{0, y, 0, 0};
        SDL_BlitSurface(rendered, nullptr, target, &at);
        SDL_FreeSurface(rendered);
      }
      y += TTF_FontLineSkip(font);
    }
    benchmark::DoNotOptimize(target->pixels);
    benchmark::ClobberMemory();
  }
};

Brindle& brindle() {
  static Brindle side;
  return side;
}
SdlTtf& sdlTtf() {
  static SdlTtf side;
  return side;
}

void setFrames(benchmark::State& state) {
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void brindleCachedLines(benchmark::State& state) {
  Brindle& side = brindle();
  Font font;
  if (!loadFontFile(font, kFontPath, kPixelHeight)) return state.SkipWithError("no DejaVu Sans");
  side.frame(font);
  for (auto _ : state) side.frame(font);
  setFrames(state);
}

void brindleShapedEachFrame(benchmark::State& state) {
  Brindle& side = brindle();
  Font font;
  if (!loadFontFile(font, kFontPath, kPixelHeight)) return state.SkipWithError("no DejaVu Sans");
  font.keepLines = kFalse;
  side.frame(font);
  for (auto _ : state) side.frame(font);
  setFrames(state);
}

void brindleFirstFrame(benchmark::State& state) {
  Brindle& side = brindle();
  for (auto _ : state) {
    Font font;
    if (!loadFontFile(font, kFontPath, kPixelHeight)) return state.SkipWithError("no DejaVu Sans");
    side.frame(font);
  }
  setFrames(state);
}

void sdlTtfBlended(benchmark::State& state) {
  SdlTtf& side = sdlTtf();
  TTF_Font* font = TTF_OpenFont(kFontPath, kPixelHeight);
  if (!font) return state.SkipWithError("no DejaVu Sans");
  side.frame(font);
  for (auto _ : state) side.frame(font);
  TTF_CloseFont(font);
  setFrames(state);
}

void sdlTtfFirstFrame(benchmark::State& state) {
  SdlTtf& side = sdlTtf();
  for (auto _ : state) {
    TTF_Font* font = TTF_OpenFont(kFontPath, kPixelHeight);
    if (!font) return state.SkipWithError("no DejaVu Sans");
    side.frame(font);
    TTF_CloseFont(font);
  }
  setFrames(state);
}

// For scale: HarfBuzz alone shaping the same 25 lines with its own table
// readers, as the shaped-every-frame case must.
void harfBuzzShapingOnly(benchmark::State& state) {
  hb_blob_t* blob = hb_blob_create_from_file(kFontPath);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_font_set_scale(font, kPixelHeight * 64, kPixelHeight * 64);
  hb_buffer_t* buffer = hb_buffer_create();
  const std::vector<std::string> lines = screenLines();
  for (auto _ : state) {
    for (const std::string& line : lines) {
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf8(buffer, line.c_str(), -1, 0, -1);
      hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
      hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
      hb_shape(font, buffer, nullptr, 0);
      benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
    }
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  setFrames(state);
}

// HarfBuzz alone again, through the engine's own font (FreeType's advances,
// the kept cmap answers) and with the engine's code points, context and
// segment properties: the floor of the shaped-every-frame case.
void harfBuzzShapingEngineFont(benchmark::State& state) {
  Font font;
  if (!loadFontFile(font, kFontPath, kPixelHeight)) return state.SkipWithError("no DejaVu Sans");
  hb_buffer_t* buffer = hb_buffer_create();
  std::vector<std::u32string> lines;
  for (const std::string& line : screenLines()) lines.emplace_back(line.begin(), line.end());
  for (auto _ : state) {
    for (const std::u32string& line : lines) {
      hb_buffer_clear_contents(buffer);
      hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(line.data()),
                          static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
      hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
      hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
      hb_shape(font.face->shaper, buffer, nullptr, 0);
      benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
    }
  }
  hb_buffer_destroy(buffer);
  setFrames(state);
}

BENCHMARK(brindleCachedLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(brindleShapedEachFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(sdlTtfBlended)->Unit(benchmark::kMicrosecond);
BENCHMARK(brindleFirstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(sdlTtfFirstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(harfBuzzShapingOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(harfBuzzShapingEngineFont)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brindle

BENCHMARK_MAIN();
