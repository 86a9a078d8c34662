/*
 * Keeps a Bullet world in step with the scene's components. Moved objects report themselves into a
 * list; before a step their poses and layers are copied into Bullet, and afterwards the simulated
 * poses are written back to the transforms. A version stamp per body and collider tells the
 * world's own writes from the game's, so every write to a transform here must be followed by a new
 * stamp. Changes that need a new shape or owner are queued and carried out by Flush, which
 * therefore runs before and after the poses are synced.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

// The world's life, its layers, the transforms in and out, and the step. Membership, contacts and
// queries have their own sources (PhysicsWorldMembership, PhysicsWorldContacts, PhysicsWorldQueries).
namespace engine {

using physics_detail::AbsScale;
using physics_detail::OwnerBody;
using physics_detail::RelativePose;
using physics_detail::ResolveCollider;
using physics_detail::TagOf;

// ---- helpers shared by the world's sources ----

Rigidbody* physics_detail::OwnerBody(const Component* c) {
  // Starts at the component's own object, so a body there wins over one on a parent. Disabled
  // bodies are passed over, and the component falls to the next active body above.
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
    if (rb && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

void physics_detail::RelativePose(const Transform* t, const Transform* base, glm::vec3& p, glm::quat& q) {
  if (t == base) {
    p = glm::vec3(0.0f);
    q = glm::quat(1, 0, 0, 0);
    return;
  }
  // World positions are used, so p is in world units and the base's scale is not divided out: a
  // base at x 10 with scale 2 and a part at x 12, unrotated, give 2.
  glm::quat inv = glm::inverse(base->rotation());
  p = inv * (t->position() - base->position());
  q = glm::normalize(inv * t->rotation());
}

bool physics_detail::LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Both sides must accept the other, so a pair is dropped when either mask lacks the other's
  // group bit.
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const BulletTag* t0 = TagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  const BulletTag* t1 = TagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!t0 || !t1) return true;
  // A trigger that follows a body carries the same body in its tag, and this keeps it from meeting
  // its own body.
  if (t0->body && t0->body == t1->body) return false;
  bool dyn0 = t0->body && !t0->body->isKinematic();
  bool dyn1 = t1->body && !t1->body->isKinematic();
  if (dyn0 || dyn1) return true;
  // Neither side is dynamic here, so a pair needs a trigger and at least one body. A kinematic
  // lift against a static wall makes no pair; the same lift entering a trigger does.
  return (t0->trigger || t1->trigger) && (t0->body || t1->body);
}

Collider* physics_detail::ResolveCollider(const btCollisionObject* o, int index) {
  const BulletTag* t = TagOf(o);
  if (!t) return nullptr;
  if (t->collider) return t->collider;
  // In merged statics an index outside the list gives null, while a body falls back to its first
  // collider, so callers must still handle null.
  if (t->parts) return index >= 0 && static_cast<size_t>(index) < t->parts->size() ? (*t->parts)[static_cast<size_t>(index)] : nullptr;
  if (!t->body) return nullptr;
  const auto& cs = t->body->colliders();
  if (cs.empty()) return nullptr;
  if (cs.size() == 1) return cs[0];
  if (index >= 0 && static_cast<size_t>(index) < cs.size()) return cs[static_cast<size_t>(index)];
  return cs[0];
}

namespace {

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

// ---- the world ----

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()) {
  for (auto& m : matrix_) m = 0xFFFFFFFFu;
  btDiscreteDynamicsWorld& w = bt_->world;
  w.setGravity(bt::V(gravity_));
  w.getSolverInfo().m_numIterations = 6;
  // Statics never move by themselves; we refresh the boxes of what we move.
  w.setForceUpdateAllAabbs(false);
  w.getPairCache()->setOverlapFilterCallback(&bt_->filter);
  gContactAddedCallback = &CombineMaterials;
  // Working lists at a size a street full of characters needs, so walking into new contacts does
  // not grow them in the middle of play.
  pairs_.reserve(256);
  scratch_.reserve(256);
  events_.reserve(256);
  dispatching_.reserve(256);
  moved_.reserve(256);
  castCandidates_.reserve(64);
  if (Engine* e = Engine::Current())
    e->RegisterDumpSection("physics", [this] {
      return nlohmann::json{{"bodies", bodies_.size()},
                            {"colliders", colliderCount()},
                            {"mergedColliders", chunkMembers_},
                            {"chunks", chunkCount()},
                            {"bulletObjects", bulletObjectCount()},
                            {"steps", steps_}};
    });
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
  for (auto& [key, k] : chunks_) {
    if (k->inWorld) w.removeCollisionObject(&k->object);
    for (Collider* c : k->members) c->chunk_ = nullptr;
  }
  for (Watched& r : watched_)
    if (r.object && r.object->watcher() == this) r.object->SetWatcher(nullptr);
  // Components may outlive the world, so their pointers to it are cleared; a later ~Collider then
  // sees no world and skips its report.
  for (Collider* c : allColliders_) {
    c->world_ = nullptr;
    c->body_ = nullptr;
    c->pending_ = false;
    c->watched_ = false;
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

size_t PhysicsWorld::chunkCount() const {
  size_t n = 0;
  for (auto& [key, k] : chunks_) n += k->inWorld;
  return n;
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  bt_->world.setGravity(bt::V(g));
  // Bullet's own setGravity passes over sleeping bodies, so each body that uses gravity gets the
  // new value here and is woken to feel it.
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
  // The matrix is kept symmetric, so comparing one row is enough. Ignoring layers 3 and 5 clears
  // bit 5 in row 3 and bit 3 in row 5; a repeated call changes nothing and leaves the filters
  // alone.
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

// layer must be 0 to 31, since it is both a shift and an index: layer 3 gives group 8 and row 3 of
// the matrix. The object must already be in the Bullet world.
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
  for (auto& [key, k] : chunks_)
    if (k->inWorld) RefreshFilter(&k->object, k->layer);
}

// ---- transforms in and out ----

void PhysicsWorld::SyncTransforms() {
  // New members need their Bullet objects before filters and poses can be set on them.
  Flush();
  if (matrixDirty_) ApplyLayerMatrix();
  SyncPoses();
}

void PhysicsWorld::SyncPoses() {
  SyncMoved();
  // SyncMoved can queue rebuilds, for a new scale or owner for instance; this carries them out
  // before anyone steps or queries.
  Flush();
}

// ---- watching ----

PhysicsWorld::Watched& PhysicsWorld::Watch(SceneObject* o) {
  // The reference holds only until the next Watch call, which may grow the list and move its
  // entries.
  if (o->watcher() == this) return watched_[static_cast<size_t>(o->watchSlot())];
  assert(!o->watcher() && "an object has one watcher");
  int slot;
  if (!freeWatchSlots_.empty()) {
    slot = freeWatchSlots_.back();
    freeWatchSlots_.pop_back();
  } else {
    slot = static_cast<int>(watched_.size());
    watched_.emplace_back();
    // Every slot may come back to the free list: room for all of them now, so leaving the watch
    // (a ragdoll going limp or coming back) never allocates.
    freeWatchSlots_.reserve(watched_.capacity());
  }
  watched_[static_cast<size_t>(slot)].object = o;
  o->SetWatcher(this, slot);
  return watched_[static_cast<size_t>(slot)];
}

void PhysicsWorld::Unwatch(SceneObject* o, const Collider* c, const Rigidbody* b) {
  if (o->watcher() != this) return;
  Watched& r = watched_[static_cast<size_t>(o->watchSlot())];
  if (b && r.body == b) r.body = nullptr;
  if (c) r.colliders.erase(std::remove(r.colliders.begin(), r.colliders.end(), c), r.colliders.end());
  if (r.body || !r.colliders.empty()) return;
  // A queued object must leave the list before its slot is given out again, or SyncMoved would
  // read another object's entry.
  if (o->changeReported()) moved_.erase(std::remove(moved_.begin(), moved_.end(), o), moved_.end());
  freeWatchSlots_.push_back(o->watchSlot());
  r.object = nullptr;
  o->SetWatcher(nullptr);
}

// Only queues: poses are read in SyncMoved, so several moves between two syncs cost one update
// with the last pose.
void PhysicsWorld::ObjectChanged(SceneObject* o) { moved_.push_back(o); }

void PhysicsWorld::SyncMoved() {
  // Nothing here joins or leaves the watch, so the slots stay put.
  for (size_t i = 0; i < moved_.size(); ++i) {
    SceneObject* o = moved_[i];
    o->AcknowledgeChange();
    const Watched& r = watched_[static_cast<size_t>(o->watchSlot())];
    if (Rigidbody* b = r.body; b && b->inWorld_) SyncBody(b);
    for (size_t k = 0; k < r.colliders.size(); ++k) {
      Collider* c = r.colliders[k];
      if (!c->pending_ && c->isActiveAndEnabled()) SyncCollider(c);
    }
  }
  moved_.clear();
}

// ---- moved transforms ----

void PhysicsWorld::SyncBody(Rigidbody* b) {
  btRigidBody* rb = b->body_.get();
  Transform* t = b->transform();
  int layer = b->gameObject()->layer();
  // Tested before the version, because that test returns early and a change of layer alone would
  // be lost.
  if (layer != b->syncedLayer_) {
    RefreshFilter(rb, layer);
    b->syncedLayer_ = layer;
  }
  if (t->version() == b->syncedVersion_) return;
  glm::vec3 p = t->position();
  glm::quat q = t->rotation();
  // Bullet places a body by its centre of mass, the transform by the object's origin. With the
  // centre of mass at local y -0.5, an unrotated object at y 2 goes to Bullet as 1.5.
  btTransform pose = bt::T(p + q * b->comUsed_, q);
  rb->setWorldTransform(pose);
  if (!b->isKinematic_) {
    // A teleport: no sweep, velocity kept.
    rb->setInterpolationWorldTransform(pose);
    rb->activate(true);
    // Both ends of the interpolation jump together, so the body is not drawn sliding from the old
    // place to the new one.
    b->prevPos_ = b->curPos_ = b->drawnPos_ = p;
    b->prevRot_ = b->curRot_ = b->drawnRot_ = q;
  } else {
    // The interpolation pose is left alone: Bullet derives a kinematic body's velocity from the
    // distance between it and the new pose, which lets the body push others.
    b->curPos_ = b->drawnPos_ = p;
    b->curRot_ = b->drawnRot_ = q;
  }
  bt_->world.updateSingleAabb(rb);
  b->syncedVersion_ = t->version();
}

void PhysicsWorld::SyncCollider(Collider* c) {
  Rigidbody* b = c->body_;
  if (!b) {
    SyncStandalone(c);
    return;
  }
  const Transform* ct = c->transform();
  if (ct->version() == c->syncedVersion_) return;
  if (c->isTrigger_) {
    // A trigger on a body follows it as an object of its own.
    if (AbsScale(ct) != c->builtScale_) {
      ColliderChanged(c);
      return;
    }
    glm::quat r = ct->rotation();
    c->object_->setWorldTransform(bt::T(ct->position() + r * (c->LocalCenter() * ct->lossyScale()), r));
    bt_->world.updateSingleAabb(c->object_.get());
    c->syncedVersion_ = ct->version();
    return;
  }
  const Transform* t = b->transform();
  if (ct == t) return;  // the body's own pose
  // A child collider moved on its own (a door, a scaled part): refresh the compound.
  c->syncedVersion_ = ct->version();
  glm::vec3 p;
  glm::quat q;
  RelativePose(ct, t, p, q);
  // When the whole body moves, its parts get new versions but keep their relative pose up to
  // rounding, and these tolerances avoid a needless rebuild; 1e-6 on the dot is about 0.16
  // degrees. The absolute value is needed because q and -q are the same turn. The comparison is
  // with the stored pose, not last frame's, so slow drift adds up until it counts.
  if (glm::length(p - c->relPos_) > 1e-5f || std::fabs(glm::dot(q, c->relRot_)) < 1.0f - 1e-6f ||
      AbsScale(ct) != c->builtScale_)
    BodyChanged(b);
}

void PhysicsWorld::SyncStandalone(Collider* c) {
  const Transform* t = c->transform();
  int layer = c->gameObject()->layer();
  bool moved = t->version() != c->syncedVersion_;
  if (c->chunk_) {
    // Out of its chunk: into the chunk of its new layer, or, once moved, on its own for good.
    if (moved) c->mobile_ = true;
    if (moved || layer != c->syncedLayer_) ColliderChanged(c);
    return;
  }
  if (layer != c->syncedLayer_) {
    RefreshFilter(c->object_.get(), layer);
    c->syncedLayer_ = layer;
  }
  if (!moved) return;
  c->mobile_ = true;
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

// Bullet does not carry these triggers along, so they are placed from their transforms; the body's
// transform must be written first.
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
    // Scaled as a whole, so the axis is kept: 14 rad/s with a limit of 7 is multiplied by 0.5.
    if (wl > b->maxAngularVelocity_) rb->setAngularVelocity(w * (b->maxAngularVelocity_ / wl));
    const btTransform& pose = rb->getWorldTransform();
    glm::quat q = glm::normalize(bt::Q(pose.getRotation()));
    // The reverse of SyncBody: Bullet's 1.5 with an offset of -0.5 is 2 again.
    glm::vec3 p = bt::V(pose.getOrigin()) - q * b->comUsed_;
    b->prevPos_ = b->curPos_;
    b->prevRot_ = b->curRot_;
    b->curPos_ = b->drawnPos_ = p;
    b->curRot_ = b->drawnRot_ = q;
    Transform* t = b->transform();
    t->SetPositionAndRotation(p, q);
    // Stamped after the write; otherwise the next sync would take this pose for a teleport by the
    // game.
    b->syncedVersion_ = t->version();
    for (Collider* c : b->colliders_) c->syncedVersion_ = c->transform()->version();
    UpdateFollowers(b);
  }
}

void PhysicsWorld::WriteDrawnPoses(float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  for (Rigidbody* b : bodies_) {
    if (b->isKinematic_ || b->interpolation_ != RigidbodyInterpolation::Interpolate) continue;
    // alpha 0 is the previous step's pose and 1 the latest: from x 0 to x 4, 0.25 draws at 1.
    glm::vec3 p = glm::mix(b->prevPos_, b->curPos_, alpha);
    glm::quat q = glm::normalize(glm::slerp(b->prevRot_, b->curRot_, alpha));
    b->drawnPos_ = p;
    b->drawnRot_ = q;
    Transform* t = b->transform();
    if (t->version() != b->syncedVersion_) continue;  // the game moved it: its write wins
    // Only the transform gets the blended pose; Bullet keeps the simulated one, and the stamp
    // below stops SyncBody from overwriting it.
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
    // The owner is searched for only while the wheel has none in the world.
    if (!wh->body_ || !wh->body_->inWorld_) {
      Rigidbody* nb = OwnerBody(wh);
      wh->body_ = nb && nb->inWorld_ ? nb : nullptr;
    }
  }
  // Three passes, as each wheel needs the full count for its body: the first wheel of four must
  // already be told 4. Wheels without a body get 0.
  for (WheelCollider* wh : wheels_)
    if (wh->body_) wh->body_->wheelCount_ = 0;
  for (WheelCollider* wh : wheels_)
    if (wh->body_) ++wh->body_->wheelCount_;
  for (WheelCollider* wh : wheels_) wh->Simulate(step, wh->body_ ? wh->body_->wheelCount_ : 0);

  for (Rigidbody* b : bodies_) b->preStepVel_ = bt::V(b->body_->getLinearVelocity());

  // With zero substeps allowed Bullet does one step of exactly this length, without collecting
  // leftover time.
  bt_->world.stepSimulation(step, 0, step);
  ++steps_;
  WriteBack();
  CollectContacts();
  stepping_ = false;
  // Comes last, when poses are written back and stepping_ is cleared, so whatever it calls works
  // on the finished step.
  Dispatch();
}

}  // namespace engine
