#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

// Queries: rays, casts and overlaps with layer masks, triggers and the start-inside rule.
namespace engine {

using physics_detail::ResolveCollider;
using physics_detail::SweepCandidate;
using physics_detail::TagOf;

namespace {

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
      // The nearest point of the capsule's axis segment.
      btVector3 q(0, 0, 0);
      q[up] = std::clamp(l[up], -hh, hh);
      return (l - q).length() <= c->getRadius();
    }
    default: return false;
  }
}

}  // namespace

// ---- queries ----

void PhysicsWorld::QueryPrologue() {
  Flush();
  if (matrixDirty_) ApplyLayerMatrix();
  // Only what was written since the last step or query: a probe costs the same with 1 body or 200.
  if (!autoSyncTransforms || stepping_ || moved_.empty()) return;
  SyncMoved();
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

// The one collider a Bullet object stands for: a collider's own object, or a body made of one
// collider. Null for compounds (merged statics, bodies of several colliders), whose children are
// told apart only once Bullet reports which one it hit.
Collider* SingleCollider(const btCollisionObject* o, const BulletTag* t) {
  if (t->collider) return t->collider;
  if (!t->body || o->getCollisionShape()->isCompound()) return nullptr;
  const auto& cs = t->body->colliders();
  return cs.size() == 1 ? cs[0] : nullptr;
}

// Merged statics share one layer: the proxy's group is its bit.
bool ChunkInMask(const btBroadphaseProxy* p, uint32_t mask) {
  return (static_cast<uint32_t>(p->m_collisionFilterGroup) & mask) != 0;
}

}  // namespace

// Candidates of a query, cheapest test first: ours at all, then the layer mask and the trigger
// switch, and only then the shape test that a query never reports what it starts in. Whatever
// passes here is not tested again when Bullet reports the hit.
PhysicsWorld::Candidate PhysicsWorld::Screen(const btBroadphaseProxy* p, uint32_t mask, bool triggers) const {
  const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  const BulletTag* t = TagOf(o);
  if (!t) return Candidate::Skip;
  if (Collider* c = SingleCollider(o, t)) return Accepts(c, mask, triggers) ? Candidate::Single : Candidate::Skip;
  if (t->parts) return ChunkInMask(p, mask) ? Candidate::Compound : Candidate::Skip;
  return Candidate::Compound;  // a body's colliders may each have their own layer
}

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
    bool needsCollision(btBroadphaseProxy* p) const override {
      Candidate k = world->Screen(p, mask, triggers);
      if (k != Candidate::Single) return k == Candidate::Compound;
      const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
      const btCollisionShape* s = o->getCollisionShape();
      return !(s->isConvex() && ShapeContainsPoint(s, o->getWorldTransform(), m_rayFromWorld));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = ResolveCollider(r.m_collisionObject, idx);
      if (!SingleCollider(r.m_collisionObject, TagOf(r.m_collisionObject))) {
        // A compound's child: its own layer, and whether the ray starts in it.
        if (!world->Accepts(c, mask, triggers)) return m_closestHitFraction;
        const btCollisionShape* s;
        btTransform pose;
        if (ColliderShape(c, r.m_collisionObject, idx, s, pose) && ShapeContainsPoint(s, pose, m_rayFromWorld))
          return m_closestHitFraction;
      }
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
    bool needsCollision(btBroadphaseProxy* p) const override {
      Candidate k = world->Screen(p, mask, triggers);
      if (k != Candidate::Single) return k == Candidate::Compound;
      const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
      const btCollisionShape* s = o->getCollisionShape();
      return !(s->isConvex() && ShapeContainsPoint(s, o->getWorldTransform(), from));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = ResolveCollider(r.m_collisionObject, idx);
      bool standalone = TagOf(r.m_collisionObject)->collider != nullptr;
      if (!SingleCollider(r.m_collisionObject, TagOf(r.m_collisionObject))) {
        if (!world->Accepts(c, mask, triggers)) return 1.0f;
        const btCollisionShape* s;
        btTransform pose;
        if (ColliderShape(c, r.m_collisionObject, idx, s, pose) && ShapeContainsPoint(s, pose, from)) return 1.0f;
      }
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

namespace {

// Where the sweep's path first meets a candidate's broadphase box grown by the cast shape's box.
// Bullet grows every object's box by its contact threshold, far more than the 0.001 at which its
// time of impact stops, so no hit on the object comes before this.
float SweepEntry(const btVector3& from, const btVector3& delta, const btVector3& mn, const btVector3& mx) {
  float enter = 0.0f, leave = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(delta[i]) < 1e-12f) {
      if (from[i] < mn[i] || from[i] > mx[i]) return std::numeric_limits<float>::infinity();
      continue;
    }
    float a = (mn[i] - from[i]) / delta[i], b = (mx[i] - from[i]) / delta[i];
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
  }
  if (enter > leave + 1e-4f) return std::numeric_limits<float>::infinity();
  // Rounding in the slab test: a little earlier is always safe.
  return std::max(0.0f, enter - 1e-4f);
}

// Only convex shapes, or compounds of them, have their hits inside the grown box for sure; a
// mesh's triangle casts get no such promise and are always swept.
bool EntryHolds(const btCollisionShape* s) {
  if (s->isConvex()) return true;
  if (!s->isCompound()) return false;
  const auto* cs = static_cast<const btCompoundShape*>(s);
  for (int i = 0; i < cs->getNumChildShapes(); ++i)
    if (!EntryHolds(cs->getChildShape(i))) return false;
  return true;
}

}  // namespace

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
    btVector3 startMin, startMax;
    std::vector<const Collider*>* inside;
    Collider* best = nullptr;
    glm::vec3 point{0.0f}, normal{0.0f};
    int triangle = -1;
    // The nearest hit so far, and the visiting order of its object: candidates are swept nearest
    // first, so of two hits at the same fraction the one Bullet would have met first is kept.
    float bestFraction = 1.0f;
    int bestOrder = -1;
    int order = 0;
    // A single convex shape the cast starts in is never reported: skip it before Bullet sweeps
    // it (a sweep from inside costs a penetration solve), after the cheap tests.
    bool needsCollision(btBroadphaseProxy* p) const override {
      Candidate k = world->Screen(p, mask, triggers);
      if (k != Candidate::Single) return k == Candidate::Compound;
      const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
      const btCollisionShape* s = o->getCollisionShape();
      if (!s->isConvex() || !TestAabbAgainstAabb2(startMin, startMax, p->m_aabbMin, p->m_aabbMax)) return true;
      return !ShapeOverlaps(*query, start, s, o->getWorldTransform());
    }
    // Whether the query's start can touch a shape at all: boxes apart by more than the overlap
    // test's reach cannot.
    bool StartMayTouch(const btCollisionShape* s, const btTransform& pose) const {
      if (!s->isConvex()) return true;
      btVector3 mn, mx;
      s->getAabb(pose, mn, mx);
      const btVector3 reach(1e-3f, 1e-3f, 1e-3f);
      return TestAabbAgainstAabb2(startMin - reach, startMax + reach, mn, mx);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      const bool nearer = r.m_hitFraction < bestFraction || (r.m_hitFraction == bestFraction && order < bestOrder);
      if (!nearer) return m_closestHitFraction;
      const btCollisionObject* o = r.m_hitCollisionObject;
      bool standalone = TagOf(o)->collider != nullptr;
      int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = ResolveCollider(o, idx);
      Collider* single = SingleCollider(o, TagOf(o));
      if (!single && !world->Accepts(c, mask, triggers)) return m_closestHitFraction;
      // Convex singles had their start test; a mesh or a compound's child has it here, once.
      if (!single || !o->getCollisionShape()->isConvex()) {
        if (std::find(inside->begin(), inside->end(), c) != inside->end()) return m_closestHitFraction;
        const btCollisionShape* s;
        btTransform pose;
        if (ColliderShape(c, o, single ? -1 : idx, s, pose) && StartMayTouch(s, pose) &&
            ShapeOverlaps(*query, start, s, pose)) {
          inside->push_back(c);  // started inside or touching: never reported
          return m_closestHitFraction;
        }
      }
      bestFraction = m_closestHitFraction = r.m_hitFraction;
      bestOrder = order;
      best = c;
      point = bt::V(r.m_hitPointLocal);
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      normal = glm::normalize(bt::V(n));
      triangle = standalone ? idx : -1;
      return r.m_hitFraction;
    }
  };
  // Bullet's own sweep visits the broadphase's candidates in tree order and sweeps every one of
  // them, however far beyond the nearest hit so far. This visits the same candidates (same ray,
  // same grown boxes), then sweeps them nearest box first and stops at the first that starts
  // beyond the nearest hit: a character's probe no longer sweeps the ground slab under the street
  // it stands on.
  struct Visit : btBroadphaseRayCallback {
    Cb* cb;
    std::vector<SweepCandidate>* out;
    btVector3 from, delta, castMin, castMax;
    int order = 0;
    bool process(const btBroadphaseProxy* p) override {
      auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
      if (!cb->needsCollision(o->getBroadphaseHandle())) return true;
      const float entry = EntryHolds(o->getCollisionShape())
                              ? SweepEntry(from, delta, p->m_aabbMin - castMax, p->m_aabbMax - castMin)
                              : 0.0f;
      out->push_back({o, entry, order++});
      return true;
    }
  };
  Cb cb;
  cb.world = this;
  cb.mask = mask;
  cb.triggers = HitsTriggers(q);
  cb.query = &shape;
  cb.start = t0;
  shape.getAabb(t0, cb.startMin, cb.startMax);
  castInside_.clear();
  cb.inside = &castInside_;

  const auto* cast = static_cast<const btConvexShape*>(&shape);
  btVector3 castMin, castMax;
  {
    // The cast shape's box as Bullet's sweep grows the broadphase's boxes by it.
    btVector3 linVel, angVel;
    btTransformUtil::calculateVelocity(t0, t1, 1.0f, linVel, angVel);
    btTransform r;
    r.setIdentity();
    r.setRotation(t0.getRotation());
    cast->calculateTemporalAabb(r, btVector3(0, 0, 0), angVel, 1.0f, castMin, castMax);
  }
  Visit visit;
  const btVector3 rayDelta = t1.getOrigin() - t0.getOrigin();
  const btVector3 rayDir = rayDelta.fuzzyZero() ? btVector3(0, 0, 0) : rayDelta.normalized();
  for (int i = 0; i < 3; ++i) {
    visit.m_rayDirectionInverse[i] = rayDir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / rayDir[i];
    visit.m_signs[i] = visit.m_rayDirectionInverse[i] < 0.0f;
  }
  visit.m_lambda_max = rayDir.dot(rayDelta);
  visit.cb = &cb;
  castCandidates_.clear();
  visit.out = &castCandidates_;
  visit.from = t0.getOrigin();
  visit.delta = rayDelta;
  visit.castMin = castMin;
  visit.castMax = castMax;
  bt_->broadphase.rayTest(t0.getOrigin(), t1.getOrigin(), visit, castMin, castMax);

  // Nearest first, ties in visiting order. A handful each, and no buffer to allocate as
  // std::stable_sort would.
  for (size_t i = 1; i < castCandidates_.size(); ++i) {
    SweepCandidate k = castCandidates_[i];
    size_t j = i;
    for (; j > 0 && castCandidates_[j - 1].entry > k.entry; --j) castCandidates_[j] = castCandidates_[j - 1];
    castCandidates_[j] = k;
  }
  for (const SweepCandidate& k : castCandidates_) {
    if (k.entry > cb.bestFraction) break;  // this and every later one start beyond the nearest hit
    if (cb.bestFraction == 0.0f && k.order > cb.bestOrder) continue;  // Bullet stops at a hit at 0
    cb.order = k.order;
    // Bullet lets through only what is nearer than the nearest so far; a tie with an object it
    // would have met first must get through too.
    cb.m_closestHitFraction = k.order < cb.bestOrder ? std::nextafter(cb.bestFraction, 2.0f) : cb.bestFraction;
    btCollisionWorld::objectQuerySingle(cast, t0, t1, k.object, k.object->getCollisionShape(),
                                        k.object->getWorldTransform(), cb, 0.0f);
    cb.m_closestHitFraction = cb.bestFraction;
  }
  if (!cb.best) return false;
  FillHit(hit, cb.best, cb.point, cb.normal, cb.bestFraction * dist, cb.triangle);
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

void PhysicsWorld::Overlap(const btCollisionShape& shape, const glm::vec3& center, const glm::quat& rot,
                           uint32_t mask, QueryTriggerInteraction q, std::vector<Collider*>& out) {
  QueryPrologue();
  btTransform pose = bt::T(center, rot);
  btVector3 mn, mx;
  shape.getAabb(pose, mn, mx);
  struct Cb : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* objects;
    bool process(const btBroadphaseProxy* p) override {
      objects->push_back(static_cast<btCollisionObject*>(p->m_clientObject));
      return true;
    }
  } cb;
  overlapObjects_.clear();
  cb.objects = &overlapObjects_;
  bt_->broadphase.aabbTest(mn, mx, cb);
  bool triggers = HitsTriggers(q);
  out.clear();
  for (btCollisionObject* o : overlapObjects_) {
    const BulletTag* tag = TagOf(o);
    if (!tag) continue;
    if (tag->collider) {
      Collider* c = tag->collider;
      if (Accepts(c, mask, triggers) && ShapeOverlaps(shape, pose, o->getCollisionShape(), o->getWorldTransform()))
        out.push_back(c);
      continue;
    }
    if (tag->parts) {
      // Merged statics: the children whose boxes meet the query's, through the compound's tree.
      auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
      struct Leaves : btDbvt::ICollide {
        std::vector<int>* out;
        void Process(const btDbvtNode* leaf) override { out->push_back(leaf->dataAsInt); }
      } leaves;
      leaves.out = &chunkHits_;
      chunkHits_.clear();
      // Padded as the broadphase pads its boxes, so touching shapes still meet.
      const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
      btDbvtVolume box = btDbvtVolume::FromMM(mn - pad, mx + pad);
      if (const btDbvt* tree = compound->getDynamicAabbTree()) tree->collideTV(tree->m_root, box, leaves);
      for (int i : chunkHits_) {
        Collider* c = (*tag->parts)[static_cast<size_t>(i)];
        const btCollisionShape* s;
        btTransform sp;
        if (Accepts(c, mask, triggers) && ColliderShape(c, o, i, s, sp) && ShapeOverlaps(shape, pose, s, sp))
          out.push_back(c);
      }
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
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, layerMask, q, out);
  return out;
}

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask, QueryTriggerInteraction q,
                                 std::vector<Collider*>& out) {
  btSphereShape s(std::max(1e-4f, radius));
  Overlap(s, center, glm::quat(1, 0, 0, 0), layerMask, q, out);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& orientation, uint32_t layerMask,
                                                QueryTriggerInteraction q) {
  std::vector<Collider*> out;
  OverlapBox(center, halfExtents, orientation, layerMask, q, out);
  return out;
}

void PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                              uint32_t layerMask, QueryTriggerInteraction q, std::vector<Collider*>& out) {
  btBoxShape s(bt::V(glm::max(glm::abs(halfExtents), glm::vec3(1e-4f))));
  Overlap(s, center, glm::normalize(orientation), layerMask, q, out);
}

}  // namespace engine
