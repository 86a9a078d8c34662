#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Share of a slide the tyre removes in one step when it grips: four wheels acting at once on one
// body (and turning it) overshoot if each takes the whole slide out.
constexpr float kGripRelax = 0.5f;
// Below this rolling speed slips are measured against it, so a car at rest does not jitter.
constexpr float kMinSlipSpeed = 1.0f;

float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// The suspension ray: solid colliders the wheel's layer collides with, never its own body's.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
  const Rigidbody* own = nullptr;
  uint32_t layers = 0;
  Collider* best = nullptr;
  WheelRay(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
    auto* tag = static_cast<const BulletTag*>(o->getUserPointer());
    if (!tag || tag->trigger) return false;
    return !(tag->body && tag->body == own);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* tag = static_cast<const BulletTag*>(r.m_collisionObject->getUserPointer());
    Collider* c = tag->collider;
    if (!c && tag->body) {
      const auto& cs = tag->body->colliders();
      int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      if (cs.empty()) return m_closestHitFraction;
      c = cs[std::clamp<size_t>(static_cast<size_t>(std::max(0, idx)), 0, cs.size() - 1)];
    }
    if (!c || c->isTrigger() || !(layers & (1u << c->gameObject()->layer()))) return m_closestHitFraction;
    best = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};
}  // namespace

WheelCollider::WheelCollider() : serial_(physics_detail::NextSerial()) {}

WheelCollider::~WheelCollider() {
  if (world_) world_->WheelDisabled(this);
}

void WheelCollider::OnEnable() {
  if (!world_) world_ = PhysicsWorld::Current();
  if (world_) world_->WheelEnabled(this);
  omega_ = 0.0f;
  grounded_ = false;
  lastExtension_ = -1.0f;
  extension_ = suspensionDistance;
}

void WheelCollider::OnDisable() {
  if (world_) world_->WheelDisabled(this);
  grounded_ = false;
}

Rigidbody* WheelCollider::attachedRigidbody() const { return body_; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(glm::vec3& pos, glm::quat& rot) const {
  const Transform* t = transform();
  glm::quat r = t->rotation();
  glm::vec3 up = r * glm::vec3(0, 1, 0);
  pos = t->position() + r * center - up * extension_;
  rot = r * Mathf::AngleAxis(steerAngle, glm::vec3(0, 1, 0)) * Mathf::AngleAxis(spinAngle_, glm::vec3(1, 0, 0));
}

void WheelCollider::Simulate(float h, int wheelsOnBody) {
  grounded_ = false;
  Rigidbody* b = body_;
  float inertia = std::max(1e-4f, 0.5f * mass * radius * radius);
  auto spinFreely = [&]() {
    omega_ += motorTorque / inertia * h;
    float brake = std::max(0.0f, brakeTorque) / inertia * h;
    omega_ = std::fabs(omega_) <= brake ? 0.0f : omega_ - Sign(omega_) * brake;
    omega_ -= omega_ * std::min(1.0f, wheelDampingRate * h / inertia);
    spinAngle_ = std::fmod(spinAngle_ + omega_ * h * Mathf::Rad2Deg, 360.0f);
  };
  if (!b || !world_ || !b->body_ || wheelsOnBody <= 0) {
    extension_ = suspensionDistance;
    lastExtension_ = -1.0f;
    spinFreely();
    return;
  }
  btRigidBody* rb = b->body_.get();

  // The wheel's frame from the body's physics pose (the transform may show an interpolated one).
  const btTransform& bp = rb->getWorldTransform();
  glm::quat bodyRot = glm::normalize(bt::Q(bp.getRotation()));
  glm::vec3 bodyPos = bt::V(bp.getOrigin()) - bodyRot * b->comUsed_;
  const Transform* bt0 = b->transform();
  const Transform* wt = transform();
  glm::quat invBase = glm::inverse(bt0->rotation());
  glm::vec3 relPos = invBase * (wt->position() - bt0->position());
  glm::quat relRot = glm::normalize(invBase * wt->rotation());
  glm::quat wrot = bodyRot * relRot;
  glm::vec3 origin = bodyPos + bodyRot * relPos + wrot * center;
  glm::vec3 up = wrot * glm::vec3(0, 1, 0);
  glm::quat steer = Mathf::AngleAxis(steerAngle, up);
  glm::vec3 fwd = steer * (wrot * glm::vec3(0, 0, 1));

  float travel = std::max(0.0f, suspensionDistance);
  float len = travel + radius;
  btVector3 from = bt::V(origin), to = bt::V(origin - up * len);
  WheelRay ray(from, to);
  ray.own = b;
  ray.layers = world_->LayerCollisionMask(gameObject()->layer());
  world_->bulletWorld()->rayTest(from, to, ray);
  if (!ray.hasHit() || !ray.best) {
    extension_ = travel;
    lastExtension_ = -1.0f;
    spinFreely();
    return;
  }

  float hitDist = ray.m_closestHitFraction * len;
  float springLen = std::clamp(hitDist - radius, 0.0f, travel);
  float compression = travel > 0.0f ? 1.0f - springLen / travel : 1.0f;
  float gravity = glm::length(world_->gravity());
  float share = b->mass_ / static_cast<float>(wheelsOnBody);
  sprungMass_ = share;
  // The weight share holds the car at the target position; the spring works around it.
  float springForce = share * gravity + suspensionSpring.spring * (compression - suspensionSpring.targetPosition) * travel;
  // Compression speed from the body's own motion at the wheel (no lag, unlike a difference of
  // spring lengths), relative to what the wheel stands on.
  glm::vec3 comNow = bt::V(rb->getCenterOfMassPosition());
  glm::vec3 vAtWheel = bt::V(rb->getVelocityInLocalPoint(bt::V(origin - comNow)));
  if (Rigidbody* under = ray.best->attachedRigidbody())
    if (under != b) vAtWheel -= under->GetPointVelocity(bt::V(ray.m_hitPointWorld));
  float compSpeed = lastExtension_ >= 0.0f ? -glm::dot(vAtWheel, up) : 0.0f;
  float load = std::max(0.0f, springForce + suspensionSpring.damper * compSpeed);
  extension_ = springLen;
  lastExtension_ = springLen;
  grounded_ = true;

  glm::vec3 point = bt::V(ray.m_hitPointWorld);
  glm::vec3 normal = glm::normalize(bt::V(ray.m_hitNormalWorld));
  glm::vec3 fwdG = fwd - normal * glm::dot(fwd, normal);
  float fl = glm::length(fwdG);
  fwdG = fl > 1e-6f ? fwdG / fl : fwd;
  glm::vec3 sideG = glm::normalize(glm::cross(normal, fwdG));

  glm::vec3 com = bt::V(rb->getCenterOfMassPosition());
  glm::vec3 vp = bt::V(rb->getVelocityInLocalPoint(bt::V(point - com)));
  float vLong = glm::dot(vp, fwdG);
  float vLat = glm::dot(vp, sideG);
  bool dynamic = !b->isKinematic_;

  // Longitudinal: motor and brake act on the wheel first. If the force that makes the tyre roll
  // without slip this step is within its peak, it grips and rolls; beyond the peak it slides and
  // the curve gives the force. Solving it this way keeps a light wheel stable at 50 Hz.
  omega_ += motorTorque / inertia * h;
  float brake = std::max(0.0f, brakeTorque) / inertia * h;
  omega_ = std::fabs(omega_) <= brake ? 0.0f : omega_ - Sign(omega_) * brake;
  bool locked = brakeTorque > 0.0f && omega_ == 0.0f;
  float slipDen = std::max(std::fabs(vLong), kMinSlipSpeed);
  float slipVel = omega_ * radius - vLong;
  float sLong = slipVel / slipDen;
  // A locked wheel cannot be turned by the road: the whole body share has to be stopped.
  float mEff = locked ? share * kGripRelax : 1.0f / (radius * radius / inertia + 1.0f / share);
  float fRoll = slipVel * mEff / h;
  float fxPeak = forwardFriction.extremumValue * forwardFriction.stiffness * load;
  float fx = std::fabs(fRoll) <= fxPeak ? fRoll
                                        : Sign(sLong) * forwardFriction.Evaluate(sLong) * forwardFriction.stiffness * load;

  // Lateral: what stops the sideways slide this step, if the tyre can give it; else the curve.
  float sLat = vLat / slipDen;
  float fyStop = -vLat * share * kGripRelax / h;
  float fyPeak = sidewaysFriction.extremumValue * sidewaysFriction.stiffness * load;
  float fy = std::fabs(fyStop) <= fyPeak ? fyStop
                                         : -Sign(vLat) * sidewaysFriction.Evaluate(sLat) * sidewaysFriction.stiffness * load;

  // Friction circle at the better of the two peaks.
  float peak = std::max(fxPeak, fyPeak);
  float mag = std::sqrt(fx * fx + fy * fy);
  if (mag > peak && mag > 0.0f) {
    fx *= peak / mag;
    fy *= peak / mag;
  }

  if (!locked) omega_ -= fx * radius * h / inertia;
  omega_ -= omega_ * std::min(1.0f, wheelDampingRate * h / inertia);
  spinAngle_ = std::fmod(spinAngle_ + omega_ * h * Mathf::Rad2Deg, 360.0f);

  hit_.point = point;
  hit_.normal = normal;
  hit_.forwardDir = fwdG;
  hit_.sidewaysDir = sideG;
  hit_.force = load;
  hit_.forwardSlip = sLong;
  hit_.sidewaysSlip = sLat;
  hit_.collider = ray.best;

  if (!dynamic) return;
  // Forces act at the base of the resting wheel (raised by forceAppPointDistance).
  float rest = travel * (1.0f - suspensionSpring.targetPosition);
  glm::vec3 app = origin - up * (rest + radius - forceAppPointDistance);
  glm::vec3 f = up * load + fwdG * fx + sideG * fy;
  rb->applyForce(bt::V(f), bt::V(app - com));
  rb->activate(true);
  // What the tyre pushes against feels the opposite (a car on a moving platform).
  if (Rigidbody* other = ray.best->attachedRigidbody())
    if (other != b && other->body_ && !other->isKinematic_) {
      other->body_->applyForce(bt::V(-f), bt::V(point) - other->body_->getCenterOfMassPosition());
      other->body_->activate(true);
    }
}

}  // namespace engine
