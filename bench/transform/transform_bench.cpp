// 1000 sprites a frame drawn scaled (0.5 to 2) and turned (any angle) at
// random places on a 640 x 480 target in alpha mode, beside pixman's
// transformed OVER composite, cairo's image surface and SDL2's software
// SDL_RenderCopyEx, with the nearest and the bilinear filter; and
// whole-number 2x and 3x nearest scaling beside a 1:1 drawing of the same
// output area. Every peer draws the same sprites with the same placements
// onto its own copy of the same target; pixman and cairo get the sprite
// premultiplied, as they hold pixels.
//
// Run interleaved on one core:
//   taskset -c 3 build/release/bench/transform/bench_transform --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/image/draw.h"
#include "engine/image/transform.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace brindle {
namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kDraws = 1000;
constexpr double kPi = 3.14159265358979323846;

// A round sprite as games have them: an opaque body with a soft rim, clear
// corners, and detail in its colours.
void paintSprite(Image& sprite, int32_t size) {
  createImage(sprite, size, size, 0, 32);
  // Seeded by the size alone, so each benchmark that builds its own sprite of this size gets
  // identical pixels.
  std::mt19937 random(static_cast<uint32_t>(size));
  const double radius = size / 2.0;
  for (int32_t y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(sprite.buffer->row(y));
    for (int32_t x = 0; x < size; ++x) {
      const double distance = std::hypot(x + 0.5 - radius, y + 0.5 - radius);
      // Cover falls from 1 to 0 over the last pixel before the radius, measured at pixel centres.
      // With size 8 the radius is 4: the corner pixel lies 4.95 from the centre and gets alpha 0,
      // while pixel (3, 0) lies 3.54 away, has cover 0.46 and gets alpha 118.
      const double cover = std::clamp(radius - distance, 0.0, 1.0);
      const auto alpha = static_cast<uint32_t>(std::lround(cover * 255));
      // The colour is stored straight, not multiplied by alpha, and clear pixels keep a random
      // colour too.
      row[x] = (alpha << 24) | (static_cast<uint32_t>(random()) & 0x00FFFFFF);
    }
  }
}

// Holds the matrix and the numbers it was built from, because SDL takes a box and an angle instead
// of a matrix. The point (x, y) is where the sprite's centre lands on the target.
struct Placement {
  Transform transform;  // sprite to target
  double x, y, scale, angle;
};

// The same size and seed give the same list, which keeps the peers comparable. Centres may fall
// anywhere on the target, so sprites near its border hang over the edge and every peer has
// clipping to do.
std::vector<Placement> placements(int32_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> x(0, kScreenWidth), y(0, kScreenHeight), scale(0.5, 2.0),
      angle(0, 2 * kPi);
  std::vector<Placement> list;
  for (int32_t k = 0; k < kDraws; ++k) {
    // Braces evaluate their items left to right, so the four random draws have a fixed order; as
    // function arguments their order would be unspecified.
    Placement p{{}, x(random), y(random), scale(random), angle(random)};
    // Scales and turns about the sprite's centre, then shifts that centre to (x, y). For size 64
    // and x = 100 the shift is 68, which takes the centre from 32 to 100.
    p.transform =
        translated(about(rotated(scaled({}, p.scale, p.scale), p.angle), size / 2.0, size / 2.0),
                   p.x - size / 2.0, p.y - size / 2.0);
    list.push_back(p);
  }
  return list;
}

// What one benchmark case draws, made once.
struct SpriteSet {
  int32_t size = 0;
  Image sprite;
  // Rows are packed without padding, hence the stride of size * 4 given to the peers. Their images
  // point into this storage, so it must neither grow nor go away while they exist.
  std::vector<uint32_t> premultiplied;  // for pixman and cairo
  std::vector<Placement> draws;
  double area = 0;  // target pixels the sprites cover, for the per-pixel rate

  explicit SpriteSet(int32_t spriteSize) : size(spriteSize) {
    paintSprite(sprite, size);
    for (int32_t y = 0; y < size; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(sprite.buffer->row(y));
      for (int32_t x = 0; x < size; ++x) {
        const uint32_t p = row[x], a = p >> 24;
        uint32_t out = a << 24;
        // Adding 127 rounds each product to the nearest value: channel 200 at alpha 118 gives
        // 23727 / 255 = 93. A channel of 255 comes out as exactly the alpha, so no channel exceeds
        // it.
        for (int shift = 0; shift < 24; shift += 8)
          out |= (((p >> shift) & 0xFF) * a + 127) / 255 << shift;
        premultiplied.push_back(out);
      }
    }
    draws = placements(size, 77 + static_cast<uint32_t>(size));
    // Counts the whole scaled square, with clear corners and parts beyond the target's edge;
    // turning does not change it. Size 64 at scale 1.5 adds 9216. All peers divide by the same
    // figure.
    for (const Placement& p : draws) area += static_cast<double>(size) * size * p.scale * p.scale;
  }
};

struct Target {
  // The fill is opaque, so it reads the same as straight or premultiplied pixels and suits every
  // peer.
  PixelBuffer* buffer = createPixelBuffer(kScreenWidth, kScreenHeight, 0xFF204060, 32);
  ~Target() { destroyPixelBuffer(buffer); }
  uint32_t* pixels() { return reinterpret_cast<uint32_t*>(buffer->rows()); }
};

// Call after the timing loop, when the iteration count is final; kIsRate then divides the total by
// the elapsed time.
void countPixels(benchmark::State& state, double pixelsPerIteration) {
  state.counters["Mpix/s"] =
      benchmark::Counter(pixelsPerIteration * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate);
}

void benchEngine(benchmark::State& state, int32_t size, int32_t filter) {
  SpriteSet set(size);
  Target target;
  for (auto _ : state) {
    for (const Placement& p : set.draws)
      drawImageTransformed(set.sprite, target.buffer, p.transform, filter, kDrawAlpha);
    // Makes the compiler treat the drawn pixels as read, so it cannot drop the writes.
    benchmark::ClobberMemory();
  }
  countPixels(state, set.area);
}

// Converts to 16.16 fixed point, so 0.5 becomes 32768.
pixman_fixed_t fixed(double value) { return pixman_double_to_fixed(value); }

void benchPixman(benchmark::State& state, int32_t size, int32_t filter) {
  SpriteSet set(size);
  Target target;
  pixman_image_t* source =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, set.premultiplied.data(), size * 4);
  pixman_image_t* destination = pixman_image_create_bits(
      PIXMAN_a8r8g8b8, kScreenWidth, kScreenHeight, target.pixels(), target.buffer->pitch);
  pixman_image_set_filter(source, filter ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr,
                          0);
  pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
  std::vector<pixman_transform_t> transforms;
  std::vector<Rect> boxes;
  for (const Placement& p : set.draws) {
    Transform inv;
    // Pixman maps target pixels back to the sprite, so it needs the inverse. Scales are at least
    // 0.5, so one exists. This is done ahead of the loop and stays out of the timing.
    inverse(p.transform, inv);
    pixman_transform_t m;
    // Sets the bottom row to 0, 0, 1; only the upper two rows are replaced below.
    pixman_transform_init_identity(&m);
    m.matrix[0][0] = fixed(inv.a);
    m.matrix[0][1] = fixed(inv.b);
    m.matrix[0][2] = fixed(inv.c);
    m.matrix[1][0] = fixed(inv.d);
    m.matrix[1][1] = fixed(inv.e);
    m.matrix[1][2] = fixed(inv.f);
    transforms.push_back(m);
    boxes.push_back(transformedBounds(set.sprite, p.transform));
  }
  for (auto _ : state) {
    for (size_t k = 0; k < transforms.size(); ++k) {
      pixman_image_set_transform(source, &transforms[k]);
      const Rect& box = boxes[k];
      // Source and destination offsets alike: destination pixels map through the transform.
      pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, destination, box.x, box.y, 0, 0,
                               box.x, box.y, box.width, box.height);
    }
    benchmark::ClobberMemory();
  }
  // Frees only the image objects; the pixels belong to the set and the target, which outlive them.
  pixman_image_unref(source);
  pixman_image_unref(destination);
  countPixels(state, set.area);
}

void benchCairo(benchmark::State& state, int32_t size, int32_t filter) {
  SpriteSet set(size);
  Target target;
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(set.premultiplied.data()), CAIRO_FORMAT_ARGB32, size, size,
      size * 4);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(target.pixels()), CAIRO_FORMAT_ARGB32, kScreenWidth,
      kScreenHeight, target.buffer->pitch);
  cairo_t* cr = cairo_create(surface);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
  cairo_pattern_set_filter(pattern, filter ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
  for (auto _ : state) {
    for (const Placement& p : set.draws) {
      const Transform& t = p.transform;
      cairo_matrix_t m;
      // Cairo takes the matrix column by column, hence a, d, b, e, c, f.
      cairo_matrix_init(&m, t.a, t.d, t.b, t.e, t.c, t.f);
      cairo_save(cr);
      cairo_transform(cr, &m);
      // Must follow cairo_transform: the pattern is tied to the user space in force when it is
      // set.
      cairo_set_source(cr, pattern);
      cairo_rectangle(cr, 0, 0, size, size);
      cairo_fill(cr);
      // Drops this sprite's matrix; otherwise the next one would be multiplied onto it.
      cairo_restore(cr);
    }
    cairo_surface_flush(surface);
    benchmark::ClobberMemory();
  }
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_surface_destroy(source);
  countPixels(state, set.area);
}

void benchSdl(benchmark::State& state, int32_t size, int32_t filter) {
  SpriteSet set(size);
  Target target;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(target.pixels(), kScreenWidth, kScreenHeight, 32,
                                         target.buffer->pitch, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Surface* spriteSurface = SDL_CreateRGBSurfaceWithFormatFrom(
      set.sprite.buffer->rows(), size, size, 32, set.sprite.pitch, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* texture = renderer ? SDL_CreateTextureFromSurface(renderer, spriteSurface) : nullptr;
  if (!texture) {
    state.SkipWithError(SDL_GetError());
  } else {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    for (auto _ : state) {
      for (const Placement& p : set.draws) {
        const float side = static_cast<float>(size * p.scale);
        const SDL_FRect where{static_cast<float>(p.x) - side / 2,
                              static_cast<float>(p.y) - side / 2, side, side};
        // The box is the scaled sprite before turning. A null centre makes SDL turn it about the
        // box's middle, and the angle goes in as degrees.
        SDL_RenderCopyExF(renderer, texture, nullptr, &where, p.angle * 180 / kPi, nullptr,
                          SDL_FLIP_NONE);
      }
      // SDL may queue draw commands, so the flush brings the actual drawing inside the timed loop.
      SDL_RenderFlush(renderer);
      benchmark::ClobberMemory();
    }
  }
  // The texture goes first, because destroying a renderer also frees its textures.
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(spriteSurface);
  SDL_FreeSurface(surface);
  countPixels(state, set.area);
}

// Pixel art: a 64 x 64 sprite at a whole-number scale, nearest, at random
// whole-number places; beside it a 1:1 drawing of an image of the output size.
void benchWholeScale(benchmark::State& state, int32_t scale, bool oneToOne) {
  constexpr int32_t kSize = 64;
  Image sprite, big;
  paintSprite(sprite, kSize);
  // Painted afresh at the output size, not enlarged from the small sprite, so its soft rim is
  // still one pixel wide.
  paintSprite(big, kSize * scale);
  Target target;
  // The fixed seed gives the scaled and the 1:1 case the same places. The remainders keep the
  // output wholly on the target: at 3x it is 192 wide, so x runs from 0 to 447.
  std::mt19937 random(5);
  std::vector<Point> places;
  for (int32_t k = 0; k < kDraws; ++k)
    places.push_back({static_cast<int32_t>(random() % (kScreenWidth - kSize * scale)),
                      static_cast<int32_t>(random() % (kScreenHeight - kSize * scale))});
  for (auto _ : state) {
    for (const Point& p : places) {
      if (oneToOne)
        drawImage(big, target.buffer, p.x, p.y, 0, 0, 0, 0, kDrawAlpha);
      else
        drawImageTransformed(sprite, target.buffer, translated(scaled({}, scale, scale), p.x, p.y),
                             kFilterNearest, kDrawAlpha);
    }
    benchmark::ClobberMemory();
  }
  countPixels(state, double{kDraws} * kSize * kSize * scale * scale);
}

void registerAll() {
  const char* filters[] = {"nearest", "bilinear"};
  for (int32_t size : {8, 32, 64, 128, 256}) {
    for (int32_t filter : {kFilterNearest, kFilterBilinear}) {
      // The filter value also indexes the names, so nearest must be 0 and bilinear 1; the peers'
      // zero tests rely on this as well.
      const std::string suffix = std::string("/") + filters[filter] + "/" + std::to_string(size);
      benchmark::RegisterBenchmark(("engine" + suffix).c_str(), benchEngine, size, filter);
      benchmark::RegisterBenchmark(("pixman" + suffix).c_str(), benchPixman, size, filter);
      benchmark::RegisterBenchmark(("cairo" + suffix).c_str(), benchCairo, size, filter);
      benchmark::RegisterBenchmark(("sdl2" + suffix).c_str(), benchSdl, size, filter);
    }
  }
  for (int32_t scale : {2, 3}) {
    const std::string suffix = "/" + std::to_string(scale) + "x";
    benchmark::RegisterBenchmark(("whole_scale" + suffix).c_str(), benchWholeScale, scale, false);
    benchmark::RegisterBenchmark(("one_to_one" + suffix).c_str(), benchWholeScale, scale, true);
  }
}

}  // namespace
}  // namespace brindle

int main(int argc, char** argv) {
  brindle::HeadlessBackend backend;
  // Declared after the backend, so it is destroyed before the backend it refers to.
  brindle::ScopedBackend scoped(backend);
  brindle::setScreenMode(brindle::kScreenWidth, brindle::kScreenHeight, 32, 1, 0, 0);
  // Cases must be registered before RunSpecifiedBenchmarks, which runs those that match the
  // command line's filter.
  brindle::registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
