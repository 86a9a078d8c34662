#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;
class Collider;
class Rigidbody;

// One contact point of a collision.
struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float separation = 0.0f;
};

// What a collision hook receives; filled by the physics layer.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
  SceneObject* gameObject = nullptr; // the other collider's own object
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 impulse{0.0f};
  std::vector<ContactPoint> contacts;
};

// Bits of the hooks a component class overrides; the scene only calls what is set.
enum HookBits : uint32_t {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookStart = 1u << 3,
  kHookCollision = 1u << 4,       // any of the three collision hooks
  kHookTrigger = 1u << 5,         // either trigger hook
  kHookAnimatorMove = 1u << 6,
  kHookAnimatorIK = 1u << 7,
  kHookAnimationEvent = 1u << 8,
};

// A behaviour attached to a scene object. All hooks are optional.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  Scene* scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, awake and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }
  bool started() const { return started_; }

  // Lower runs earlier within a phase: one of the names in UpdateOrder.h.
  int order = 0;

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnAnimatorMove() {}
  virtual void OnAnimatorIK(int /*layer*/) {}
  virtual void OnAnimationEvent(const std::string& /*name*/, const std::string& /*param*/) {}
  virtual void OnDestroy() {}

  // Routines owned by this component: run at once up to the first suspension, stopped when the
  // component or its object is disabled or destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Delayed calls by name; the same name may be scheduled many times (they stack).
  void Invoke(const std::string& name, float delay, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

  // Runs Start first if it has not run yet; false if the component is not live. Physics, animation
  // and other dispatchers call this before any hook so Start always comes first.
  bool PrepareForHook();

  uint32_t hookBits() const { return hookBits_; }

 private:
  friend class SceneObject;
  friend class Scene;
  // The flags the frame dispatch reads sit next to the vtable pointer: one cache line per call.
  bool live_ = false;
  bool started_ = false;
  bool enabled_ = true;
  bool awake_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  SceneObject* gameObject_ = nullptr;
  uint32_t hookBits_ = 0;
  int listSlot_[3] = {-1, -1, -1};
};

namespace detail {
template <class T>
uint32_t HookBitsOf() {
  uint32_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) bits |= kHookStart;
  using CollisionFn = void (Component::*)(const Collision&);
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionFn> ||
                !std::is_same_v<decltype(&T::OnCollisionStay), CollisionFn> ||
                !std::is_same_v<decltype(&T::OnCollisionExit), CollisionFn>)
    bits |= kHookCollision;
  using TriggerFn = void (Component::*)(Collider*);
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerFn> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), TriggerFn>)
    bits |= kHookTrigger;
  if constexpr (!std::is_same_v<decltype(&T::OnAnimatorMove), void (Component::*)()>) bits |= kHookAnimatorMove;
  if constexpr (!std::is_same_v<decltype(&T::OnAnimatorIK), void (Component::*)(int)>) bits |= kHookAnimatorIK;
  if constexpr (!std::is_same_v<decltype(&T::OnAnimationEvent),
                                void (Component::*)(const std::string&, const std::string&)>)
    bits |= kHookAnimationEvent;
  return bits;
}
}  // namespace detail

}  // namespace engine
