#include "game/character/PlayerBase.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {

PlayerBase::PlayerBase() = default;
PlayerBase::~PlayerBase() = default;

void PlayerBase::Start() { StartSetup(); }

void PlayerBase::StartSetup() {
  if (setupDone_) return;
  setupDone_ = true;
  capsule = gameObject()->GetComponent<engine::CapsuleCollider>();
  r = gameObject()->GetComponent<engine::Rigidbody>();
  if (engine::CapsuleCollider* c = capsule.get()) {
    originalHeight = c->height();
    originalCenter = c->center();
  }
  zeroFrictionMaterial = engine::PhysicMaterial{};
  zeroFrictionMaterial.dynamicFriction = 0.0f;
  zeroFrictionMaterial.staticFriction = 0.0f;
  zeroFrictionMaterial.frictionCombine = engine::PhysicMaterialCombine::Minimum;
  zeroFrictionMaterial.bounciness = 0.0f;
  zeroFrictionMaterial.bounceCombine = engine::PhysicMaterialCombine::Minimum;
  highFrictionMaterial = engine::PhysicMaterial{};
  // Turning only ever goes through move-rotation calls.
  if (engine::Rigidbody* b = r.get()) b->SetConstraints(b->constraints() | engine::kFreezeRotation);
}

glm::vec3 PlayerBase::GetGravity() const {
  glm::vec3 g = engine::Physics::gravity();
  engine::SceneObject* targetObj = gravityTarget.get();
  engine::Transform* target = targetObj ? targetObj->transform() : nullptr;
  if (!target) return g;
  glm::vec3 d = target->position() - transform()->position();
  if (glm::length(d) <= 1e-5f) return glm::vec3(0.0f);
  return glm::normalize(d) * glm::length(g);
}

float PlayerBase::GetAngleFromForward(const glm::vec3& worldDirection) const {
  glm::vec3 local = transform()->InverseTransformDirection(worldDirection);
  return std::atan2(local.x, local.z) * 57.29578f;
}

namespace {
// Metres per physics step (5 m/s) above which the landing guard steps in.
constexpr float kLandingGuardFall = 0.1f;
}  // namespace

void PlayerBase::FixedUpdate() {
  engine::Rigidbody* body = r.get();
  engine::CapsuleCollider* cap = capsule.get();
  if (!body || !cap || body->isKinematic() || !groundLayers) return;
  const float step = engine::Time::fixedDeltaTime();
  const glm::vec3 up = transform()->up();
  const glm::vec3 g = GetGravity();
  const glm::vec3 v = body->velocity();
  // This step's fall along the up axis, gravity included, as Bullet will integrate it.
  const float fall = -glm::dot(v + g * step, up) * step;
  const float radius = cap->radius();
  // Slower falls (walking down a slope, a step down) are the solver's own business.
  if (fall <= kLandingGuardFall) return;
  // The capsule's lowest sphere, a little raised so a cast that starts touching still sees it.
  const float skin = 0.05f;
  const glm::vec3 bottom = body->position() + up * (cap->center().y - cap->height() * 0.5f + radius + skin);
  engine::RaycastHit hitGround;
  if (!engine::Physics::SphereCast(bottom, radius * 0.9f, -up, hitGround, fall + skin, groundLayers,
                                   engine::QueryTriggerInteraction::Ignore))
    return;
  const float allowed = glm::max(0.0f, hitGround.distance - skin);
  if (allowed >= fall) return;
  // Keep the sideways motion; along up, the velocity that lands it on the surface this step.
  const glm::vec3 along = up * glm::dot(v, up);
  body->SetVelocity(v - along - up * (allowed / step) - g * step);
}

engine::RaycastHit PlayerBase::GetSpherecastHit() {
  engine::Rigidbody* body = r.get();
  if (!body) return h;
  glm::vec3 up = transform()->up();
  ray.origin = body->position() + up * airborneThreshold;
  ray.direction = -up;
  engine::RaycastHit probe;
  probe.point = transform()->position() - up * airborneThreshold;
  probe.normal = up;
  engine::RaycastHit found;
  // The cast's own yes/no is not what callers test: they look at the record's collider.
  if (engine::Physics::SphereCast(ray.origin, spherecastRadius, ray.direction, found, airborneThreshold * 2.0f,
                                  groundLayers, engine::QueryTriggerInteraction::Ignore))
    probe = found;
  h = probe;
  return h;
}

void PlayerBase::ScaleCapsule(float mlp) {
  engine::CapsuleCollider* c = capsule.get();
  if (!c) return;
  if (c->height() == originalHeight * mlp) return;
  float dt = engine::Time::deltaTime();
  c->SetHeight(engine::Mathf::MoveTowards(c->height(), originalHeight * mlp, 4.0f * dt));
  c->SetCenter(engine::Mathf::MoveTowards(c->center(), originalCenter * mlp, 2.0f * dt));
}

void PlayerBase::HighFriction() {
  if (engine::CapsuleCollider* c = capsule.get()) c->SetMaterial(highFrictionMaterial);
}

void PlayerBase::ZeroFriction() {
  if (engine::CapsuleCollider* c = capsule.get()) c->SetMaterial(zeroFrictionMaterial);
}

}  // namespace game
