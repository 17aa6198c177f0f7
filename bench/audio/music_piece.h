// The benchmarks' music: a few minutes of something music-like, made at run
// time, and the temporary files it is written to.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace brindle {

inline constexpr double kPieceSeconds = 180.0;

// A few minutes of something music-like: chords of sines with a slow
// tremolo and a little noise, different on each side.
inline std::vector<float> piece(int32_t rate) {
  const double pi = 3.14159265358979323846;
  const int64_t frames = static_cast<int64_t>(kPieceSeconds * rate);
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  uint32_t noise = 12345;
  const double notes[4][3] = {
      {220, 277.2, 329.6}, {196, 246.9, 293.7}, {174.6, 220, 261.6}, {196, 246.9, 329.6}};
  for (int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double* chord = notes[static_cast<int64_t>(t / 2.0) % 4];
    double left = 0, right = 0;
    for (int32_t n = 0; n < 3; ++n) {
      left += std::sin(2 * pi * chord[n] * t);
      right += std::sin(2 * pi * chord[n] * 2.0 * t + n);
    }
    noise = noise * 1664525u + 1013904223u;
    const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.02;
    const double tremolo = 0.8 + 0.2 * std::sin(2 * pi * 0.5 * t);
    out[static_cast<size_t>(2 * i)] = static_cast<float>(0.2 * left * tremolo + hiss);
    out[static_cast<size_t>(2 * i + 1)] = static_cast<float>(0.2 * right * tremolo - hiss);
  }
  return out;
}

inline std::string saveTemporary(const std::vector<uint8_t>& bytes, const char* suffix) {
  std::string path = std::string("/tmp/brindle_bench_audio_XXXXXX") + suffix;
  const int fd = mkstemps(path.data(), static_cast<int>(std::strlen(suffix)));
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  close(fd);
  return path;
}

}  // namespace brindle
