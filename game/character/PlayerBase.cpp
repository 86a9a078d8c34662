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
