/*
 * Keeps the registered animators and animation players and steps them once per frame or physics
 * step. Animate runs the animators not in physics mode and then the players, while PhysicsStep
 * runs only the physics-mode animators. Both share RunAnimators, whose hooks may add or remove
 * entries mid-loop, so the lists keep their indices stable until iteration ends.
 */
#include "engine/anim/AnimModule.h"

#include <algorithm>

#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace engine {

// Adding an entry twice has no effect, so it is not stepped twice in a pass.
template <class T>
void AnimModule::List<T>::Add(T* x) {
  if (std::find(items.begin(), items.end(), x) == items.end()) items.push_back(x);
}

template <class T>
void AnimModule::List<T>::Remove(T* x) {
  auto it = std::find(items.begin(), items.end(), x);
  if (it == items.end()) return;
  // Erasing here would shift later entries under a running loop. Removing B from {A, B, C} leaves
  // {A, null, C}, so C keeps index 2.
  if (iterating > 0) {
    *it = nullptr;
    holes = true;
  } else {
    items.erase(it);
  }
}

template <class T>
void AnimModule::List<T>::Compact() {
  // iterating is a counter, so with nested loops only the outermost one closes the holes.
  if (iterating > 0 || !holes) return;
  items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
  holes = false;
}

template <class T>
size_t AnimModule::List<T>::Count() const {
  return static_cast<size_t>(std::count_if(items.begin(), items.end(), [](T* x) { return x != nullptr; }));
}

void AnimModule::Add(Animator* a) { animators_.Add(a); }
void AnimModule::Remove(Animator* a) { animators_.Remove(a); }
void AnimModule::Add(AnimationPlayer* p) { players_.Add(p); }
void AnimModule::Remove(AnimationPlayer* p) { players_.Remove(p); }
size_t AnimModule::animatorCount() const { return animators_.Count(); }
size_t AnimModule::playerCount() const { return players_.Count(); }

// Each animator evaluated here is stamped with the new pass number, and the later phases visit
// only those stamped, skipping any removed or disabled since.
void AnimModule::RunAnimators(bool physics, float dt, float unscaledDt) {
  ++pass_;
  ++animators_.iterating;
  // Animators enabled by a hook during this pass wait for the next one.
  const size_t n = animators_.items.size();
  // Indexing through the vector stays valid if an Add reallocates its storage; iterators would
  // not.
  auto& v = animators_.items;
  for (size_t i = 0; i < n; ++i) {
    Animator* a = v[i];
    if (!a || !a->isActiveAndEnabled()) continue;
    bool inPhysics = a->updateMode == AnimatorUpdateMode::AnimatePhysics;
    if (inPhysics != physics) continue;
    a->pass_ = pass_;
    a->Evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : dt);
  }
  auto each = [&](auto&& fn) {
    for (size_t i = 0; i < n; ++i) {
      Animator* a = v[i];
      if (a && a->pass_ == pass_ && a->isActiveAndEnabled()) fn(a);
    }
  };
  each([](Animator* a) { a->DispatchRootMotion(); });
  each([](Animator* a) { a->SolveIKAndWrite(); });
  each([](Animator* a) { a->DispatchEvents(); });
  --animators_.iterating;
  animators_.Compact();
}

void AnimModule::Animate(float dt) {
  Engine* e = Engine::Current();
  // Without a current engine, unscaled animators fall back to dt.
  float unscaled = e ? e->time().unscaledDeltaTime : dt;
  RunAnimators(false, dt, unscaled);

  ++players_.iterating;
  const size_t n = players_.items.size();
  for (size_t i = 0; i < n; ++i) {
    AnimationPlayer* p = players_.items[i];
    if (p && p->isActiveAndEnabled()) p->Advance(dt);
  }
  --players_.iterating;
  players_.Compact();
}

// The step serves as both times, since animators in unscaled mode are filtered out of this pass.
void AnimModule::PhysicsStep(float step) { RunAnimators(true, step, step); }

}  // namespace engine
