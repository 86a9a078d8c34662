#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/ui/Ease.h"

namespace engine {

class Object;
struct TweenState;

// A handle to a running tween or delay. Every call on a tween that has finished or was killed
// does nothing, so a handle may be kept and used freely.
class Tween {
 public:
  Tween() = default;

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // Runs on real time (goes on while the game is paused with time scale 0); scaled by default.
  Tween& SetRealTime(bool realTime = true);
  // Ends quietly, without its completion, when the target object or component is destroyed.
  Tween& SetTarget(Object* target);
  Tween& OnComplete(std::function<void()> fn);
  // Stops it; with complete, the final value is written and the completion runs first.
  void Kill(bool complete = false);
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  uint64_t id() const { return id_; }

 private:
  friend class TweenModule;
  Tween(std::weak_ptr<TweenState> state, uint64_t id) : state_(std::move(state)), id_(id) {}
  std::weak_ptr<TweenState> state_;
  uint64_t id_ = 0;
};

}  // namespace engine
