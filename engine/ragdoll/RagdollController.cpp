#include "engine/ragdoll/RagdollController.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonPose.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ragdoll/MuscleBody.h"
#include "engine/ragdoll/RagdollPoseLink.h"

namespace engine {

namespace {

btVector3 B(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 G(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
btQuaternion B(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat G(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
glm::mat3 G(const btMatrix3x3& m) {
  // btMatrix3x3 is row-major, glm column-major.
  glm::mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[j][i] = m[i][j];
  return r;
}

constexpr float kTau = 6.2831853f;
constexpr float kMaxDeltaV = 10.0f;   // m/s a spring may add in one step
constexpr float kMaxDeltaW = 30.0f;   // rad/s
constexpr float kMaxLookAhead = 0.1f; // s a target is carried forward at most
constexpr float kMaxFeedAcc = 30.0f; // m/s^2 of animated acceleration fed forward at most
constexpr float kRestPin = 0.05f;     // below this effective pin a ragdoll may fall asleep

// Rotation as axis times angle (radians), the shorter way round.
glm::vec3 RotationVector(glm::quat q) {
  if (q.w < 0.0f) q = -q;
  glm::vec3 v(q.x, q.y, q.z);
  float s = glm::length(v);
  if (s < 1e-7f) return 2.0f * v;
  return v * (2.0f * std::atan2(s, q.w) / s);
}

glm::quat FromRotationVector(const glm::vec3& v) {
  float a = glm::length(v);
  if (a < 1e-7f) return glm::normalize(glm::quat(1.0f, 0.5f * v.x, 0.5f * v.y, 0.5f * v.z));
  return glm::angleAxis(a, v / a);
}

glm::vec3 ClampLength(const glm::vec3& v, float max) {
  float l = glm::length(v);
  return l > max ? v * (max / l) : v;
}

// One step of a spring-damper with stiffness k and damping d (per unit inertia) pulling an error e
// towards zero while matching the target's velocity, integrated backwards so it never overshoots
// however stiff: the change of velocity over the step h.
template <class V>
V SpringStep(const V& error, const V& velocity, const V& targetVelocity, const V& feedForward, float k, float d,
             float h) {
  return (k * (error - h * velocity) + d * (targetVelocity - velocity) + feedForward) * (h / (1.0f + h * d + h * h * k));
}

}  // namespace

struct RagdollController::Drive {
  std::vector<int> boneToMuscle;  // per skeleton bone, -1 for riders
  std::vector<glm::quat> modelRot;
  // Per muscle: where the animation had its centre of mass, how fast and how hard it was moving.
  struct Track {
    glm::vec3 pos{0.0f}, vel{0.0f}, acc{0.0f};
  };
  std::vector<Track> com;
};

RagdollController::RagdollController() : drive_(std::make_unique<Drive>()) {}

RagdollController::~RagdollController() { ReleaseJoints(); }

Animator* RagdollController::animator() const { return animator_.get(); }

Rigidbody* RagdollController::muscleBody(int i) const {
  if (i < 0 || i >= muscleCount()) return nullptr;
  return muscles_[static_cast<size_t>(i)].body.get();
}

Transform* RagdollController::muscleTransform(int i) const {
  if (i < 0 || i >= muscleCount()) return nullptr;
  SceneObject* o = muscles_[static_cast<size_t>(i)].object.get();
  return o ? o->transform() : nullptr;
}

namespace {
// A weight that is not a number pulls with nothing rather than throwing the bodies to infinity.
float Weight(float w) { return std::isfinite(w) ? Mathf::Clamp01(w) : 0.0f; }
}  // namespace

float RagdollController::effectivePinWeight() const {
  float w = std::pow(Weight(pinWeight), std::isfinite(pinPow) ? std::max(0.0f, pinPow) : 1.0f);
  if (state_ == RagdollState::Dead) {
    float relax = killDuration > 0.0f ? Mathf::Clamp01(deadTime_ / killDuration) : 1.0f;
    w *= Mathf::Lerp(1.0f, Weight(deadPinWeight), relax);
  }
  return w;
}

float RagdollController::effectiveMuscleWeight() const {
  float w = Weight(muscleWeight);
  if (state_ == RagdollState::Dead) {
    float relax = killDuration > 0.0f ? Mathf::Clamp01(deadTime_ / killDuration) : 1.0f;
    w *= Mathf::Lerp(1.0f, Weight(deadMuscleWeight), relax);
  }
  return w;
}

// ---------------------------------------------------------------- set-up

bool RagdollController::Build(Animator* a) {
  const std::string where = "RagdollController on '" + (gameObject() ? gameObject()->name : std::string()) + "': ";
  if (built_) {
    if (a == animator_.get()) return true;
    Log::Error(where + "already built for another animator");
    return false;
  }
  if (!a || !a->avatar()) {
    Log::Error(where + "needs an animator with a skeleton");
    return false;
  }
  std::vector<MuscleDef> defs;
  std::string error;
  if (!RagdollLayout::Resolve(*a->avatar(), totalMass, defs, error)) {
    Log::Error(where + error);
    return false;
  }
  // Muscles below the animated model would be dragged along whenever the model moves.
  for (Transform* t = transform(); t; t = t->parent())
    if (t == a->transform()) {
      Log::Error(where + "the ragdoll must not sit on or below its animator");
      return false;
    }

  animator_ = a;
  const Skeleton& sk = *a->avatar();
  drive_->boneToMuscle.assign(static_cast<size_t>(sk.boneCount()), -1);
  drive_->modelRot.resize(static_cast<size_t>(sk.boneCount()));
  muscles_.clear();
  muscles_.reserve(defs.size());
  Scene* s = scene();
  for (size_t i = 0; i < defs.size(); ++i) {
    const MuscleDef& d = defs[i];
    SceneObject* o = s->CreateObject(d.name, gameObject());
    // Made inactive so nothing joins the world before the controller says so.
    o->SetActive(false);
    o->SetLayer(layer);
    Collider* col = nullptr;
    if (d.shape == MuscleShape::Box) {
      auto* b = o->AddComponent<BoxCollider>();
      b->SetSize(d.size);
      b->SetCenter(d.center);
      col = b;
    } else {
      auto* c = o->AddComponent<CapsuleCollider>();
      c->SetRadius(d.radius);
      c->SetHeight(d.height);
      c->SetDirection(d.axis);
      c->SetCenter(d.center);
      col = c;
    }
    auto* body = o->AddComponent<MuscleBody>();
    body->owner = this;
    body->muscleIndex = static_cast<int>(i);
    body->SetMass(d.mass);
    body->SetCenterOfMass(d.center);
    body->SetAngularDrag(0.05f);
    body->SetMaxAngularVelocity(maxAngularSpeed);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    body->SetIsKinematic(true);
    col->SetEnabled(false);
    body->SetEnabled(false);
    o->SetActive(true);

    Muscle m;
    m.def = d;
    m.object = o;
    m.body = body;
    m.collider = col;
    m.centerOfMass = d.center;
    muscles_.push_back(std::move(m));
    drive_->boneToMuscle[static_cast<size_t>(d.bone)] = static_cast<int>(i);
  }

  // What each joint holds up, from the bind pose.
  {
    std::vector<glm::vec3> com(muscles_.size()), pivot(muscles_.size());
    for (size_t i = 0; i < muscles_.size(); ++i) {
      const glm::mat4& b = sk.bindModel()[static_cast<size_t>(muscles_[i].def.bone)];
      pivot[i] = glm::vec3(b[3]);
      com[i] = pivot[i] + glm::mat3(b) * muscles_[i].centerOfMass;
    }
    for (size_t i = 0; i < muscles_.size(); ++i)
      for (size_t k = 0; k < muscles_.size(); ++k)
        for (int up = static_cast<int>(k); up >= 0; up = muscles_[static_cast<size_t>(up)].def.parent)
          if (up == static_cast<int>(i)) {
            muscles_[i].leverage += muscles_[k].def.mass * glm::length(com[k] - pivot[i]);
            break;
          }
  }

  auto* link = a->gameObject()->AddComponent<RagdollPoseLink>();
  link->controller = this;
  if (Rigidbody* own = a->gameObject()->GetComponentInParent<Rigidbody>(true)) {
    character_ = own;
    ignored_.push_back({own, nullptr});
  }
  built_ = true;
  // Joint frames and the first targets from the pose the animator holds now (the bind pose if it
  // has not played yet); the muscles start there.
  SampleTargets(*a, true);
  SnapToTargets();
  if (live_) EnterLive();
  return true;
}

void RagdollController::IgnoreCollisionsWith(Rigidbody* body) {
  if (!body) return;
  for (auto& ig : ignored_)
    if (ig.body.get() == body) return;
  ignored_.push_back({body, nullptr});
  if (live_) ApplyIgnores();
}

// ---------------------------------------------------------------- mode, state, life

void RagdollController::SetMode(RagdollMode m) {
  mode_ = m;
  if (!live_ || !built_) return;
  if (m == RagdollMode::Active)
    StartSimulating();
  else if (simulating_)
    StopSimulating();
}

void RagdollController::SetState(RagdollState s) {
  if (s == state_) return;
  state_ = s;
  deadTime_ = 0.0f;
  if (simulating_) WakeAll();
}

void RagdollController::OnEnable() {
  live_ = true;
  EnterLive();
}

void RagdollController::OnDisable() {
  LeaveLive();
  live_ = false;
}

void RagdollController::OnDestroy() { ReleaseJoints(); }

void RagdollController::EnterLive() {
  if (!built_) return;
  world_ = PhysicsWorld::Current();
  if (!world_) {
    Log::Warning("RagdollController on '" + gameObject()->name + "': no physics world; the ragdoll stays off");
    return;
  }
  dynamics_ = world_->bulletWorld();
  haveSample_ = haveVelocity_ = false;
  if (Animator* a = animator_.get()) SampleTargets(*a, true);
  SnapToTargets();
  for (Muscle& m : muscles_) {
    Rigidbody* b = m.body.get();
    Collider* c = m.collider.get();
    if (!b || !c) continue;
    b->SetIsKinematic(true);
    c->SetEnabled(true);
    b->SetEnabled(true);
  }
  if (!CollectBodies()) return;
  ApplyIgnores();
  if (mode_ == RagdollMode::Active) StartSimulating();
}

void RagdollController::LeaveLive() {
  ReleaseJoints();
  simulating_ = false;
  for (Muscle& m : muscles_) {
    // Collider first: a collider left behind a disabled body would turn static.
    if (Collider* c = m.collider.get()) c->SetEnabled(false);
    if (Rigidbody* b = m.body.get()) b->SetEnabled(false);
  }
  bt_.clear();
}

void RagdollController::MuscleLeaving(int index) {
  ReleaseJoints();
  if (index >= 0 && static_cast<size_t>(index) < bt_.size()) bt_[static_cast<size_t>(index)] = nullptr;
}

bool RagdollController::CollectBodies() {
  bt_.assign(muscles_.size(), nullptr);
  for (size_t i = 0; i < muscles_.size(); ++i) {
    Rigidbody* b = muscles_[i].body.get();
    btRigidBody* rb = b ? b->bulletBody() : nullptr;
    if (!rb) {
      bt_.clear();
      return false;
    }
    // Thin limbs thrown by a blast must not pass through the ground in one step.
    const MuscleDef& d = muscles_[i].def;
    float r = d.shape == MuscleShape::Capsule ? d.radius : 0.5f * std::min({d.size.x, d.size.y, d.size.z});
    rb->setCcdMotionThreshold(2.0f * r);
    rb->setCcdSweptSphereRadius(0.8f * r);
    bt_[i] = rb;
  }
  return true;
}

void RagdollController::ApplyIgnores() {
  if (bt_.size() != muscles_.size() || !dynamics_) return;
  btDynamicsWorld* w = dynamics_;
  bool changed = false;
  if (!internalCollisions && !internalIgnored_) {
    for (size_t i = 0; i < bt_.size(); ++i)
      for (size_t j = i + 1; j < bt_.size(); ++j) bt_[i]->setIgnoreCollisionCheck(bt_[j], true);
    internalIgnored_ = true;
    changed = true;
  }
  for (size_t k = 0; k < ignored_.size();) {
    Ignored& ig = ignored_[k];
    Rigidbody* other = ig.body.get();
    if (!other) {
      // Gone: forget its address (compared, never followed) so a new body there is not ignored.
      if (ig.applied)
        for (btRigidBody* rb : bt_) rb->setIgnoreCollisionCheck(static_cast<const btCollisionObject*>(ig.applied), false);
      ignored_.erase(ignored_.begin() + static_cast<std::ptrdiff_t>(k));
      continue;
    }
    btRigidBody* o = other->bulletBody();
    if (o && o != ig.applied) {
      for (btRigidBody* rb : bt_) {
        if (ig.applied) rb->setIgnoreCollisionCheck(static_cast<const btCollisionObject*>(ig.applied), false);
        rb->setIgnoreCollisionCheck(o, true);
      }
      ig.applied = o;
      changed = true;
    }
    ++k;
  }
  // Pairs that already touch keep their contact points unless the pair cache forgets them.
  if (changed)
    for (btRigidBody* rb : bt_)
      if (rb->getBroadphaseHandle())
        w->getPairCache()->cleanProxyFromPairs(rb->getBroadphaseHandle(), w->getDispatcher());
}

// ---------------------------------------------------------------- simulating

void RagdollController::StartSimulating() {
  if (simulating_ || !live_ || !built_ || !dynamics_) return;
  for (Muscle& m : muscles_)
    if (Rigidbody* b = m.body.get()) b->SetIsKinematic(false);
  if (!CollectBodies()) return;
  ApplyIgnores();
  // The bodies carry on with the motion they had: the animation's, or the character's own.
  glm::vec3 fallback = FallbackVelocity();
  for (Muscle& m : muscles_) {
    Rigidbody* b = m.body.get();
    if (haveVelocity_) {
      glm::vec3 arm = m.targetRotation * m.centerOfMass;
      b->SetVelocity(m.targetVelocity + glm::cross(m.targetAngularVelocity, arm));
      b->SetAngularVelocity(m.targetAngularVelocity);
    } else {
      b->SetVelocity(fallback);
      b->SetAngularVelocity(glm::vec3(0.0f));
    }
  }
  MakeJoints();
  simulating_ = true;
  lastPin_ = lastMuscle_ = -1.0f;
  WakeAll();
}

void RagdollController::StopSimulating() {
  ReleaseJoints();
  simulating_ = false;
  for (Muscle& m : muscles_)
    if (Rigidbody* b = m.body.get()) b->SetIsKinematic(true);
  SnapToTargets();
  if (!CollectBodies()) return;
  // A teleport, not a sweep: Bullet would read the jump back to the pose as a kinematic velocity
  // and hit whatever stands there with it.
  for (size_t i = 0; i < muscles_.size(); ++i) {
    const Muscle& m = muscles_[i];
    btTransform pose(B(m.targetRotation), B(m.targetPosition + m.targetRotation * m.centerOfMass));
    bt_[i]->setWorldTransform(pose);
    bt_[i]->setInterpolationWorldTransform(pose);
    bt_[i]->setLinearVelocity(btVector3(0, 0, 0));
    bt_[i]->setAngularVelocity(btVector3(0, 0, 0));
  }
}

glm::vec3 RagdollController::FallbackVelocity() const {
  if (Rigidbody* c = character_.get(); c && c->isActiveAndEnabled()) return c->velocity();
  if (Animator* a = animator_.get()) return a->velocity();
  return glm::vec3(0.0f);
}

void RagdollController::MakeJoints() {
  ReleaseJoints();
  if (!dynamics_ || bt_.size() != muscles_.size()) return;
  btDynamicsWorld* w = dynamics_;
  joints_.resize(muscles_.size());
  for (size_t i = 0; i < muscles_.size(); ++i) {
    const Muscle& m = muscles_[i];
    if (m.def.parent < 0) continue;
    const Muscle& p = muscles_[static_cast<size_t>(m.def.parent)];
    // Bullet's frames are about the centres of mass; ours are the bones' own frames.
    btTransform inA(B(m.jointRotation), B(m.jointPosition - p.centerOfMass));
    btTransform inB(btQuaternion::getIdentity(), B(-m.centerOfMass));
    auto j = std::make_unique<btGeneric6DofSpring2Constraint>(*bt_[static_cast<size_t>(m.def.parent)], *bt_[i], inA,
                                                              inB, RO_ZYX);
    for (int axis = 0; axis < 3; ++axis) j->setLimit(axis, 0.0f, 0.0f);
    // Bullet measures this order's angles with the opposite sign: hence the reversed limits.
    for (int axis = 0; axis < 3; ++axis)
      j->setLimitReversed(3 + axis, m.def.limitLow[axis] * Mathf::Deg2Rad, m.def.limitHigh[axis] * Mathf::Deg2Rad);
    for (int axis = 0; axis < 3; ++axis) j->enableMotor(3 + axis, true);
    j->setOverrideNumSolverIterations(std::max(1, jointIterations));
    w->addConstraint(j.get(), true);
    joints_[i] = std::move(j);
  }
}

void RagdollController::ReleaseJoints() {
  if (joints_.empty()) return;
  btDynamicsWorld* w = dynamics_;
  for (auto& j : joints_)
    if (j && w) w->removeConstraint(j.get());
  joints_.clear();
}

bool RagdollController::Settle(float h) {
  float energy = 0.0f, mass = 0.0f;
  for (btRigidBody* rb : bt_) {
    if (!rb->isActive()) return false;  // Bullet is already at it
    if (rb->getInvMass() <= 0.0f) continue;
    float m = 1.0f / rb->getInvMass();
    btVector3 w = rb->getAngularVelocity();
    btVector3 iw = rb->getInvInertiaTensorWorld().inverse() * w;
    energy += 0.5f * (m * rb->getLinearVelocity().length2() + w.dot(iw));
    mass += m;
  }
  if (mass <= 0.0f || energy > restEnergy * mass) {
    calmTime_ = 0.0f;
    return false;
  }
  calmTime_ += h;
  if (calmTime_ < restTime) return false;
  calmTime_ = 0.0f;
  for (Muscle& m : muscles_)
    if (Rigidbody* b = m.body.get()) b->Sleep();
  return true;
}

void RagdollController::WakeAll() {
  calmTime_ = 0.0f;
  for (btRigidBody* rb : bt_)
    if (rb) rb->activate(true);
}

// ---------------------------------------------------------------- the animation side

void RagdollController::OnAnimated(Animator& a) {
  if (!built_ || !live_ || &a != animator_.get()) return;
  SampleTargets(a, !haveSample_);
  if (!simulating_) {
    SnapToTargets();
    return;
  }
  // Riders between joints (the chest under the shoulders) move the joints' parent-side frames.
  for (size_t i = 0; i < joints_.size(); ++i) {
    btGeneric6DofSpring2Constraint* j = joints_[i].get();
    if (!j) continue;
    const Muscle& m = muscles_[i];
    const Muscle& p = muscles_[static_cast<size_t>(m.def.parent)];
    btTransform inA(B(m.jointRotation), B(m.jointPosition - p.centerOfMass));
    if (!(inA == j->getFrameOffsetA())) j->setFrames(inA, j->getFrameOffsetB());
  }
  MapBodiesToPose(a);
}

void RagdollController::SampleTargets(Animator& a, bool reset) {
  const Skeleton* sk = a.avatar();
  const SkeletonPose& pose = a.pose();
  if (!sk || muscles_.empty()) return;
  // Before its first pass an animator may hold no pose yet: the bind pose stands in.
  std::vector<BoneTransform> bindModel;
  const bool posed = pose.boneCount() == sk->boneCount();
  if (!posed) {
    bindModel.resize(static_cast<size_t>(sk->boneCount()));
    for (int b = 0; b < sk->boneCount(); ++b) {
      const glm::mat4& m = sk->bindModel()[static_cast<size_t>(b)];
      bindModel[static_cast<size_t>(b)].position = glm::vec3(m[3]);
      bindModel[static_cast<size_t>(b)].rotation = glm::normalize(glm::quat_cast(glm::mat3(m)));
    }
  }
  auto model = [&](int b) -> const BoneTransform& {
    return posed ? pose.model(b) : bindModel[static_cast<size_t>(b)];
  };

  // An animator stepped with the physics poses for the end of that step.
  Engine* e = Engine::Current();
  const double now = !e ? 0.0 : e->time().inFixedStep ? e->time().fixedTime + e->time().fixedDeltaTime : e->time().time;
  const float dt = haveSample_ && !reset ? static_cast<float>(now - sampleTime_) : 0.0f;
  const bool fresh = dt > 1e-5f;
  const Transform* at = a.transform();
  const glm::mat4& world = at->localToWorldMatrix();
  const glm::quat worldRot = at->rotation();

  drive_->com.resize(muscles_.size());
  for (size_t i = 0; i < muscles_.size(); ++i) {
    Muscle& m = muscles_[i];
    Drive::Track& track = drive_->com[i];
    const BoneTransform& bt = model(m.def.bone);
    glm::vec3 p = glm::vec3(world * glm::vec4(bt.position, 1.0f));
    glm::quat r = glm::normalize(worldRot * bt.rotation);
    glm::vec3 c = p + r * m.centerOfMass;
    if (reset) {
      m.targetVelocity = m.targetAngularVelocity = glm::vec3(0.0f);
      track.vel = track.acc = glm::vec3(0.0f);
    } else if (fresh) {
      m.targetVelocity = (p - m.targetPosition) / dt;
      m.targetAngularVelocity = RotationVector(r * glm::inverse(m.targetRotation)) / dt;
      glm::vec3 v = (c - track.pos) / dt;
      track.acc = haveVelocity_ ? ClampLength((v - track.vel) / dt, kMaxFeedAcc) : glm::vec3(0.0f);
      track.vel = v;
    }
    track.pos = c;
    m.targetPosition = p;
    m.targetRotation = r;
    if (m.def.parent >= 0) {
      const BoneTransform& pb = model(muscles_[static_cast<size_t>(m.def.parent)].def.bone);
      const BoneTransform& up = model(sk->bone(m.def.bone).parent);
      glm::quat toParent = glm::inverse(pb.rotation);
      m.jointPosition = toParent * (bt.position - pb.position);
      m.jointRotation = glm::normalize(toParent * up.rotation * sk->bone(m.def.bone).bind.rotation);
    }
  }
  if (reset) {
    haveVelocity_ = false;
  } else if (fresh) {
    haveVelocity_ = true;
  }
  haveSample_ = true;
  if (reset || fresh) sampleTime_ = now;
}

void RagdollController::SnapToTargets() {
  for (Muscle& m : muscles_)
    if (SceneObject* o = m.object.get()) o->transform()->SetPositionAndRotation(m.targetPosition, m.targetRotation);
}

void RagdollController::MapBodiesToPose(Animator& a) {
  SkeletonPose& pose = a.mutablePose();
  const Skeleton* sk = pose.skeleton();
  if (!sk || pose.boneCount() != static_cast<int>(drive_->boneToMuscle.size())) return;
  const float w = Mathf::Clamp01(mappingWeight);
  if (w <= 0.0f) return;
  auto& local = pose.local();
  const Transform* at = a.transform();
  const glm::quat toModel = glm::inverse(at->rotation());
  const glm::mat4 worldToModel = at->worldToLocalMatrix();
  auto& modelRot = drive_->modelRot;
  for (int b = 0; b < sk->boneCount(); ++b) {
    const size_t bi = static_cast<size_t>(b);
    const int parent = sk->bone(b).parent;
    const glm::quat parentRot = parent < 0 ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : modelRot[static_cast<size_t>(parent)];
    const int mi = drive_->boneToMuscle[bi];
    Rigidbody* body = mi >= 0 ? muscles_[static_cast<size_t>(mi)].body.get() : nullptr;
    if (body) {
      glm::quat want = glm::normalize(glm::inverse(parentRot) * toModel * body->drawnRotation());
      local[bi].rotation = w >= 1.0f ? want : Mathf::Slerp(local[bi].rotation, want, w);
      if (parent < 0) {
        glm::vec3 p = glm::vec3(worldToModel * glm::vec4(body->drawnPosition(), 1.0f));
        local[bi].position = glm::mix(local[bi].position, p, w);
      }
    }
    modelRot[bi] = glm::normalize(parentRot * local[bi].rotation);
  }
  pose.UpdateModel();
}

// ---------------------------------------------------------------- the physics step

void RagdollController::FixedUpdate() {
  if (!simulating_ || !live_ || !haveSample_) return;
  Engine* e = Engine::Current();
  if (!e) return;
  const float h = e->time().fixedDeltaTime;
  if (!(h > 0.0f)) return;
  if (state_ == RagdollState::Dead) deadTime_ += h;
  if (joints_.empty() || bt_.size() != muscles_.size() ||
      std::find(bt_.begin(), bt_.end(), nullptr) != bt_.end()) {
    // A muscle left and came back (or is still away): rejoin once all are there.
    if (!CollectBodies()) return;
    MakeJoints();
    WakeAll();
  }

  const float pin = effectivePinWeight();
  const float mus = effectiveMuscleWeight();
  if (std::fabs(pin - lastPin_) > 1e-4f || std::fabs(mus - lastMuscle_) > 1e-4f) {
    WakeAll();
    lastPin_ = pin;
    lastMuscle_ = mus;
  }

  if (pin < kRestPin && Settle(h)) return;

  // Targets carried forward to the end of this step.
  const float ahead = Mathf::Clamp(static_cast<float>(e->time().fixedTime + h - sampleTime_), 0.0f, kMaxLookAhead);
  const size_t n = muscles_.size();
  struct Target {
    glm::vec3 pos;
    glm::quat rot;
  };
  assert(n == static_cast<size_t>(RagdollLayout::kMuscleCount));
  Target tg[RagdollLayout::kMuscleCount];
  for (size_t i = 0; i < n; ++i) {
    const Muscle& m = muscles_[i];
    tg[i].pos = m.targetPosition + m.targetVelocity * ahead;
    tg[i].rot = glm::normalize(FromRotationVector(m.targetAngularVelocity * ahead) * m.targetRotation);
  }

  const float wp = kTau * std::max(0.0f, pinFrequency);
  for (size_t i = 0; i < n; ++i) {
    btRigidBody* rb = bt_[i];
    if (!rb->isActive() || rb->getInvMass() <= 0.0f) continue;
    const Muscle& m = muscles_[i];
    const float mass = 1.0f / rb->getInvMass();
    const glm::quat rot = glm::normalize(G(rb->getOrientation()));
    const glm::vec3 com = G(rb->getCenterOfMassPosition());
    const glm::vec3 vel = G(rb->getLinearVelocity());
    const glm::vec3 ang = G(rb->getAngularVelocity());

    if (pin > 0.0f) {
      const Drive::Track& track = drive_->com[i];
      glm::vec3 goal = track.pos + track.vel * ahead + 0.5f * track.acc * (ahead * ahead);
      glm::vec3 goalVel = track.vel + track.acc * ahead;
      glm::vec3 err = goal - com;
      float w = pin / (1.0f + std::max(0.0f, pinDistanceFalloff) * glm::dot(err, err));
      float k = w * wp * wp, d = std::sqrt(w) * 2.0f * pinDamping * wp;
      glm::vec3 dv = ClampLength(SpringStep(err, vel, goalVel, w * track.acc, k, d, h), kMaxDeltaV);
      // The pinned share of the body's weight is carried by the pin, so full pins do not sag.
      glm::vec3 f = mass * dv / h - mass * w * G(rb->getGravity());
      rb->applyCentralForce(B(f));
      if (m.def.parent < 0) {
        glm::vec3 e2 = RotationVector(tg[i].rot * glm::inverse(rot));
        glm::vec3 dw = ClampLength(SpringStep(e2, ang, m.targetAngularVelocity, glm::vec3(0.0f), k, d, h), kMaxDeltaW);
        glm::mat3 inertia = glm::inverse(G(rb->getInvInertiaTensorWorld()));
        rb->applyTorque(B(inertia * dw / h));
      }
    }

    btGeneric6DofSpring2Constraint* j = i < joints_.size() ? joints_[i].get() : nullptr;
    if (j) {
      // The motors hold the joint at a relative turning rate: the animation's own, plus what
      // closes the gap to the animated rotation. Bullet solves them with the limits, so even a
      // heavy torso on a light pelvis stays put.
      const size_t pi = static_cast<size_t>(m.def.parent);
      glm::vec3 rate(0.0f);
      if (mus > 0.0f) {
        const glm::quat prot = glm::normalize(G(bt_[pi]->getOrientation()));
        glm::quat want = glm::normalize(prot * glm::inverse(tg[pi].rot) * tg[i].rot);
        rate = m.targetAngularVelocity - muscles_[pi].targetAngularVelocity +
               std::max(0.0f, muscleResponse) * RotationVector(want * glm::inverse(rot));
      }
      const float torque = (mus * std::max(0.0f, muscleStrength) + std::max(0.0f, jointFriction)) * m.leverage;
      j->calculateTransforms();
      for (int a = 0; a < 3; ++a) {
        // The motor row measures parent minus child along the axis.
        j->setTargetVelocity(3 + a, -glm::dot(rate, G(j->getAxis(a))));
        j->setMaxMotorForce(3 + a, torque);
      }
    }
  }
}

}  // namespace engine
