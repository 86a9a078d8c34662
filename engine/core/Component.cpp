/*
 * Turns a component's own calls into work its scene does: enabling, routines and delayed calls are
 * forwarded with the component itself as the owner. The object and the scene are reached through
 * gameObject_, and transform() and scene() give null while it is unset, so the routine and invoke
 * calls need a component that is already attached.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
Scene* Component::scene() const { return gameObject_ ? gameObject_->scene() : nullptr; }

void Component::SetEnabled(bool on) {
  if (enabled_ == on || destroyed_) return;
  enabled_ = on;
  if (!gameObject_) return;
  Scene* s = gameObject_->scene();
  if (s->building() && on) s->builtRoots_.push_back(gameObject_);
  s->SyncComponent(this);
}

// started_ is set before Start runs, so a hook dispatched from inside Start does not run it a
// second time.
bool Component::PrepareForHook() {
  if (!live_) return false;
  if (!started_) {
    started_ = true;
    Start();
  }
  // Read again, because Start may have disabled or destroyed this component.
  return live_;
}

RoutineId Component::StartRoutine(Routine routine) { return scene()->StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { scene()->StopRoutine(this, id); }
void Component::StopAllRoutines() { scene()->StopOwned(this, true, false); }

void Component::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  scene()->AddInvoke(this, name, delay, -1.0f, std::move(fn));
}
void Component::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
  // A negative rate becomes 0, so a repeating call is never passed on with the -1 that Invoke
  // gives.
  scene()->AddInvoke(this, name, delay, rate < 0.0f ? 0.0f : rate, std::move(fn));
}
void Component::CancelInvoke(const std::string& name) { scene()->CancelInvoke(this, &name); }
void Component::CancelInvoke() { scene()->CancelInvoke(this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return scene()->IsInvoking(this, name); }

}  // namespace engine
