#pragma once
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

// Seeded random numbers that repeat exactly on every platform and standard library: our own
// xoshiro128** generator and our own mappings to ranges (std:: distributions differ between
// libraries, which would break replaying a headless run from its seed).
class Random {
 public:
  using State = std::array<uint32_t, 4>;

  static constexpr uint32_t kDefaultSeed = 0x5eed1234u;

  explicit Random(uint32_t seed = kDefaultSeed) { Seed(seed); }

  // The engine's shared generator; the app reseeds it from --seed, tests from their own seed.
  static Random& Global();

  void Seed(uint32_t seed);
  State GetState() const { return s_; }
  void SetState(const State& state);

  uint32_t NextUInt();
  // [a, b): b itself never comes up; a when b <= a.
  int Range(int a, int b);
  // [a, b] with both ends possible (also when b < a).
  float Range(float a, float b);
  // [0, 1], both ends possible.
  float Value();
  glm::vec3 InsideUnitSphere();
  glm::vec2 InsideUnitCircle();
  glm::vec3 OnUnitSphere();

 private:
  State s_{};
};

}  // namespace engine
