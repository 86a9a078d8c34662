#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

Random& Random::Global() {
  static Random global;
  return global;
}

void Random::Seed(uint32_t seed) {
  // SplitMix spreads even neighbouring seeds over the whole state and never yields all zeros.
  uint64_t x = seed;
  const uint64_t a = SplitMix64(x);
  const uint64_t b = SplitMix64(x);
  s_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
        static_cast<uint32_t>(b >> 32)};
}

void Random::SetState(const State& state) {
  s_ = state;
  // An all-zero state would stay zero for ever.
  if (s_[0] == 0 && s_[1] == 0 && s_[2] == 0 && s_[3] == 0) Seed(kDefaultSeed);
}

uint32_t Random::NextUInt() {
  const uint32_t result = Rotl(s_[1] * 5u, 7) * 9u;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  // Lemire's multiply-and-reject: unbiased for every span.
  uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(NextUInt()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: exactly representable, 0 and 1 both reachable.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float a, float b) {
  const float t = Value();
  // Weighted form so both ends come out exactly and huge spans cannot overflow.
  const float r = a * (1.0f - t) + b * t;
  return std::clamp(r, std::min(a, b), std::max(a, b));
}

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    const glm::vec3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    const glm::vec2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

glm::vec3 Random::OnUnitSphere() {
  // Uniform in the ball, pushed out to the surface; points too near the centre lose direction.
  for (;;) {
    const glm::vec3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    const float sq = glm::dot(v, v);
    if (sq <= 1.0f && sq > 1e-4f) return v / std::sqrt(sq);
  }
}

}  // namespace engine
