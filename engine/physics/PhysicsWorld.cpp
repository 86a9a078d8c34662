#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

using physics_detail::AbsScale;

namespace {

constexpr float kSleepLinear = 0.1f;   // 0.5 v^2 = 0.005 J/kg
constexpr float kSleepAngular = 0.1f;

const BulletTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<const BulletTag*>(o->getUserPointer()) : nullptr;
}

// Bullet damps as v *= (1 - d)^h; we want v *= max(0, 1 - drag h).
float BulletDamping(float drag, float h) {
  if (drag <= 0.0f || h <= 0.0f) return 0.0f;
  float keep = 1.0f - drag * h;
  if (keep <= 0.0f) return 1.0f;
  return 1.0f - std::pow(keep, 1.0f / h);
}

float FixedStep() {
  Engine* e = Engine::Current();
  return e ? e->time().fixedDeltaTime : 0.02f;
}

int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

// Nearest live body on the object or its parents.
Rigidbody* OwnerBody(const Component* c) {
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

// Pose of `t` relative to `base` (world units, no scale).
void RelativePose(const Transform* t, const Transform* base, glm::vec3& p, glm::quat& q) {
  if (t == base) {
    p = glm::vec3(0.0f);
    q = glm::quat(1, 0, 0, 0);
    return;
  }
  glm::quat inv = glm::inverse(base->rotation());
  p = inv * (t->position() - base->position());
  q = glm::normalize(inv * t->rotation());
}

// Convex cores closer than their margins overlap.
bool ConvexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb) {
  btGjkEpaSolver2::sResults r;
  btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
  if (!btGjkEpaSolver2::Distance(a, ta, b, tb, guess, r)) return true;
  return r.distance - (a->getMargin() + b->getMargin()) <= 1e-5f;
}

struct TriangleOverlap : btTriangleCallback {
  const btConvexShape* query;
  btTransform queryInMesh;
  bool found = false;
  void processTriangle(btVector3* tri, int, int) override {
    if (found) return;
    btTriangleShape t(tri[0], tri[1], tri[2]);
    t.setMargin(0.0f);
    btTransform id;
    id.setIdentity();
    if (ConvexOverlap(query, queryInMesh, &t, id)) found = true;
  }
};

bool ShapeOverlaps(const btCollisionShape& query, const btTransform& qt, const btCollisionShape* shape,
                   const btTransform& st) {
  if (!shape || !query.isConvex()) return false;
  const auto* q = static_cast<const btConvexShape*>(&query);
  if (shape->isConvex()) return ConvexOverlap(q, qt, static_cast<const btConvexShape*>(shape), st);
  if (shape->isConcave()) {
    TriangleOverlap cb;
    cb.query = q;
    cb.queryInMesh = st.inverse() * qt;
    btVector3 mn, mx;
    query.getAabb(cb.queryInMesh, mn, mx);
    static_cast<const btConcaveShape*>(shape)->processAllTriangles(&cb, mn, mx);
    return cb.found;
  }
  return false;
}

bool ShapeContainsPoint(const btCollisionShape* s, const btTransform& t, const btVector3& p) {
  if (!s) return false;
  btVector3 l = t.invXform(p);
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
      return std::fabs(l.x()) <= h.x() && std::fabs(l.y()) <= h.y() && std::fabs(l.z()) <= h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE:
      return l.length() <= static_cast<const btSphereShape*>(s)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(s);
      int up = c->getUpAxis();
      float hh = c->getHalfHeight();
      btVector3 q = l;
      q[up] = std::clamp(l[up], -hh, hh);
      return (l - q).length() <= c->getRadius();
    }
    default: return false;
  }
}

}  // namespace

// ---- Bullet objects ----

namespace {
// Pairs worth simulating: the layer matrix allows them, they are not parts of one body, and one
// side moves (a dynamic body), or a trigger meets anything with a body.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const BulletTag* t0 = TagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const BulletTag* t1 = TagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!t0 || !t1) return true;
    if (t0->body && t0->body == t1->body) return false;
    bool dyn0 = t0->body && !t0->body->isKinematic();
    bool dyn1 = t1->body && !t1->body->isKinematic();
    if (dyn0 || dyn1) return true;
    return (t0->trigger || t1->trigger) && (t0->body || t1->body);
  }
};

Collider* ResolveCollider(const btCollisionObject* o, int index) {
  const BulletTag* t = TagOf(o);
  if (!t) return nullptr;
  if (t->collider) return t->collider;
  if (!t->body) return nullptr;
  const auto& cs = t->body->colliders();
  if (cs.empty()) return nullptr;
  if (cs.size() == 1) return cs[0];
  if (index >= 0 && static_cast<size_t>(index) < cs.size()) return cs[static_cast<size_t>(index)];
  return cs[0];
}

// Friction and bounce per collider pair, with the combine rules of PhysicMaterial.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
  Collider* a = ResolveCollider(w0->getCollisionObject(), index0);
  Collider* b = ResolveCollider(w1->getCollisionObject(), index1);
  if (!a || !b) return false;
  const PhysicMaterial& ma = a->material();
  const PhysicMaterial& mb = b->material();
  cp.m_combinedFriction = PhysicMaterial::Combine(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction,
                                                  mb.frictionCombine);
  cp.m_combinedRestitution =
      PhysicMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
  return true;
}
}  // namespace

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;
};

struct PhysicsWorld::Pair {
  uint64_t ka = 0, kb = 0;  // serials, ka < kb
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  bool quiet = false;  // both sides at rest: no stay reports
  int count = 0;
  ContactPoint points[4];  // normals point from b towards a
  glm::vec3 impulse{0.0f};  // on a
  bool operator<(const Pair& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
  bool SameKey(const Pair& o) const { return ka == o.ka && kb == o.kb; }
};

struct PhysicsWorld::Event {
  enum Kind { Enter, Stay, Exit } kind;
  Pair pair;
};

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()) {
  for (auto& m : matrix_) m = 0xFFFFFFFFu;
  btDiscreteDynamicsWorld& w = bt_->world;
  w.setGravity(bt::V(gravity_));
  w.getSolverInfo().m_numIterations = 6;
  // Statics never move by themselves; we refresh the boxes of what we move.
  w.setForceUpdateAllAabbs(false);
  w.getPairCache()->setOverlapFilterCallback(&bt_->filter);
  gContactAddedCallback = &CombineMaterials;
}

PhysicsWorld::~PhysicsWorld() {
  btDiscreteDynamicsWorld& w = bt_->world;
  for (Rigidbody* b : bodies_)
    if (b->inWorld_) {
      w.removeRigidBody(b->body_.get());
      b->inWorld_ = false;
    }
  for (Collider* c : standalone_)
    if (c->inWorld_) {
      w.removeCollisionObject(c->object_.get());
      c->inWorld_ = false;
    }
  for (Collider* c : allColliders_) {
    c->world_ = nullptr;
    c->body_ = nullptr;
    c->pending_ = false;
  }
  for (Rigidbody* b : allBodies_) {
    b->world_ = nullptr;
    b->pending_ = false;
    b->colliders_.clear();
    b->triggers_.clear();
  }
  for (WheelCollider* wh : wheels_) {
    wh->world_ = nullptr;
    wh->body_ = nullptr;
  }
}

PhysicsWorld* PhysicsWorld::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<PhysicsWorld>() : nullptr;
}

btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() {
  Flush();
  return &bt_->world;
}

int PhysicsWorld::bulletObjectCount() const { return bt_->world.getNumCollisionObjects(); }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  bt_->world.setGravity(bt::V(g));
  for (Rigidbody* b : bodies_)
    if (b->useGravity_ && !b->isKinematic_) {
      b->body_->setGravity(bt::V(g));
      b->body_->activate(true);
    }
}

// ---- layers ----

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32);
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  uint32_t before = matrix_[a];
  if (ignore) {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  } else {
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  }
  if (matrix_[a] != before) matrixDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (matrix_[a] & (1u << b)) == 0;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
  return layer >= 0 && layer < 32 ? matrix_[layer] : 0u;
}

void PhysicsWorld::RefreshFilter(btCollisionObject* o, int layer) {
  // Re-inserting the proxy is the one way Bullet forgets pairs the new filter forbids.
  int group = static_cast<int>(1u << layer);
  int mask = static_cast<int>(matrix_[layer]);
  btDiscreteDynamicsWorld& w = bt_->world;
  if (btRigidBody* rb = btRigidBody::upcast(o)) {
    w.removeRigidBody(rb);
    w.addRigidBody(rb, group, mask);
  } else {
    w.removeCollisionObject(o);
    w.addCollisionObject(o, group, mask);
  }
}

void PhysicsWorld::ApplyLayerMatrix() {
  matrixDirty_ = false;
  for (Rigidbody* b : bodies_) RefreshFilter(b->body_.get(), b->gameObject()->layer());
  for (Collider* c : standalone_) RefreshFilter(c->object_.get(), c->gameObject()->layer());
}

// ---- membership ----

void PhysicsWorld::ColliderEnabled(Collider* c) {
  if (std::find(allColliders_.begin(), allColliders_.end(), c) == allColliders_.end()) allColliders_.push_back(c);
  if (!c->pending_) {
    c->pending_ = true;
    pendingColliders_.push_back(c);
  }
}

void PhysicsWorld::ColliderDisabled(Collider* c) {
  if (c->pending_) {
    c->pending_ = false;
    pendingColliders_.erase(std::remove(pendingColliders_.begin(), pendingColliders_.end(), c),
                            pendingColliders_.end());
  }
  Detach(c);
  DropPairs(c);
  ++c->epoch_;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  // A new size keeps its contacts (a crouching capsule stays on the floor); a trigger switch does not.
  bool triggerSwitch = c->joinedTrigger_ != c->isTrigger_;
  Detach(c);
  if (triggerSwitch) DropPairs(c);
  if (!c->pending_) {
    c->pending_ = true;
    pendingColliders_.push_back(c);
  }
}

void PhysicsWorld::ComponentDestroyed(Collider* c) {
  ColliderDisabled(c);
  allColliders_.erase(std::remove(allColliders_.begin(), allColliders_.end(), c), allColliders_.end());
  c->world_ = nullptr;
}

void PhysicsWorld::BodyEnabled(Rigidbody* b) {
  if (std::find(allBodies_.begin(), allBodies_.end(), b) == allBodies_.end()) allBodies_.push_back(b);
  if (!b->pending_) {
    b->pending_ = true;
    pendingBodies_.push_back(b);
  }
  // Colliders below may belong to something else now (static, or a body further up).
  for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>())
    if (c->world_ == this && c->isActiveAndEnabled()) ColliderChanged(c);
}

void PhysicsWorld::BodyDisabled(Rigidbody* b) {
  if (b->pending_) {
    b->pending_ = false;
    pendingBodies_.erase(std::remove(pendingBodies_.begin(), pendingBodies_.end(), b), pendingBodies_.end());
  }
  std::vector<Collider*> cs = b->colliders_;
  cs.insert(cs.end(), b->triggers_.begin(), b->triggers_.end());
  RemoveBody(b);
  for (Collider* c : cs) {
    Detach(c);
    DropPairs(c);
    // Still live colliders fall back to a body further up, or become static.
    if (c->isActiveAndEnabled() && !c->pending_) {
      c->pending_ = true;
      pendingColliders_.push_back(c);
    }
  }
  b->vel_ = glm::vec3(0.0f);
  b->angVel_ = glm::vec3(0.0f);
  b->hasMovePos_ = b->hasMoveRot_ = false;
}

void PhysicsWorld::BodyChanged(Rigidbody* b) {
  if (!b->pending_) {
    b->pending_ = true;
    pendingBodies_.push_back(b);
  }
}

void PhysicsWorld::ComponentDestroyed(Rigidbody* b) {
  BodyDisabled(b);
  allBodies_.erase(std::remove(allBodies_.begin(), allBodies_.end(), b), allBodies_.end());
  b->world_ = nullptr;
}

void PhysicsWorld::WheelEnabled(WheelCollider* w) {
  auto it = std::lower_bound(wheels_.begin(), wheels_.end(), w,
                             [](const WheelCollider* x, const WheelCollider* y) { return x->serial() < y->serial(); });
  if (it == wheels_.end() || *it != w) wheels_.insert(it, w);
}

void PhysicsWorld::WheelDisabled(WheelCollider* w) {
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end());
  w->body_ = nullptr;
}

void PhysicsWorld::DropPairs(const Collider* c) {
  auto gone = [c](const Pair& p) { return p.a == c || p.b == c; };
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), gone), pairs_.end());
}

void PhysicsWorld::Flush() {
  if (pendingColliders_.empty() && pendingBodies_.empty()) return;
  std::vector<Collider*> cols;
  cols.swap(pendingColliders_);
  for (Collider* c : cols) {
    if (!c->pending_) continue;
    c->pending_ = false;
    if (c->isActiveAndEnabled()) Resolve(c);
  }
  // Bodies after colliders: a body's rebuild sees every collider that joined it.
  while (!pendingBodies_.empty()) {
    std::vector<Rigidbody*> bods;
    bods.swap(pendingBodies_);
    for (Rigidbody* b : bods) {
      if (!b->pending_) continue;
      b->pending_ = false;
      if (b->isActiveAndEnabled()) RebuildBody(b);
    }
  }
  if (bodiesUnsorted_) {
    std::stable_sort(bodies_.begin(), bodies_.end(), [](const Rigidbody* x, const Rigidbody* y) {
      return x->depth_ != y->depth_ ? x->depth_ < y->depth_ : x->serial_ < y->serial_;
    });
    bodiesUnsorted_ = false;
  }
}

void PhysicsWorld::BuildShape(Collider* c) {
  glm::vec3 scale = AbsScale(c->transform());
  if (!c->shapeDirty_ && c->shape_ && scale == c->builtScale_) return;
  c->shape_ = c->BuildShape(scale);
  c->builtScale_ = scale;
  c->shapeDirty_ = false;
}

void PhysicsWorld::Resolve(Collider* c) {
  Rigidbody* owner = OwnerBody(c);
  Detach(c);
  BuildShape(c);
  if (!c->shape_) return;  // an empty mesh: nothing to collide with
  c->syncedVersion_ = c->transform()->version();
  c->syncedLayer_ = c->gameObject()->layer();
  c->joinedTrigger_ = c->isTrigger_;
  if (owner) {
    c->body_ = owner;
    auto& list = c->isTrigger_ ? owner->triggers_ : owner->colliders_;
    auto it = std::lower_bound(list.begin(), list.end(), c,
                               [](const Collider* x, const Collider* y) { return x->serial_ < y->serial_; });
    list.insert(it, c);
    if (c->isTrigger_)
      AddStandalone(c);
    else
      BodyChanged(owner);
  } else {
    AddStandalone(c);
  }
}

void PhysicsWorld::Detach(Collider* c) {
  if (c->inWorld_) RemoveStandalone(c);
  if (Rigidbody* b = c->body_) {
    auto drop = [c](std::vector<Collider*>& v) {
      auto it = std::find(v.begin(), v.end(), c);
      if (it == v.end()) return false;
      v.erase(it);
      return true;
    };
    if (drop(b->colliders_) && b->isActiveAndEnabled()) BodyChanged(b);
    drop(b->triggers_);
    c->body_ = nullptr;
  }
  c->childIndex_ = -1;
}

void PhysicsWorld::AddStandalone(Collider* c) {
  if (!c->object_) c->object_ = std::make_unique<btCollisionObject>();
  btCollisionObject* o = c->object_.get();
  o->setCollisionShape(c->shape_.get());
  o->setUserPointer(&c->tag_);
  c->tag_.collider = c;
  c->tag_.body = c->body_;
  c->tag_.trigger = c->isTrigger_;
  int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  const Transform* t = c->transform();
  glm::quat r = t->rotation();
  o->setWorldTransform(bt::T(t->position() + r * (c->LocalCenter() * t->lossyScale()), r));
  o->setInterpolationWorldTransform(o->getWorldTransform());
  int layer = c->gameObject()->layer();
  bt_->world.addCollisionObject(o, static_cast<int>(1u << layer), static_cast<int>(matrix_[layer]));
  // A trigger on a body moves with it and must keep testing; plain statics rest.
  o->forceActivationState(c->body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  bt_->world.updateSingleAabb(o);
  c->inWorld_ = true;
  c->syncedVersion_ = t->version();
  c->syncedLayer_ = layer;
  standalone_.push_back(c);
  if (!c->body_) statics_.push_back({c->gameObject(), c, c->syncedVersion_, layer});
}

void PhysicsWorld::RemoveStandalone(Collider* c) {
  bt_->world.removeCollisionObject(c->object_.get());
  c->inWorld_ = false;
  standalone_.erase(std::remove(standalone_.begin(), standalone_.end(), c), standalone_.end());
  statics_.erase(std::remove_if(statics_.begin(), statics_.end(), [c](const StaticSlot& s) { return s.c == c; }),
                 statics_.end());
  if (c->mobile_) {
    c->mobile_ = false;
    mobile_.erase(std::remove(mobile_.begin(), mobile_.end(), c), mobile_.end());
  }
}

void PhysicsWorld::ApplyBodySettings(Rigidbody* b) {
  btRigidBody* rb = b->body_.get();
  if (!rb) return;
  int flags = rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (b->isKinematic_) {
    rb->setMassProps(0.0f, btVector3(0, 0, 0));
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* s = rb->getCollisionShape();
    if (s && s->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
      s->calculateLocalInertia(b->mass_, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.1f * b->mass_);
    rb->setMassProps(b->mass_, inertia);
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    rb->setCollisionFlags(flags);
    if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
  }
  uint32_t k = b->constraints_;
  rb->setLinearFactor(btVector3((k & kFreezePositionX) ? 0.f : 1.f, (k & kFreezePositionY) ? 0.f : 1.f,
                                (k & kFreezePositionZ) ? 0.f : 1.f));
  rb->setAngularFactor(btVector3((k & kFreezeRotationX) ? 0.f : 1.f, (k & kFreezeRotationY) ? 0.f : 1.f,
                                 (k & kFreezeRotationZ) ? 0.f : 1.f));
  rb->updateInertiaTensor();
  float h = FixedStep();
  rb->setDamping(BulletDamping(b->drag_, h), BulletDamping(b->angularDrag_, h));
  rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
  if (b->useGravity_) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(bt::V(gravity_));
  } else {
    rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(btVector3(0, 0, 0));
  }
  b->settingsDirty_ = false;
  if (!b->isKinematic_) rb->activate(true);
}

void PhysicsWorld::RebuildBody(Rigidbody* b) {
  btDiscreteDynamicsWorld& w = bt_->world;
  const Transform* t = b->transform();
  bool wasIn = b->inWorld_;
  glm::vec3 objPos = t->position();
  glm::quat objRot = t->rotation();
  glm::vec3 v = b->vel_, av = b->angVel_;
  if (wasIn) {
    // Keep the physics pose: an interpolated body's transform shows the drawn pose.
    const btTransform& bt0 = b->body_->getWorldTransform();
    objRot = glm::normalize(bt::Q(bt0.getRotation()));
    objPos = bt::V(bt0.getOrigin()) - objRot * b->comUsed_;
    v = bt::V(b->body_->getLinearVelocity());
    av = bt::V(b->body_->getAngularVelocity());
    w.removeRigidBody(b->body_.get());
    b->inWorld_ = false;
  }

  // Child poses and the centre of mass (volume weighted, unless set).
  std::vector<btTransform> local;
  local.reserve(b->colliders_.size());
  glm::vec3 weighted(0.0f);
  float total = 0.0f;
  for (Collider* c : b->colliders_) {
    BuildShape(c);
    RelativePose(c->transform(), t, c->relPos_, c->relRot_);
    glm::vec3 centre = c->relPos_ + c->relRot_ * (c->LocalCenter() * c->transform()->lossyScale());
    local.push_back(bt::T(centre, c->relRot_));
    btVector3 mn, mx;
    btTransform id;
    id.setIdentity();
    if (c->shape_) c->shape_->getAabb(id, mn, mx);
    btVector3 e = mx - mn;
    float vol = c->shape_ ? std::max(1e-6f, e.x() * e.y() * e.z()) : 0.0f;
    weighted += centre * vol;
    total += vol;
    c->syncedVersion_ = c->transform()->version();
  }
  glm::vec3 com = b->comSet_ ? b->com_ : (total > 0.0f ? weighted / total : glm::vec3(0.0f));
  b->comUsed_ = com;

  // One collider at the centre of mass is used as it is; anything else goes in a compound.
  btCollisionShape* shape = nullptr;
  std::unique_ptr<btCompoundShape> oldCompound = std::move(b->compound_);
  bool direct = b->colliders_.size() == 1 && b->colliders_[0]->shape_ &&
                glm::length(bt::V(local[0].getOrigin()) - com) < 1e-6f &&
                std::fabs(std::fabs(b->colliders_[0]->relRot_.w) - 1.0f) < 1e-7f;
  if (b->colliders_.empty()) {
    if (!b->empty_) b->empty_ = std::make_unique<btEmptyShape>();
    shape = b->empty_.get();
  } else if (direct) {
    shape = b->colliders_[0]->shape_.get();
    b->colliders_[0]->childIndex_ = 0;
  } else {
    b->compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(b->colliders_.size()));
    btTransform shift;
    shift.setIdentity();
    shift.setOrigin(-bt::V(com));
    for (size_t i = 0; i < b->colliders_.size(); ++i) {
      Collider* c = b->colliders_[i];
      c->childIndex_ = static_cast<int>(i);
      // Keep indices aligned with colliders_ even for an unusable shape.
      btCollisionShape* cs = c->shape_ ? c->shape_.get() : (b->empty_ ? b->empty_.get() : nullptr);
      if (!cs) {
        b->empty_ = std::make_unique<btEmptyShape>();
        cs = b->empty_.get();
      }
      b->compound_->addChildShape(shift * local[i], cs);
    }
    shape = b->compound_.get();
  }

  if (!b->body_) {
    btRigidBody::btRigidBodyConstructionInfo info(b->mass_, nullptr, shape, btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    b->body_ = std::make_unique<btRigidBody>(info);
    b->body_->setUserPointer(&b->tag_);
  } else {
    b->body_->setCollisionShape(shape);
  }
  oldCompound.reset();
  b->tag_.body = b;

  btTransform pose = bt::T(objPos + objRot * com, objRot);
  b->body_->setWorldTransform(pose);
  b->body_->setInterpolationWorldTransform(pose);
  ApplyBodySettings(b);
  if (b->isKinematic_) {
    b->body_->setLinearVelocity(btVector3(0, 0, 0));
    b->body_->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    b->body_->setLinearVelocity(bt::V(v) * b->body_->getLinearFactor());
    b->body_->setAngularVelocity(bt::V(av) * b->body_->getAngularFactor());
  }
  b->body_->setInterpolationLinearVelocity(b->body_->getLinearVelocity());
  b->body_->setInterpolationAngularVelocity(b->body_->getAngularVelocity());
  b->body_->clearForces();
  int layer = b->gameObject()->layer();
  w.addRigidBody(b->body_.get(), static_cast<int>(1u << layer), static_cast<int>(matrix_[layer]));
  b->syncedLayer_ = layer;
  b->inWorld_ = true;
  if (!wasIn) {
    b->syncedVersion_ = t->version();
    b->prevPos_ = b->curPos_ = b->drawnPos_ = objPos;
    b->prevRot_ = b->curRot_ = b->drawnRot_ = objRot;
    b->depth_ = Depth(t);
    bodies_.push_back(b);
    bodiesUnsorted_ = true;
  }
  w.updateSingleAabb(b->body_.get());
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
  if (!b->inWorld_) return;
  b->vel_ = bt::V(b->body_->getLinearVelocity());
  b->angVel_ = bt::V(b->body_->getAngularVelocity());
  bt_->world.removeRigidBody(b->body_.get());
  b->inWorld_ = false;
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
  for (WheelCollider* wh : wheels_)
    if (wh->body_ == b) wh->body_ = nullptr;
}

// ---- transforms in and out ----

void PhysicsWorld::SyncTransforms() {
  Flush();
  if (matrixDirty_) ApplyLayerMatrix();
  SyncPoses();
}

void PhysicsWorld::SyncPoses() {
  for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(bodies_[i]);
  // Statics: moved, re-layered or now under a body. Index loop: a collider may leave the list.
  for (size_t i = 0; i < statics_.size();) {
    if (i + 16 < statics_.size()) __builtin_prefetch(statics_[i + 16].obj);
    const StaticSlot& slot = statics_[i];
    if (slot.obj->transform()->version() == slot.version && slot.obj->layer() == slot.layer) {
      ++i;
      continue;
    }
    Collider* c = slot.c;
    size_t before = statics_.size();
    SyncStandalone(c);
    if (statics_.size() == before) {
      statics_[i].version = c->syncedVersion_;
      statics_[i].layer = c->syncedLayer_;
      ++i;
    }
  }
  Flush();
}

void PhysicsWorld::SyncBody(Rigidbody* b) {
  btRigidBody* rb = b->body_.get();
  Transform* t = b->transform();
  int layer = b->gameObject()->layer();
  if (layer != b->syncedLayer_) {
    RefreshFilter(rb, layer);
    b->syncedLayer_ = layer;
  }
  if (t->version() != b->syncedVersion_) {
    glm::vec3 p = t->position();
    glm::quat q = t->rotation();
    btTransform pose = bt::T(p + q * b->comUsed_, q);
    rb->setWorldTransform(pose);
    if (!b->isKinematic_) {
      // A teleport: no sweep, velocity kept.
      rb->setInterpolationWorldTransform(pose);
      rb->activate(true);
      b->prevPos_ = b->curPos_ = b->drawnPos_ = p;
      b->prevRot_ = b->curRot_ = b->drawnRot_ = q;
    } else {
      b->curPos_ = b->drawnPos_ = p;
      b->curRot_ = b->drawnRot_ = q;
    }
    bt_->world.updateSingleAabb(rb);
    b->syncedVersion_ = t->version();
  }
  // Child colliders moved on their own (a door, a scaled part): refresh the compound.
  for (Collider* c : b->colliders_) {
    const Transform* ct = c->transform();
    if (ct == t || ct->version() == c->syncedVersion_) continue;
    c->syncedVersion_ = ct->version();
    glm::vec3 p;
    glm::quat q;
    RelativePose(ct, t, p, q);
    if (glm::length(p - c->relPos_) > 1e-5f || std::fabs(glm::dot(q, c->relRot_)) < 1.0f - 1e-6f ||
        AbsScale(ct) != c->builtScale_)
      BodyChanged(b);
  }
  for (Collider* c : b->triggers_) {
    const Transform* ct = c->transform();
    if (ct->version() == c->syncedVersion_) continue;
    if (AbsScale(ct) != c->builtScale_) {
      ColliderChanged(c);
      continue;
    }
    glm::quat r = ct->rotation();
    c->object_->setWorldTransform(bt::T(ct->position() + r * (c->LocalCenter() * ct->lossyScale()), r));
    bt_->world.updateSingleAabb(c->object_.get());
    c->syncedVersion_ = ct->version();
  }
}

void PhysicsWorld::SyncStandalone(Collider* c) {
  const Transform* t = c->transform();
  int layer = c->gameObject()->layer();
  if (layer != c->syncedLayer_) {
    RefreshFilter(c->object_.get(), layer);
    c->syncedLayer_ = layer;
  }
  if (t->version() == c->syncedVersion_) return;
  if (!c->mobile_) {
    c->mobile_ = true;
    mobile_.push_back(c);
  }
  // Moved: maybe under a body now, maybe rescaled.
  if (OwnerBody(c) || AbsScale(t) != c->builtScale_) {
    ColliderChanged(c);
    return;
  }
  glm::quat r = t->rotation();
  c->object_->setWorldTransform(bt::T(t->position() + r * (c->LocalCenter() * t->lossyScale()), r));
  bt_->world.updateSingleAabb(c->object_.get());
  c->syncedVersion_ = t->version();
}

void PhysicsWorld::UpdateFollowers(Rigidbody* b) {
  for (Collider* c : b->triggers_) {
    const Transform* ct = c->transform();
    glm::quat r = ct->rotation();
    c->object_->setWorldTransform(bt::T(ct->position() + r * (c->LocalCenter() * ct->lossyScale()), r));
    bt_->world.updateSingleAabb(c->object_.get());
    c->syncedVersion_ = ct->version();
  }
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody* b : bodies_) {
    btRigidBody* rb = b->body_.get();
    if (b->isKinematic_) continue;
    if (!rb->isActive()) {
      b->prevPos_ = b->curPos_;
      b->prevRot_ = b->curRot_;
      continue;
    }
    btVector3 w = rb->getAngularVelocity();
    float wl = w.length();
    if (wl > b->maxAngularVelocity_) rb->setAngularVelocity(w * (b->maxAngularVelocity_ / wl));
    const btTransform& pose = rb->getWorldTransform();
    glm::quat q = glm::normalize(bt::Q(pose.getRotation()));
    glm::vec3 p = bt::V(pose.getOrigin()) - q * b->comUsed_;
    b->prevPos_ = b->curPos_;
    b->prevRot_ = b->curRot_;
    b->curPos_ = b->drawnPos_ = p;
    b->curRot_ = b->drawnRot_ = q;
    Transform* t = b->transform();
    t->SetPositionAndRotation(p, q);
    b->syncedVersion_ = t->version();
    for (Collider* c : b->colliders_) c->syncedVersion_ = c->transform()->version();
    UpdateFollowers(b);
  }
}

void PhysicsWorld::WriteDrawnPoses(float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  for (Rigidbody* b : bodies_) {
    if (b->isKinematic_ || b->interpolation_ != RigidbodyInterpolation::Interpolate) continue;
    glm::vec3 p = glm::mix(b->prevPos_, b->curPos_, alpha);
    glm::quat q = glm::normalize(glm::slerp(b->prevRot_, b->curRot_, alpha));
    b->drawnPos_ = p;
    b->drawnRot_ = q;
    Transform* t = b->transform();
    if (t->version() != b->syncedVersion_) continue;  // the game moved it: its write wins
    t->SetPositionAndRotation(p, q);
    b->syncedVersion_ = t->version();
    for (Collider* c : b->colliders_) c->syncedVersion_ = c->transform()->version();
    for (Collider* c : b->triggers_) c->syncedVersion_ = c->transform()->version();
  }
}

// ---- the step ----

void PhysicsWorld::Interpolate(float alpha) {
  // Also in a frame without a physics step: the drawn pose still moves on.
  if (!bodies_.empty()) WriteDrawnPoses(alpha);
}

void PhysicsWorld::PhysicsStep(float step) {
  if (step <= 0.0f) return;
  stepping_ = true;
  Flush();
  if (matrixDirty_) ApplyLayerMatrix();
  SyncPoses();

  // Moves requested since the last step.
  for (Rigidbody* b : bodies_) {
    if (!b->hasMovePos_ && !b->hasMoveRot_) continue;
    btRigidBody* rb = b->body_.get();
    const btTransform& cur = rb->getWorldTransform();
    glm::quat q = b->hasMoveRot_ ? b->moveRot_ : glm::normalize(bt::Q(cur.getRotation()));
    glm::vec3 p = b->hasMovePos_ ? b->movePos_ : bt::V(cur.getOrigin()) - glm::normalize(bt::Q(cur.getRotation())) * b->comUsed_;
    btTransform pose = bt::T(p + q * b->comUsed_, q);
    rb->setWorldTransform(pose);
    if (!b->isKinematic_) {
      rb->setInterpolationWorldTransform(pose);
      rb->activate(true);
    }
    bt_->world.updateSingleAabb(rb);
    b->hasMovePos_ = b->hasMoveRot_ = false;
  }

  // Wheels push their bodies for this step.
  for (size_t i = 0; i < wheels_.size(); ++i) {
    WheelCollider* wh = wheels_[i];
    if (!wh->body_ || !wh->body_->inWorld_) {
      Rigidbody* nb = OwnerBody(wh);
      wh->body_ = nb && nb->inWorld_ ? nb : nullptr;
    }
  }
  for (WheelCollider* wh : wheels_)
    if (wh->body_) wh->body_->wheelCount_ = 0;
  for (WheelCollider* wh : wheels_)
    if (wh->body_) ++wh->body_->wheelCount_;
  for (WheelCollider* wh : wheels_) wh->Simulate(step, wh->body_ ? wh->body_->wheelCount_ : 0);

  for (Rigidbody* b : bodies_) b->preStepVel_ = bt::V(b->body_->getLinearVelocity());

  bt_->world.stepSimulation(step, 0, step);
  ++steps_;
  WriteBack();
  CollectContacts();
  stepping_ = false;
  Dispatch();
}

// ---- contacts ----

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
  return ResolveCollider(o, childIndex);
}

void PhysicsWorld::CollectContacts() {
  scratch_.clear();
  btDispatcher& d = bt_->dispatcher;
  int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!TagOf(o0) || !TagOf(o1)) continue;
    int first = -1;
    for (int j = 0; j < np; ++j)
      if (m->getContactPoint(j).getDistance() < contactOffset) {
        first = j;
        break;
      }
    if (first < 0) continue;
    const btManifoldPoint& fp = m->getContactPoint(first);
    Collider* c0 = ResolveCollider(o0, fp.m_index0);
    Collider* c1 = ResolveCollider(o1, fp.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    Pair p;
    bool swap = c1->serial_ < c0->serial_;
    p.a = swap ? c1 : c0;
    p.b = swap ? c0 : c1;
    p.ka = p.a->serial_;
    p.kb = p.b->serial_;
    p.trigger = c0->isTrigger_ || c1->isTrigger_;
    p.quiet = !o0->isActive() && !o1->isActive();
    for (int j = 0; j < np && p.count < 4; ++j) {
      const btManifoldPoint& mp = m->getContactPoint(j);
      if (mp.getDistance() >= contactOffset) continue;
      // Bullet's normal points from body1 to body0.
      glm::vec3 nrm = bt::V(mp.m_normalWorldOnB);
      if (swap) nrm = -nrm;
      ContactPoint& cp = p.points[p.count++];
      cp.point = (bt::V(mp.getPositionWorldOnA()) + bt::V(mp.getPositionWorldOnB())) * 0.5f;
      cp.normal = nrm;
      cp.separation = mp.getDistance();
      p.impulse += nrm * mp.getAppliedImpulse();
    }
    scratch_.push_back(p);
  }
  std::sort(scratch_.begin(), scratch_.end());
  // One entry per collider pair.
  size_t w = 0;
  for (size_t r = 0; r < scratch_.size(); ++r) {
    if (w > 0 && scratch_[w - 1].SameKey(scratch_[r])) {
      Pair& dst = scratch_[w - 1];
      for (int j = 0; j < scratch_[r].count && dst.count < 4; ++j) dst.points[dst.count++] = scratch_[r].points[j];
      dst.impulse += scratch_[r].impulse;
      dst.quiet = dst.quiet && scratch_[r].quiet;
      continue;
    }
    scratch_[w++] = scratch_[r];
  }
  scratch_.resize(w);

  events_.clear();
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < scratch_.size()) {
    if (j == scratch_.size() || (i < pairs_.size() && pairs_[i] < scratch_[j])) {
      events_.push_back({Event::Exit, pairs_[i++]});
    } else if (i == pairs_.size() || scratch_[j] < pairs_[i]) {
      events_.push_back({Event::Enter, scratch_[j++]});
    } else {
      if (!scratch_[j].trigger && !scratch_[j].quiet) events_.push_back({Event::Stay, scratch_[j]});
      ++i;
      ++j;
    }
  }
  pairs_.swap(scratch_);
}

namespace {
// The objects that hear about a collider's contacts: its own, and its body's when that differs.
template <class F>
void ForReceivers(Collider* c, uint32_t hook, std::vector<Component*>& scratch, F&& call) {
  SceneObject* own = c->gameObject();
  Rigidbody* rb = c->attachedRigidbody();
  SceneObject* bodyObj = rb ? rb->gameObject() : nullptr;
  for (SceneObject* o : {own, bodyObj == own ? nullptr : bodyObj}) {
    if (!o || o->destroyed()) continue;
    scratch.clear();
    for (auto& comp : o->components())
      if (comp->hookBits() & hook) scratch.push_back(comp.get());
    for (Component* comp : scratch)
      if (comp->PrepareForHook()) call(comp);
  }
}
}  // namespace

void PhysicsWorld::Dispatch() {
  if (events_.empty()) return;
  std::vector<Event> events;
  events.swap(events_);
  std::vector<Component*> scratch;
  Collision col;
  for (Event& e : events) {
    Pair& p = e.pair;
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? p.a : p.b;
      Collider* other = side == 0 ? p.b : p.a;
      if (p.trigger) {
        ForReceivers(self, kHookTrigger, scratch, [&](Component* comp) {
          if (e.kind == Event::Enter)
            comp->OnTriggerEnter(other);
          else if (e.kind == Event::Exit)
            comp->OnTriggerExit(other);
        });
        continue;
      }
      Rigidbody* selfBody = self->body_;
      Rigidbody* otherBody = other->body_;
      col.collider = other;
      col.rigidbody = otherBody;
      col.gameObject = other->gameObject();
      glm::vec3 vs = selfBody ? selfBody->preStepVel_ : glm::vec3(0.0f);
      glm::vec3 vo = otherBody ? otherBody->preStepVel_ : glm::vec3(0.0f);
      col.relativeVelocity = vo - vs;
      float sign = side == 0 ? 1.0f : -1.0f;
      col.impulse = p.impulse * sign;
      col.contacts.clear();
      if (e.kind != Event::Exit)
        for (int k = 0; k < p.count; ++k) {
          ContactPoint cp = p.points[k];
          cp.normal *= sign;
          col.contacts.push_back(cp);
        }
      ForReceivers(self, kHookCollision, scratch, [&](Component* comp) {
        if (e.kind == Event::Enter)
          comp->OnCollisionEnter(col);
        else if (e.kind == Event::Stay)
          comp->OnCollisionStay(col);
        else
          comp->OnCollisionExit(col);
      });
    }
  }
}

// ---- queries ----

void PhysicsWorld::QueryPrologue() {
  Flush();
  if (matrixDirty_) ApplyLayerMatrix();
  if (!autoSyncTransforms || stepping_) return;
  // Bodies and statics that have moved before; the rest of the city is checked each step.
  for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(bodies_[i]);
  for (size_t i = 0; i < mobile_.size();) {
    Collider* c = mobile_[i];
    size_t before = mobile_.size();
    SyncStandalone(c);
    if (mobile_.size() == before) ++i;
  }
  Flush();
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction q) const {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

bool PhysicsWorld::Accepts(const Collider* c, uint32_t mask, bool triggers) const {
  if (!c || !c->isActiveAndEnabled()) return false;
  if (c->isTrigger_ && !triggers) return false;
  return (mask & (1u << c->gameObject()->layer())) != 0;
}

float PhysicsWorld::ClipLength(const glm::vec3& origin, float maxDistance) const {
  btVector3 mn, mx;
  bt_->broadphase.getBroadphaseAabb(mn, mx);
  glm::vec3 a = bt::V(mn), b = bt::V(mx);
  glm::vec3 far = glm::max(glm::abs(a - origin), glm::abs(b - origin));
  float reach = glm::length(far) + 1.0f;
  if (!(maxDistance < reach)) return reach;  // also catches infinity and NaN
  return std::max(0.0f, maxDistance);
}

void PhysicsWorld::FillHit(RaycastHit* hit, Collider* c, const glm::vec3& point, const glm::vec3& normal,
                           float distance, int triangle) {
  if (!hit) return;
  hit->point = point;
  hit->normal = normal;
  hit->distance = distance;
  hit->collider = c;
  hit->rigidbody = c->body_;
  hit->triangleIndex = triangle;
}

namespace {
// Shape and pose of a collider as Bullet has it.
bool ColliderShape(const Collider* c, const btCollisionObject* o, int child, const btCollisionShape*& shape,
                   btTransform& pose) {
  if (!o) return false;
  pose = o->getWorldTransform();
  shape = o->getCollisionShape();
  if (shape && shape->isCompound() && child >= 0) {
    auto* cs = static_cast<const btCompoundShape*>(shape);
    if (child >= cs->getNumChildShapes()) return false;
    pose = pose * cs->getChildTransform(child);
    shape = cs->getChildShape(child);
  }
  (void)c;
  return shape != nullptr;
}

}  // namespace

namespace {
// Ray candidates: our objects, minus a single primitive the ray starts in.
bool WorthTesting(btBroadphaseProxy* p, const btVector3& from) {
  auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
  if (!TagOf(o)) return false;
  const btCollisionShape* s = o->getCollisionShape();
  return !(s && s->isConvex() && ShapeContainsPoint(s, o->getWorldTransform(), from));
}
}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction q) {
  QueryPrologue();
  float len = glm::length(direction);
  if (!(len > 1e-12f)) return false;
  glm::vec3 dir = direction / len;
  float dist = ClipLength(origin, maxDistance);
  if (dist <= 0.0f) return false;
  struct Cb : btCollisionWorld::ClosestRayResultCallback {
    PhysicsWorld* world;
    uint32_t mask;
    bool triggers;
    Collider* best = nullptr;
    int triangle = -1;
    Cb(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return WorthTesting(p, m_rayFromWorld); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = ResolveCollider(r.m_collisionObject, idx);
      if (!world->Accepts(c, mask, triggers)) return m_closestHitFraction;
      const btCollisionShape* s;
      btTransform pose;
      if (ColliderShape(c, r.m_collisionObject, TagOf(r.m_collisionObject)->collider ? -1 : idx, s, pose) &&
          ShapeContainsPoint(s, pose, m_rayFromWorld))
        return m_closestHitFraction;  // starts inside: not a hit
      best = c;
      triangle = TagOf(r.m_collisionObject)->collider ? idx : -1;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  btVector3 from = bt::V(origin), to = bt::V(origin + dir * dist);
  Cb cb(from, to);
  cb.world = this;
  cb.mask = layerMask;
  cb.triggers = HitsTriggers(q);
  if (!queriesHitBackfaces) cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  bt_->world.rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.best) return false;
  FillHit(hit, cb.best, bt::V(cb.m_hitPointWorld), glm::normalize(bt::V(cb.m_hitNormalWorld)),
          cb.m_closestHitFraction * dist, cb.triangle);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, uint32_t layerMask, QueryTriggerInteraction q) {
  QueryPrologue();
  std::vector<RaycastHit> out;
  float len = glm::length(direction);
  if (!(len > 1e-12f)) return out;
  glm::vec3 dir = direction / len;
  float dist = ClipLength(origin, maxDistance);
  if (dist <= 0.0f) return out;
  struct Found {
    Collider* c;
    glm::vec3 p, n;
    float f;
    int tri;
  };
  struct Cb : btCollisionWorld::RayResultCallback {
    PhysicsWorld* world;
    uint32_t mask;
    bool triggers;
    btVector3 from;
    std::vector<Found> found;
    btVector3 to;
    bool needsCollision(btBroadphaseProxy* p) const override { return WorthTesting(p, from); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = ResolveCollider(r.m_collisionObject, idx);
      if (!world->Accepts(c, mask, triggers)) return 1.0f;
      bool standalone = TagOf(r.m_collisionObject)->collider != nullptr;
      const btCollisionShape* s;
      btTransform pose;
      if (ColliderShape(c, r.m_collisionObject, standalone ? -1 : idx, s, pose) && ShapeContainsPoint(s, pose, from))
        return 1.0f;
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      btVector3 p = from.lerp(to, r.m_hitFraction);
      found.push_back({c, bt::V(p), glm::normalize(bt::V(n)), r.m_hitFraction, standalone ? idx : -1});
      m_collisionObject = r.m_collisionObject;
      return 1.0f;
    }
  };
  Cb cb;
  cb.world = this;
  cb.mask = layerMask;
  cb.triggers = HitsTriggers(q);
  cb.from = bt::V(origin);
  cb.to = bt::V(origin + dir * dist);
  if (!queriesHitBackfaces) cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  bt_->world.rayTest(cb.from, cb.to, cb);
  // Nearest first; one hit per collider (a mesh reports each triangle).
  std::sort(cb.found.begin(), cb.found.end(), [](const Found& x, const Found& y) {
    return x.f != y.f ? x.f < y.f : x.c->serial() < y.c->serial();
  });
  std::vector<const Collider*> seen;
  for (const Found& f : cb.found) {
    if (std::find(seen.begin(), seen.end(), f.c) != seen.end()) continue;
    seen.push_back(f.c);
    RaycastHit h;
    FillHit(&h, f.c, f.p, f.n, f.f * dist, f.tri);
    out.push_back(std::move(h));
  }
  return out;
}

bool PhysicsWorld::ConvexCast(const btCollisionShape& shape, const glm::vec3& from, const glm::quat& rot,
                              const glm::vec3& direction, float maxDistance, uint32_t mask,
                              QueryTriggerInteraction q, RaycastHit* hit) {
  QueryPrologue();
  float len = glm::length(direction);
  if (!(len > 1e-12f)) return false;
  glm::vec3 dir = direction / len;
  float dist = ClipLength(from, maxDistance);
  if (dist <= 0.0f) return false;
  btTransform t0 = bt::T(from, rot), t1 = bt::T(from + dir * dist, rot);
  struct Cb : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld* world;
    uint32_t mask;
    bool triggers;
    const btCollisionShape* query;
    btTransform start;
    std::vector<const Collider*> inside;
    Collider* best = nullptr;
    glm::vec3 point{0.0f}, normal{0.0f};
    int triangle = -1;
    // A single shape the cast starts in is never reported: skip it before Bullet sweeps it (a
    // sweep from inside costs a penetration solve).
    bool needsCollision(btBroadphaseProxy* p) const override {
      auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
      if (!TagOf(o)) return false;
      const btCollisionShape* s = o->getCollisionShape();
      if (s && s->isConvex() && ShapeOverlaps(*query, start, s, o->getWorldTransform())) return false;
      return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      bool standalone = TagOf(r.m_hitCollisionObject)->collider != nullptr;
      int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = ResolveCollider(r.m_hitCollisionObject, idx);
      if (!world->Accepts(c, mask, triggers)) return m_closestHitFraction;
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      if (std::find(inside.begin(), inside.end(), c) != inside.end()) return m_closestHitFraction;
      const btCollisionShape* s;
      btTransform pose;
      if (ColliderShape(c, r.m_hitCollisionObject, standalone ? -1 : idx, s, pose) &&
          ShapeOverlaps(*query, start, s, pose)) {
        inside.push_back(c);  // started inside or touching: never reported
        return m_closestHitFraction;
      }
      m_closestHitFraction = r.m_hitFraction;
      best = c;
      point = bt::V(r.m_hitPointLocal);
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      normal = glm::normalize(bt::V(n));
      triangle = standalone ? idx : -1;
      return r.m_hitFraction;
    }
  };
  Cb cb;
  cb.world = this;
  cb.mask = mask;
  cb.triggers = HitsTriggers(q);
  cb.query = &shape;
  cb.start = t0;
  bt_->world.convexSweepTest(static_cast<const btConvexShape*>(&shape), t0, t1, cb, 0.0f);
  if (!cb.best) return false;
  FillHit(hit, cb.best, cb.point, cb.normal, cb.m_closestHitFraction * dist, cb.triangle);
  return true;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                              float maxDistance, uint32_t layerMask, QueryTriggerInteraction q) {
  btSphereShape s(std::max(1e-4f, radius));
  return ConvexCast(s, origin, glm::quat(1, 0, 0, 0), direction, maxDistance, layerMask, q, hit);
}

bool PhysicsWorld::BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction,
                           RaycastHit* hit, const glm::quat& orientation, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction q) {
  btBoxShape s(bt::V(glm::max(glm::abs(halfExtents), glm::vec3(1e-4f))));
  return ConvexCast(s, center, glm::normalize(orientation), direction, maxDistance, layerMask, q, hit);
}

std::vector<Collider*> PhysicsWorld::Overlap(const btCollisionShape& shape, const glm::vec3& center,
                                             const glm::quat& rot, uint32_t mask, QueryTriggerInteraction q) {
  QueryPrologue();
  btTransform pose = bt::T(center, rot);
  btVector3 mn, mx;
  shape.getAabb(pose, mn, mx);
  struct Cb : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* p) override {
      objects.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
      return true;
    }
  } cb;
  bt_->broadphase.aabbTest(mn, mx, cb);
  bool triggers = HitsTriggers(q);
  std::vector<Collider*> out;
  for (btCollisionObject* o : cb.objects) {
    const BulletTag* tag = TagOf(o);
    if (!tag) continue;
    if (tag->collider) {
      Collider* c = tag->collider;
      if (Accepts(c, mask, triggers) && ShapeOverlaps(shape, pose, o->getCollisionShape(), o->getWorldTransform()))
        out.push_back(c);
      continue;
    }
    if (!tag->body) continue;
    const auto& cs = tag->body->colliders();
    bool compound = o->getCollisionShape()->isCompound();
    for (size_t i = 0; i < cs.size(); ++i) {
      Collider* c = cs[i];
      if (!Accepts(c, mask, triggers)) continue;
      const btCollisionShape* s;
      btTransform sp;
      if (ColliderShape(c, o, compound ? static_cast<int>(i) : -1, s, sp) && ShapeOverlaps(shape, pose, s, sp))
        out.push_back(c);
    }
  }
  std::sort(out.begin(), out.end(), [](const Collider* x, const Collider* y) { return x->serial() < y->serial(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction q) {
  btSphereShape s(std::max(1e-4f, radius));
  return Overlap(s, center, glm::quat(1, 0, 0, 0), layerMask, q);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& orientation, uint32_t layerMask,
                                                QueryTriggerInteraction q) {
  btBoxShape s(bt::V(glm::max(glm::abs(halfExtents), glm::vec3(1e-4f))));
  return Overlap(s, center, glm::normalize(orientation), layerMask, q);
}

}  // namespace engine
