// The seeded random source: xoshiro256** seeded through splitmix64 from the
// bits of the seed, giving doubles in [0, 1) with 53 random bits each.
#include <cstring>

#include "platform/platform.h"
#include "platform/random_observer.h"

namespace brindle {

namespace {

// One shared generator holds four state words and the last number given. seedRandom replaces both,
// randomNumber advances the words only when n is not 0, and the observer is told afterwards, so it
// sees repeated values as well as fresh draws.
struct Generator {
  uint64_t state[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                       0x2545F4914F6CDD1Dull};
  double last = 0.0;
};

Generator generator;
RandomObserver observer;

uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t next64() {
  uint64_t* s = generator.state;
  const uint64_t result = rotl(s[1] * 5, 7) * 9;
  const uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  return result;
}

}  // namespace

void seedRandom(double seed) {
  uint64_t bits = 0;
  // The bit pattern is taken, not the numeric value, so 0.0 and -0.0 start different sequences.
  std::memcpy(&bits, &seed, sizeof bits);
  for (uint64_t& word : generator.state) word = splitmix64(bits);
  generator.last = 0.0;
  if (observer.seeded) observer.seeded(seed, observer.context);
}

double randomNumber(int32_t n) {
  // The shift keeps 53 bits, as many as a double holds exactly, so nothing rounds up: the largest
  // result is 1 - 2^-53.
  if (n != 0) generator.last = static_cast<double>(next64() >> 11) * 0x1.0p-53;
  if (observer.drawn) observer.drawn(n, generator.last, observer.context);
  return generator.last;
}

void setRandomObserver(const RandomObserver* watcher) {
  observer = watcher ? *watcher : RandomObserver{};
}

}  // namespace brindle
