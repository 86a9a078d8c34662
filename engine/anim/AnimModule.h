#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/EngineModule.h"

namespace engine {

class Animator;
class AnimationPlayer;

// Drives every enabled animator and legacy animation player. Per pass (the frame's animation
// phase, or a physics step for animators in physics mode) all animators evaluate first, then the
// root-motion hooks run, then the IK pass with the bone write-back, then the clips' events, each
// phase over the animators in the order they were enabled.
class AnimModule : public EngineModule {
 public:
  void Animate(float dt) override;
  void PhysicsStep(float step) override;

  void Add(Animator* a);
  void Remove(Animator* a);
  void Add(AnimationPlayer* p);
  void Remove(AnimationPlayer* p);
  size_t animatorCount() const;
  size_t playerCount() const;

 private:
  template <class T>
  struct List {
    std::vector<T*> items;
    int iterating = 0;
    bool holes = false;
    void Add(T* x);
    void Remove(T* x);
    void Compact();
    size_t Count() const;
  };
  void RunAnimators(bool physics, float dt, float unscaledDt);

  List<Animator> animators_;
  List<AnimationPlayer> players_;
  uint64_t pass_ = 0;
};

}  // namespace engine
