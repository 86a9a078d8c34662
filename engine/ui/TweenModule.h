#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/ui/Tween.h"

namespace engine {

class CanvasGroup;
class Engine;
class RectTransform;
class SceneObject;

// Shared between the module and its handles, so a handle outliving the module stays harmless.
struct TweenState {
  struct Entry {
    uint64_t id;
    float from, to, duration, delay = 0.0f, elapsed = 0.0f;
    Ease ease = Ease::Linear;
    bool realTime = false;
    bool hasTarget = false;
    Ref<Object> target;
    std::function<void(float)> setter;
    std::function<void()> onComplete;
    bool dead = false;
  };
  std::vector<Entry> entries;
  uint64_t nextId = 1;
  Entry* Find(uint64_t id);
};

// The tween service: delays and value tweens with easing and a completion callback, on scaled
// game time (they stand still while the game is paused) or real time. Advanced once a frame in
// the animation phase, in the order they were started; a tween started during that phase starts
// with the next frame. A wait of s seconds completes in the first frame at which s seconds have
// passed, as routine waits do.
class TweenModule : public EngineModule {
 public:
  explicit TweenModule(Engine& engine);
  ~TweenModule() override;

  // The tween module of the current engine, or null.
  static TweenModule* Current();

  // Writes from..to through `setter` over `duration` seconds, the final value exactly.
  Tween To(float from, float to, float duration, std::function<void(float)> setter);
  // Calls fn once after `seconds`.
  Tween Delay(float seconds, std::function<void()> fn);
  // Kills every tween of a target; with complete, they jump to their end first. Returns how many.
  int Kill(Object* target, bool complete = false);
  void KillAll();
  size_t activeCount() const;

  void Animate(float dt) override;

 private:
  friend class Tween;
  Engine& engine_;
  std::shared_ptr<TweenState> state_;
};

// Static front-end to the current engine's tween module, as game code calls tweens. Without a
// tween module these return empty handles (and a delay never fires).
class Tweens {
 public:
  static Tween To(float from, float to, float duration, std::function<void(float)> setter);
  static Tween Delay(float seconds, std::function<void()> fn);
  // The group's alpha from its current value; targets the group.
  static Tween Fade(CanvasGroup* group, float to, float duration);
  // The rectangle's anchored position from its current one; targets the rectangle.
  static Tween AnchorMove(RectTransform* rect, const glm::vec2& to, float duration);
  // The object's local scale from its current one; targets the object.
  static Tween Scale(SceneObject* obj, const glm::vec3& to, float duration);
  static int Kill(Object* target, bool complete = false);
};

}  // namespace engine
