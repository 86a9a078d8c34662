#pragma once
#include <string>
#include <string_view>

namespace engine {

struct AnimatorState;
struct AnimatorLayer;

// What one layer plays: its current state, or during a cross-fade also the next one.
struct AnimatorStateInfo {
  const AnimatorState* state = nullptr;
  const AnimatorLayer* layer = nullptr;
  int stateIndex = -1;
  float normalizedTime = 0.0f;  // laps played plus the fraction of this one
  float length = 0.0f;          // seconds of one lap at speed 1
  float speed = 1.0f;           // the state's speed times its speed parameter
  bool loop = false;

  bool valid() const { return state != nullptr; }
  // The short name ("Grounded") or the full one ("Base Layer.Grounded").
  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;
  const std::string& name() const;
};

}  // namespace engine
