// Frequency helpers for the tests: the strongest frequency of one channel
// (Hann window, radix-2 FFT, the peak refined between bins) and its RMS level.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace brindle {

// The frequency in Hz with the most energy in `count` (a power of two)
// frames of channel `channel` (of `channels`) from `first` on, at `rate`.
inline double peakFrequency(const float* samples, int32_t channels, int32_t channel, int64_t first,
                            int32_t count, double rate) {
  const double pi = 3.14159265358979323846;
  std::vector<std::complex<double>> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const double window = 0.5 - 0.5 * std::cos(2 * pi * i / count);
    x[static_cast<size_t>(i)] = window * samples[(first + i) * channels + channel];
  }
  for (int32_t i = 1, j = 0; i < count; ++i) {  // bit reversal
    int32_t bit = count >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[static_cast<size_t>(i)], x[static_cast<size_t>(j)]);
  }
  for (int32_t length = 2; length <= count; length <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * pi / length);
    for (int32_t start = 0; start < count; start += length) {
      std::complex<double> w = 1;
      for (int32_t k = 0; k < length / 2; ++k, w *= step) {
        const std::complex<double> a = x[static_cast<size_t>(start + k)];
        const std::complex<double> b = x[static_cast<size_t>(start + k + length / 2)] * w;
        x[static_cast<size_t>(start + k)] = a + b;
        x[static_cast<size_t>(start + k + length / 2)] = a - b;
      }
    }
  }
  int32_t best = 1;
  for (int32_t k = 1; k < count / 2 - 1; ++k)
    if (std::abs(x[static_cast<size_t>(k)]) > std::abs(x[static_cast<size_t>(best)])) best = k;
  // A parabola through the log magnitudes of the peak and its neighbours.
  const double a = std::log(std::abs(x[static_cast<size_t>(best - 1)]) + 1e-30);
  const double b = std::log(std::abs(x[static_cast<size_t>(best)]) + 1e-30);
  const double c = std::log(std::abs(x[static_cast<size_t>(best + 1)]) + 1e-30);
  const double offset = 0.5 * (a - c) / (a - 2 * b + c);
  return (best + offset) * rate / count;
}

// RMS of `count` frames of one channel from `first` on.
inline double rmsLevel(const float* samples, int32_t channels, int32_t channel, int64_t first,
                       int64_t count) {
  double sum = 0;
  for (int64_t i = 0; i < count; ++i) {
    const double s = samples[(first + i) * channels + channel];
    sum += s * s;
  }
  return std::sqrt(sum / static_cast<double>(count));
}

// Energy of one channel at `frequency` (Goertzel), relative to a full-scale
// sine's: 1 for a full-scale tone there, near 0 for none.
inline double toneLevel(const float* samples, int32_t channels, int32_t channel, int64_t first,
                        int64_t count, double frequency, double rate) {
  const double pi = 3.14159265358979323846;
  double re = 0, im = 0;
  for (int64_t i = 0; i < count; ++i) {
    const double window = 0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / count);
    const double s = window * samples[(first + i) * channels + channel];
    const double phase = 2 * pi * frequency * static_cast<double>(i) / rate;
    re += s * std::cos(phase);
    im -= s * std::sin(phase);
  }
  return 4.0 * std::sqrt(re * re + im * im) / static_cast<double>(count);
}

}  // namespace brindle
