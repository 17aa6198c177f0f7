// Text per frame in DejaVu Sans at 16 pixels onto a 640 x 480 picture,
// drawn in alpha mode (6) by drawText line by line, beside SDL_ttf's
// TTF_RenderUTF8_Blended + SDL_BlitSurface of the same lines (blended onto a
// 640 x 480 ARGB surface, light hinting as ours, SDL_ttf's own glyph cache
// warm, the line surfaces made afresh each frame as its users do).
//
// The same screen every frame (25 lines of 80 mixed ASCII characters):
// ours with the default settings, with every line shaped again each frame
// (keepLines off), and the first frame of a freshly loaded font (load
// included, as is TTF_OpenFont on SDL_ttf's side).
//
// Text that changes every frame, each beside SDL_ttf and with keepLines off,
// and with the default settings split into its steps (shaping only; shaping
// and composing each line's coverage; the whole draw, whose remainder is
// finding the inked spans, colouring and blending):
//   score:      one score and timer line whose digits change every frame;
//   dialog:     five lines of dialog typed a letter a frame (a new dialog
//               from a fixed vocabulary once one is done);
//   vocabulary: 25 lines a frame drawn from a vocabulary of 300 words;
//   random:     25 lines a frame of random characters (no word repeats).
// Counters: frames per second.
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
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/image/image.h"
#include "engine/text/font_cache.h"
#include "engine/text/font_face.h"
#include "engine/text/text.h"
#include "engine/text/text_pieces.h"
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

void drawSdlTtf(TTF_Font* font, SDL_Surface* target, const std::vector<const char*>& lines) {
  const SDL_Color colour{0xF0, 0xE0, 0xC0, 0xFF};
  int32_t y = 0;
  for (const char* line : lines) {
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line, colour);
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

// What our side does with a frame's lines: draw them (with the default
// settings or keepLines off), or only the first steps of drawing.
enum class Side { kSdlTtf, kOurs, kOursKeepLinesOff, kOursShapeOnly, kOursShapeAndCompose };

void drawOurs(Font& font, Image& target, const std::vector<const char*>& lines, Side side,
              std::vector<CoveragePiece>& pieces) {
  int32_t y = fontAscender(font);
  for (const char* line : lines) {
    if (side == Side::kOurs || side == Side::kOursKeepLinesOff) {
      drawText(font, target, 0, y, line, kColour, 6);
    } else {
      ShapedLine& shaped = cachedLine(font, line, std::strlen(line));
      if (side == Side::kOursShapeAndCompose) {
        pieces.clear();
        addLinePieces(font, shaped, 0, y, pieces);
        benchmark::DoNotOptimize(pieces.data());
      }
      benchmark::DoNotOptimize(shaped.advance);
      trimFontCache(font);
    }
    y += fontLineHeight(font);
  }
  benchmark::DoNotOptimize(target.buffer->rows());
  benchmark::ClobberMemory();
}

std::vector<const char*> pointersTo(const std::vector<std::string>& lines) {
  std::vector<const char*> pointers;
  for (const std::string& line : lines) pointers.push_back(line.c_str());
  return pointers;
}

struct Brindle {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  Image target;
  std::vector<std::string> lines = screenLines();
  std::vector<const char*> pointers = pointersTo(lines);
  std::vector<CoveragePiece> pieces;
  Brindle() {
    setScreenMode(kWidth, kHeight, 32, 1, 0, 0);
    createImage(target, kWidth, kHeight, 0xFF203040, 32);
  }
  void frame(Font& font) { drawOurs(font, target, pointers, Side::kOurs, pieces); }
};

struct SdlTtf {
  SDL_Surface* target = nullptr;
  std::vector<std::string> lines = screenLines();
  std::vector<const char*> pointers = pointersTo(lines);
  SdlTtf() {
    TTF_Init();
    target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(target, nullptr, 0xFF203040);
  }
  void frame(TTF_Font* font) { drawSdlTtf(font, target, pointers); }
};

// SDL_ttf's font with light hinting, as ours renders.
TTF_Font* openSdlTtfFont() {
  TTF_Font* font = TTF_OpenFont(kFontPath, kPixelHeight);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  return font;
}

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



void brindleFirstFrame(benchmark::State& state) {
  Brindle& side = brindle();
  for (auto _ : state) {
    Font font;
    if (!loadFontFile(font, kFontPath, kPixelHeight)) return state.SkipWithError("no DejaVu Sans");
    side.frame(font);
  }
  setFrames(state);
}


void sdlTtfFirstFrame(benchmark::State& state) {
  SdlTtf& side = sdlTtf();
  for (auto _ : state) {
    TTF_Font* font = openSdlTtfFont();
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


// --- text that changes every frame ---------------------------------------

// A small deterministic generator, the same on both sides.
struct Random {
  uint32_t state;
  uint32_t next() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
  uint32_t below(uint32_t n) { return next() % n; }
};

// 300 words of 2 to 9 letters, some capitalised, some with punctuation.
std::vector<std::string> vocabulary() {
  static const char kLetters[] = "etaoinshrdlucmfwypvbgkjqxz";
  Random random{7};
  std::vector<std::string> words;
  while (words.size() < 300) {
    std::string word;
    const uint32_t length = 2 + random.below(8);
    for (uint32_t i = 0; i < length; ++i) word += kLetters[random.below(i == 0 ? 20 : 26)];
    if (random.below(6) == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    if (random.below(8) == 0) word += random.below(2) ? "," : ".";
    words.push_back(word);
  }
  return words;
}

// Lines of about `columns` characters of words from `words`.
std::string lineOfWords(const std::vector<std::string>& words, Random& random, size_t columns) {
  std::string line;
  for (;;) {
    const std::string& word = words[random.below(static_cast<uint32_t>(words.size()))];
    if (!line.empty() && line.size() + 1 + word.size() > columns) return line;
    if (!line.empty()) line += ' ';
    line += word;
  }
}

// A line of random printable characters in runs of 1 to 9 between spaces.
std::string randomLine(Random& random, size_t columns) {
  std::string line;
  while (line.size() < columns) {
    if (!line.empty()) line += ' ';
    const uint32_t length = 1 + random.below(9);
    for (uint32_t i = 0; i < length; ++i) {
      char c = static_cast<char>('!' + random.below(94));
      line += c;
    }
  }
  line.resize(columns);
  return line;
}

// The lines of frame `frame`, as pointers valid until the next call.
class Scenario {
 public:
  virtual ~Scenario() = default;
  virtual const std::vector<const char*>& lines(uint64_t frame) = 0;
};

// Lines taken 25 a frame from a pool far larger than the line cache holds,
// so that no frame's line comes back while it could still be kept.
class PoolScenario : public Scenario {
 public:
  explicit PoolScenario(bool words) {
    const std::vector<std::string> vocabularyWords = vocabulary();
    Random random{words ? 11u : 13u};
    for (size_t i = 0; i < kPoolLines; ++i)
      pool_.push_back(words ? lineOfWords(vocabularyWords, random, kColumns)
                            : randomLine(random, kColumns));
  }
  const std::vector<const char*>& lines(uint64_t frame) override {
    lines_.clear();
    for (int32_t i = 0; i < kLines; ++i)
      lines_.push_back(pool_[(frame * kLines + static_cast<uint64_t>(i)) % kPoolLines].c_str());
    return lines_;
  }

 private:
  static constexpr size_t kPoolLines = 40000;
  std::vector<std::string> pool_;
  std::vector<const char*> lines_;
};

class ScoreScenario : public Scenario {
 public:
  const std::vector<const char*>& lines(uint64_t frame) override {
    const uint64_t ms = frame * 16 + frame / 3;
    std::snprintf(line_, sizeof line_, "Score %07llu   Time %02llu:%02llu.%03llu   Lives %llu",
                  static_cast<unsigned long long>(frame * 37 % 10000000),
                  static_cast<unsigned long long>(ms / 60000 % 100),
                  static_cast<unsigned long long>(ms / 1000 % 60),
                  static_cast<unsigned long long>(ms % 1000),
                  static_cast<unsigned long long>(3 + frame / 5000 % 4));
    lines_.assign(1, line_);
    return lines_;
  }

 private:
  char line_[96];
  std::vector<const char*> lines_;
};

class DialogScenario : public Scenario {
 public:
  DialogScenario() {
    const std::vector<std::string> words = vocabulary();
    Random random{17};
    for (size_t d = 0; d < kDialogs; ++d) {
      std::vector<std::string> dialog;
      for (int32_t l = 0; l < kDialogLines; ++l) dialog.push_back(lineOfWords(words, random, 60));
      dialogs_.push_back(dialog);
    }
  }
  const std::vector<const char*>& lines(uint64_t frame) override {
    // Each dialog typed out, a letter a frame, then the next.
    size_t typed = frame % kFramesPerDialog;
    const std::vector<std::string>& dialog = dialogs_[frame / kFramesPerDialog % kDialogs];
    lines_.clear();
    for (const std::string& line : dialog) {
      if (typed >= line.size()) {
        lines_.push_back(line.c_str());
        typed -= line.size();
        continue;
      }
      partial_.assign(line, 0, typed + 1);
      lines_.push_back(partial_.c_str());
      break;
    }
    return lines_;
  }

 private:
  static constexpr size_t kDialogs = 256;
  static constexpr int32_t kDialogLines = 5;
  static constexpr size_t kFramesPerDialog = 5 * 56;  // lines are at most 60, most near it
  std::vector<std::vector<std::string>> dialogs_;
  std::vector<const char*> lines_;
  std::string partial_;
};

class SameScreenScenario : public Scenario {
 public:
  SameScreenScenario() {
    for (const std::string& line : screen_) lines_.push_back(line.c_str());
  }
  const std::vector<const char*>& lines(uint64_t) override { return lines_; }

 private:
  std::vector<std::string> screen_ = screenLines();
  std::vector<const char*> lines_;
};

constexpr uint64_t kWarmFrames = 50;

void runScenario(benchmark::State& state, Scenario& scenario, Side side) {
  uint64_t frame = 0;
  if (side == Side::kSdlTtf) {
    SdlTtf& sdl = sdlTtf();
    TTF_Font* font = openSdlTtfFont();
    if (!font) return state.SkipWithError("no DejaVu Sans");
    for (; frame < kWarmFrames; ++frame) drawSdlTtf(font, sdl.target, scenario.lines(frame));
    for (auto _ : state) drawSdlTtf(font, sdl.target, scenario.lines(frame++));
    TTF_CloseFont(font);
  } else {
    Brindle& ours = brindle();
    Font font;
    if (!loadFontFile(font, kFontPath, kPixelHeight)) return state.SkipWithError("no DejaVu Sans");
    if (side == Side::kOursKeepLinesOff) font.keepLines = kFalse;
    std::vector<CoveragePiece> pieces;
    for (; frame < kWarmFrames; ++frame)
      drawOurs(font, ours.target, scenario.lines(frame), side, pieces);
    for (auto _ : state) drawOurs(font, ours.target, scenario.lines(frame++), side, pieces);
  }
  setFrames(state);
}

void registerScenariosHere() {
  static PoolScenario vocabularyLines(true), randomLines(false);
  static ScoreScenario score;
  static DialogScenario dialog;
  static SameScreenScenario sameScreen;
  const std::pair<const char*, Scenario*> scenarios[] = {{"score", &score},
                                                         {"dialog", &dialog},
                                                         {"vocabulary", &vocabularyLines},
                                                         {"random", &randomLines},
                                                         {"same_screen", &sameScreen}};
  const std::pair<const char*, Side> sides[] = {{"sdl_ttf", Side::kSdlTtf},
                                                {"ours", Side::kOurs},
                                                {"ours_keepLines_off", Side::kOursKeepLinesOff},
                                                {"ours_shape_only", Side::kOursShapeOnly},
                                                {"ours_shape_compose", Side::kOursShapeAndCompose}};
  for (const auto& [scenarioName, scenario] : scenarios)
    for (const auto& [sideName, side] : sides) {
      const std::string name = std::string(scenarioName) + "/" + sideName;
      Scenario* chosen = scenario;
      const Side which = side;
      benchmark::RegisterBenchmark(name.c_str(), [chosen, which](benchmark::State& state) {
        runScenario(state, *chosen, which);
      })->Unit(benchmark::kMicrosecond);
    }
}

BENCHMARK(brindleFirstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(sdlTtfFirstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(harfBuzzShapingOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(harfBuzzShapingEngineFont)->Unit(benchmark::kMicrosecond);

}  // namespace

void registerScenarios() { registerScenariosHere(); }

}  // namespace brindle

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  brindle::registerScenarios();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
