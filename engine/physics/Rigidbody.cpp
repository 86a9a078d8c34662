/*
 * Joins a component's stored settings and motion to a Bullet body that exists only while the
 * object is in the physics world. Setters store the value first and pass it on only when the world
 * can use it, so nothing is lost while inactive. Calls that act on the body go through Live(),
 * which flushes queued work first; const getters cannot, so they read Bullet when it is there and
 * the stored values otherwise. Bullet places a body by its centre of mass, so pose getters convert
 * back to the object's origin.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The tag points back here, which lets a ray that hits the Bullet object find its Rigidbody.
Rigidbody::Rigidbody() : serial_(physics_detail::NextSerial()) { tag_.body = this; }

Rigidbody::~Rigidbody() {
  if (world_) world_->ComponentDestroyed(this);
}

// The active test comes first, so an inactive body never causes a flush. The state is read again
// afterwards because only a body that really got built may be used.
bool Rigidbody::Live() {
  if (!world_ || !isActiveAndEnabled()) return false;
  if (pending_ || !inWorld_) world_->Flush();
  return inWorld_ && body_;
}

void Rigidbody::OnEnable() {
  // Looked up once and kept through disabling, so the destructor can still reach the world.
  if (!world_) world_ = PhysicsWorld::Current();
  if (world_) world_->BodyEnabled(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->BodyDisabled(this);
}

// ---- settings ----

void Rigidbody::SetMass(float m) {
  // Bullet treats zero mass as static, so 0 is stored as 1e-7.
  mass_ = std::max(1e-7f, m);
  settingsDirty_ = true;
  if (world_ && inWorld_) world_->ApplyBodySettings(this);
}
void Rigidbody::SetDrag(float d) {
  drag_ = std::max(0.0f, d);
  if (world_ && inWorld_) world_->ApplyBodySettings(this);
}
void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  if (world_ && inWorld_) world_->ApplyBodySettings(this);
}
void Rigidbody::SetUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  if (world_ && inWorld_) world_->ApplyBodySettings(this);
}
void Rigidbody::SetIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  // Asks for an active object rather than inWorld_, so a body still waiting to be built is
  // reported too.
  if (world_ && isActiveAndEnabled()) world_->BodyChanged(this);
}
void Rigidbody::SetInterpolation(RigidbodyInterpolation i) {
  if (interpolation_ == i) return;
  interpolation_ = i;
  // Start blending from where the body is now, not from a stale pose.
  prevPos_ = curPos_;
  prevRot_ = curRot_;
}
void Rigidbody::SetConstraints(uint32_t c) {
  // Drops unknown bits: kFreezeAll is 126, so 255 is stored as 126.
  constraints_ = c & kFreezeAll;
  if (world_ && inWorld_) world_->ApplyBodySettings(this);
}
void Rigidbody::SetFreezeRotation(bool on) {
  // Touches the rotation bits only; switching off from 126 leaves 14, the three position locks.
  SetConstraints(on ? (constraints_ | kFreezeRotation) : (constraints_ & ~static_cast<uint32_t>(kFreezeRotation)));
}
void Rigidbody::SetMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.0f, w); }

// ---- motion ----

glm::vec3 Rigidbody::velocity() const {
  if (inWorld_ && body_) return bt::V(body_->getLinearVelocity());
  return vel_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (Live()) {
    // Bullet's setter does not apply the linear factor itself; multiplying here removes motion
    // along axes whose factor is 0.
    body_->setLinearVelocity(bt::V(v) * body_->getLinearFactor());
    if (!isKinematic_) body_->activate(true);
  } else {
    vel_ = v;
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (inWorld_ && body_) return bt::V(body_->getAngularVelocity());
  return angVel_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  glm::vec3 c = w;
  float len = glm::length(c);
  // Shortens the vector but keeps its axis: with a limit of 7, (0, 14, 0) becomes (0, 7, 0). Done
  // before Live(), so the stored value is limited too.
  if (len > maxAngularVelocity_ && len > 0.0f) c *= maxAngularVelocity_ / len;
  if (Live()) {
    body_->setAngularVelocity(bt::V(c) * body_->getAngularFactor());
    if (!isKinematic_) body_->activate(true);
  } else {
    angVel_ = c;
  }
}

glm::vec3 Rigidbody::centerOfMass() const {
  if (comSet_) return com_;
  return comUsed_;
}

void Rigidbody::SetCenterOfMass(const glm::vec3& c) {
  com_ = c;
  comSet_ = true;
  if (world_ && isActiveAndEnabled()) world_->BodyChanged(this);
}

void Rigidbody::ResetCenterOfMass() {
  comSet_ = false;
  if (world_ && isActiveAndEnabled()) world_->BodyChanged(this);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (inWorld_ && body_) return bt::V(body_->getCenterOfMassPosition());
  return transform()->position() + transform()->rotation() * centerOfMass();
}

glm::vec3 Rigidbody::position() const {
  if (hasMovePos_) return movePos_;
  // A transform written since the last sync is where the body is going.
  if (inWorld_ && body_ && transform()->version() == syncedVersion_) {
    const btTransform& t = body_->getWorldTransform();
    // With Bullet's origin at (0, 3, 0), no rotation and comUsed_ (0, 1, 0), the object is at (0,
    // 2, 0).
    return bt::V(t.getOrigin()) - bt::Q(t.getRotation()) * comUsed_;
  }
  return transform()->position();
}

glm::quat Rigidbody::rotation() const {
  if (hasMoveRot_) return moveRot_;
  if (inWorld_ && body_ && transform()->version() == syncedVersion_) return glm::normalize(bt::Q(body_->getWorldTransform().getRotation()));
  return transform()->rotation();
}

void Rigidbody::SetPosition(const glm::vec3& p) {
  // A waiting move target would otherwise still be what position() returns after the teleport.
  hasMovePos_ = false;
  transform()->SetPosition(p);
  if (Live()) world_->SyncBody(this);
}

void Rigidbody::SetRotation(const glm::quat& q) {
  hasMoveRot_ = false;
  transform()->SetRotation(q);
  if (Live()) world_->SyncBody(this);
}

glm::vec3 Rigidbody::drawnPosition() const {
  if (!inWorld_) return transform()->position();
  return drawnPos_;
}

glm::quat Rigidbody::drawnRotation() const {
  if (!inWorld_) return transform()->rotation();
  return drawnRot_;
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  if (!isActiveAndEnabled()) return;
  movePos_ = p;
  hasMovePos_ = true;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  if (!isActiveAndEnabled()) return;
  moveRot_ = glm::normalize(q);
  hasMoveRot_ = true;
}

// ---- forces ----

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
  // Testing kinematic first avoids a needless flush.
  if (isKinematic_ || !Live()) return;
  btVector3 v = bt::V(f);
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(v); break;
    // Bullet divides by mass, so multiplying cancels it: 10 on a mass of 2 applies 20 and still
    // accelerates by 10.
    case ForceMode::Acceleration: body_->applyCentralForce(v * mass_); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: body_->applyCentralImpulse(v * mass_); break;
  }
  // Applying a force does not wake a sleeping Bullet body.
  body_->activate(true);
}

// rotation() returns a pending MoveRotation target, so local axes follow that target before the
// step runs.
void Rigidbody::AddRelativeForce(const glm::vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

// Has no checks of its own: callers must have ruled out kinematic bodies and had Live() return
// true.
void Rigidbody::ApplyTorque(const glm::vec3& t, ForceMode mode) {
  btVector3 v = bt::V(t);
  // Acceleration and velocity change are per unit inertia: scale by the world inertia tensor.
  auto inertiaTimes = [&](const btVector3& a) {
    const btMatrix3x3& inv = body_->getInvInertiaTensorWorld();
    btMatrix3x3 I = inv.inverse();
    return I * a;
  };
  switch (mode) {
    case ForceMode::Force: body_->applyTorque(v); break;
    case ForceMode::Acceleration: body_->applyTorque(inertiaTimes(v)); break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + v * body_->getAngularFactor());
      break;
  }
  body_->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
  if (isKinematic_ || !Live()) return;
  ApplyTorque(t, mode);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint, ForceMode mode) {
  if (isKinematic_ || !Live()) return;
  // Bullet wants the offset from the centre of mass. An upward force of 10 applied 2 along x also
  // gives a torque of 20 about z.
  btVector3 rel = bt::V(worldPoint) - body_->getCenterOfMassPosition();
  btVector3 v = bt::V(f);
  switch (mode) {
    case ForceMode::Force: body_->applyForce(v, rel); break;
    case ForceMode::Acceleration: body_->applyForce(v * mass_, rel); break;
    case ForceMode::Impulse: body_->applyImpulse(v, rel); break;
    case ForceMode::VelocityChange: body_->applyImpulse(v * mass_, rel); break;
  }
  body_->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (isKinematic_ || !Live()) return;
  glm::vec3 com = bt::V(body_->getCenterOfMassPosition());
  float d = glm::length(com - centre);
  float scale = 1.0f;
  if (radius > 0.0f) {
    if (d > radius) return;
    // Radius 10 and distance 4 give 0.6, so a force of 100 pushes with 60.
    scale = 1.0f - d / radius;
  }
  // The lowered centre changes only the direction; the falloff above uses the real one.
  glm::vec3 dir = com - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
  float len = glm::length(dir);
  // A blast right at the centre of mass has no direction; written this way, the test also rejects
  // NaN.
  if (!(len > 1e-6f)) return;
  AddForce(dir / len * (force * scale), mode);
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  if (inWorld_ && body_)
    return bt::V(body_->getVelocityInLocalPoint(bt::V(worldPoint) - body_->getCenterOfMassPosition()));
  return vel_ + glm::cross(angVel_, worldPoint - worldCenterOfMass());
}

glm::vec3 Rigidbody::GetRelativePointVelocity(const glm::vec3& localPoint) const {
  return GetPointVelocity(transform()->TransformPoint(localPoint));
}

void Rigidbody::Sleep() {
  if (isKinematic_ || !Live()) return;
  // Cleared first, or the old motion would resume on waking.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (Live()) body_->activate(true);
}

bool Rigidbody::IsSleeping() const {
  if (!inWorld_ || !body_ || isKinematic_) return false;
  return body_->getActivationState() == ISLAND_SLEEPING;
}

// The caller only borrows the pointer; body_ keeps ownership.
btRigidBody* Rigidbody::bulletBody() { return Live() ? body_.get() : nullptr; }

}  // namespace engine
