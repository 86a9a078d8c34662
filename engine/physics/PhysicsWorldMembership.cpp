/*
 * Places colliders in one of three homes in Bullet: an object of their own, a child of a merged
 * static chunk, or a part of a body's shape. Enabling or changing something only queues it for
 * joining; Flush then resolves colliders, rebuilds bodies, updates chunks and re-sorts the bodies,
 * in that order. Leaving starts at once through Detach or RemoveBody, while chunks and bodies that
 * lost a part are refreshed at the next Flush. The pending_ flags keep an item from being queued
 * twice, and serial order keeps a body's child indices independent of the order of joining.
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

// Membership: colliders and bodies joining and leaving the world, shapes and compounds built.
namespace engine {

using physics_detail::AbsScale;
using physics_detail::OwnerBody;
using physics_detail::RelativePose;

namespace {

constexpr float kSleepLinear = 0.1f;   // 0.5 v^2 = 0.005 J/kg
constexpr float kSleepAngular = 0.1f;

// Bullet damps as v *= (1 - d)^h; we want v *= max(0, 1 - drag h).
float BulletDamping(float drag, float h) {
  // Solving (1 - d)^h = 1 - drag h for d gives the last line. Drag 1 at h = 0.02 keeps 0.98 per
  // step, so d = 1 - 0.98^50, about 0.636. Drag 60 would keep -0.2, which becomes a full stop.
  if (drag <= 0.0f || h <= 0.0f) return 0.0f;
  float keep = 1.0f - drag * h;
  if (keep <= 0.0f) return 1.0f;
  return 1.0f - std::pow(keep, 1.0f / h);
}

float FixedStep() {
  Engine* e = Engine::Current();
  return e ? e->time().fixedDeltaTime : 0.02f;
}

// A root has depth 0 and its child 1; sorting by this puts parents before children.
int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

// Where a collider sits in the world, centred as Bullet has it.
btTransform WorldPose(const Collider* c, const glm::vec3& localCenter) {
  const Transform* t = c->transform();
  glm::quat r = t->rotation();
  // The centre is scaled, then rotated, then moved: centre (0,1,0) at scale 2, unrotated at
  // (5,0,0), lands at (5,2,0).
  return bt::T(t->position() + r * (localCenter * t->lossyScale()), r);
}

}  // namespace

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
    // Unlike joining, leaving can't wait for Flush: ComponentDestroyed comes through here, and the
    // queue must not keep a pointer to a dead collider.
    c->pending_ = false;
    pendingColliders_.erase(std::remove(pendingColliders_.begin(), pendingColliders_.end(), c),
                            pendingColliders_.end());
  }
  Detach(c);
  DropPairs(c);
  ++c->epoch_;
  // FitsChunk refuses mobile colliders, so clearing this lets the collider be merged again when it
  // is next enabled.
  c->mobile_ = false;
  if (c->watched_) {
    c->watched_ = false;
    Unwatch(c->gameObject(), c, nullptr);
  }
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  // A new size keeps its contacts (a crouching capsule stays on the floor); a trigger switch does not.
  bool triggerSwitch = c->joinedTrigger_ != c->isTrigger_;
  Detach(c);
  // CollectContacts matches pairs by key alone. A kept pair would pass for one still touching, and
  // the enter hook of the new kind would be missed.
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
  // Copied because Detach erases from these very lists during the loop below.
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
  // RemoveBody has just stored the last velocities; clearing them keeps a re-enabled body from
  // resuming its old motion.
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
  // Kept sorted by serial and free of duplicates, so the order does not depend on which wheel was
  // enabled first.
  auto it = std::lower_bound(wheels_.begin(), wheels_.end(), w,
                             [](const WheelCollider* x, const WheelCollider* y) { return x->serial() < y->serial(); });
  if (it == wheels_.end() || *it != w) wheels_.insert(it, w);
}

void PhysicsWorld::WheelDisabled(WheelCollider* w) {
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), w), wheels_.end());
  w->body_ = nullptr;
}

// Dropped pairs go silently: the next comparison no longer finds them, so no exit event follows,
// and a renewed touch counts as an enter. remove_if preserves the order that comparison needs.
void PhysicsWorld::DropPairs(const Collider* c) {
  auto gone = [c](const Pair& p) { return p.a == c || p.b == c; };
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), gone), pairs_.end());
}

void PhysicsWorld::Flush() {
  if (pendingColliders_.empty() && pendingBodies_.empty()) {
    // A merged static that was only disabled leaves a dirty chunk behind but nothing in the
    // queues.
    if (!dirtyChunks_.empty()) FlushChunks();
    return;
  }
  // The queues swap with kept scratch lists, so a collider resized every frame allocates nothing.
  flushColliders_.swap(pendingColliders_);
  for (Collider* c : flushColliders_) {
    // A collider disabled during this walk is no longer in pendingColliders_ to be erased, so its
    // cleared flag is what makes the loop skip it.
    if (!c->pending_) continue;
    // Cleared before resolving, so a change made from here on can queue the collider again.
    c->pending_ = false;
    if (c->isActiveAndEnabled()) Resolve(c);
  }
  flushColliders_.clear();
  // Bodies after colliders: a body's rebuild sees every collider that joined it.
  while (!pendingBodies_.empty()) {
    flushBodies_.swap(pendingBodies_);
    for (Rigidbody* b : flushBodies_) {
      if (!b->pending_) continue;
      b->pending_ = false;
      if (b->isActiveAndEnabled()) RebuildBody(b);
    }
    flushBodies_.clear();
  }
  FlushChunks();
  if (bodiesUnsorted_) {
    // Depth goes first, so serial 9 at depth 0 precedes serial 2 at depth 1; serials settle ties
    // the same way on each run of the sort.
    std::stable_sort(bodies_.begin(), bodies_.end(), [](const Rigidbody* x, const Rigidbody* y) {
      return x->depth_ != y->depth_ ? x->depth_ < y->depth_ : x->serial_ < y->serial_;
    });
    bodiesUnsorted_ = false;
  }
}

void PhysicsWorld::BuildShape(Collider* c) {
  glm::vec3 scale = AbsScale(c->transform());
  // The shape is kept while neither the dirty flag nor the scale asks for a new one, so moving a
  // collider does not rebuild it.
  if (!c->shapeDirty_ && c->shape_ && scale == c->builtScale_) return;
  c->shape_ = c->BuildShape(scale);
  c->builtScale_ = scale;
  c->shapeDirty_ = false;
}

void PhysicsWorld::Resolve(Collider* c) {
  Rigidbody* owner = OwnerBody(c);
  // Must precede BuildShape, which may free the old shape while a chunk or an object in the world
  // still points to it.
  Detach(c);
  BuildShape(c);
  if (!c->shape_) return;  // an empty mesh: nothing to collide with
  c->syncedVersion_ = c->transform()->version();
  c->syncedLayer_ = c->gameObject()->layer();
  c->joinedTrigger_ = c->isTrigger_;
  // Detach leaves watched_ set, so a collider that is resolved again is not listed twice.
  if (!c->watched_) {
    c->watched_ = true;
    Watch(c->gameObject()).colliders.push_back(c);
  }
  if (owner) {
    c->body_ = owner;
    auto& list = c->isTrigger_ ? owner->triggers_ : owner->colliders_;
    // Sorted insertion by serial fixes the child order RebuildBody will use, whatever order the
    // colliders were enabled in.
    auto it = std::lower_bound(list.begin(), list.end(), c,
                               [](const Collider* x, const Collider* y) { return x->serial_ < y->serial_; });
    list.insert(it, c);
    // A trigger stays an object of its own even on a body. A solid one enters Bullet only when
    // RebuildBody runs, later in the same Flush.
    if (c->isTrigger_)
      AddStandalone(c);
    else
      BodyChanged(owner);
  } else if (FitsChunk(c)) {
    AddToChunk(c);
  } else {
    AddStandalone(c);
  }
}

// Works from any state and leaves a collider that never joined as it was. It doesn't touch the
// pairs; callers decide whether contacts survive.
void PhysicsWorld::Detach(Collider* c) {
  if (c->inWorld_) RemoveStandalone(c);
  if (c->chunk_) RemoveFromChunk(c);
  if (Rigidbody* b = c->body_) {
    auto drop = [c](std::vector<Collider*>& v) {
      auto it = std::find(v.begin(), v.end(), c);
      if (it == v.end()) return false;
      v.erase(it);
      return true;
    };
    // Only solid colliders shape the body, so losing a trigger needs no rebuild.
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
  // Bullet still finds contacts for the trigger, which CollectContacts needs, but the solver does
  // not push anything apart.
  if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  const Transform* t = c->transform();
  glm::quat r = t->rotation();
  o->setWorldTransform(bt::T(t->position() + r * (c->LocalCenter() * t->lossyScale()), r));
  o->setInterpolationWorldTransform(o->getWorldTransform());
  int layer = c->gameObject()->layer();
  // The group is the layer's bit and the mask its matrix row: layer 3 joins as group 8.
  bt_->world.addCollisionObject(o, static_cast<int>(1u << layer), static_cast<int>(matrix_[layer]));
  // A trigger on a body moves with it and must keep testing; plain statics rest.
  o->forceActivationState(c->body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  bt_->world.updateSingleAabb(o);
  c->inWorld_ = true;
  c->syncedVersion_ = t->version();
  c->syncedLayer_ = layer;
  standalone_.push_back(c);
}

// object_ is kept, so AddStandalone can reuse it on the next join.
void PhysicsWorld::RemoveStandalone(Collider* c) {
  bt_->world.removeCollisionObject(c->object_.get());
  c->inWorld_ = false;
  standalone_.erase(std::remove(standalone_.begin(), standalone_.end(), c), standalone_.end());
}

// ---- merged statics ----

bool PhysicsWorld::FitsChunk(const Collider* c) const {
  if (!mergeStaticColliders || c->isTrigger_ || c->mobile_ || !c->shape_ || !c->shape_->isConvex()) return false;
  // Long walls and the ground slab stay objects of their own: in a chunk they would stretch its
  // box over the neighbours and pair it with every body around.
  btVector3 mn, mx;
  c->shape_->getAabb(WorldPose(c, c->LocalCenter()), mn, mx);
  // Measured on the world box, rotation included, and without height: a tower 100 m tall and 20 m
  // wide fits, a 70 m wall along x does not.
  return mx.x() - mn.x() <= kChunkSize && mx.z() - mn.z() <= kChunkSize;
}

void PhysicsWorld::AddToChunk(Collider* c) {
  using physics_detail::StaticChunk;
  btTransform pose = WorldPose(c, c->LocalCenter());
  const int layer = c->gameObject()->layer();
  const btVector3& at = pose.getOrigin();
  // The centre alone picks the cell. floor keeps cells even across zero: x = -10 falls in cell -1,
  // where truncation would put it in cell 0 together with x = 10.
  const auto key = std::make_tuple(static_cast<int>(std::floor(at.x() / kChunkSize)),
                                   static_cast<int>(std::floor(at.z() / kChunkSize)), layer);
  std::unique_ptr<StaticChunk>& slot = chunks_[key];
  if (!slot) {
    slot = std::make_unique<StaticChunk>();
    StaticChunk& k = *slot;
    k.layer = layer;
    // Lets a child index lead back to its collider. The chunk is held by pointer, so the list's
    // address stays put when the map grows.
    k.tag.parts = &k.members;
    k.object.setCollisionShape(&k.shape);
    k.object.setUserPointer(&k.tag);
    k.object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  }
  StaticChunk* k = slot.get();
  // addChildShape appends, so the size before the push is the index Bullet will report for this
  // collider.
  c->childIndex_ = static_cast<int>(k->members.size());
  k->members.push_back(c);
  k->shape.addChildShape(pose, c->shape_.get());
  c->chunk_ = k;
  ++chunkMembers_;
  MarkChunkDirty(k);
}

void PhysicsWorld::RemoveFromChunk(Collider* c) {
  physics_detail::StaticChunk* k = c->chunk_;
  const int i = c->childIndex_;
  // Bullet moves the last child into the hole; the member list does the same.
  k->shape.removeChildShapeByIndex(i);
  Collider* last = k->members.back();
  // Removing B from A, B, C, D leaves A, D, C with D at index 1. When c is itself the last, this
  // writes it back onto itself, and its index is reset only afterwards.
  k->members[static_cast<size_t>(i)] = last;
  last->childIndex_ = i;
  k->members.pop_back();
  // Bullet does not shrink a compound's box on removal, so without this the chunk would go on
  // pairing with bodies near the lost child.
  k->shape.recalculateLocalAabb();
  c->chunk_ = nullptr;
  c->childIndex_ = -1;
  --chunkMembers_;
  MarkChunkDirty(k);
}

void PhysicsWorld::MarkChunkDirty(physics_detail::StaticChunk* k) {
  // However many colliders join or leave before a flush, the chunk is listed once and gets one
  // broadphase update.
  if (k->dirty) return;
  k->dirty = true;
  dirtyChunks_.push_back(k);
}

void PhysicsWorld::FlushChunks() {
  btDiscreteDynamicsWorld& w = bt_->world;
  for (physics_detail::StaticChunk* k : dirtyChunks_) {
    k->dirty = false;
    // An empty chunk leaves the world but not the map, so a collider that returns to the cell
    // finds it ready.
    if (k->members.empty()) {
      if (k->inWorld) w.removeCollisionObject(&k->object);
      k->inWorld = false;
      continue;
    }
    if (!k->inWorld) {
      w.addCollisionObject(&k->object, static_cast<int>(1u << k->layer), static_cast<int>(matrix_[k->layer]));
      k->object.forceActivationState(ISLAND_SLEEPING);
      k->inWorld = true;
    }
    w.updateSingleAabb(&k->object);
  }
  dirtyChunks_.clear();
}

void PhysicsWorld::ApplyBodySettings(Rigidbody* b) {
  btRigidBody* rb = b->body_.get();
  if (!rb) return;
  int flags = rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (b->isKinematic_) {
    rb->setMassProps(0.0f, btVector3(0, 0, 0));
    // setMassProps with zero mass marks the body static, so the flags are written after it, with
    // static cleared and kinematic set.
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);
    rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* s = rb->getCollisionShape();
    // An empty shape has no inertia to calculate, so a body without colliders gets a tenth of its
    // mass on each axis: mass 10 gives 1.
    if (s && s->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
      s->calculateLocalInertia(b->mass_, inertia);
    else
      inertia = btVector3(1, 1, 1) * (0.1f * b->mass_);
    rb->setMassProps(b->mass_, inertia);
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    rb->setCollisionFlags(flags);
    // Leaving kinematic mode must be forced, as Bullet's plain setter ignores a change away from
    // DISABLE_DEACTIVATION and the body could not sleep.
    if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
  }
  uint32_t k = b->constraints_;
  // A factor of 0 stops motion on that axis: freezing x alone gives (0,1,1).
  rb->setLinearFactor(btVector3((k & kFreezePositionX) ? 0.f : 1.f, (k & kFreezePositionY) ? 0.f : 1.f,
                                (k & kFreezePositionZ) ? 0.f : 1.f));
  rb->setAngularFactor(btVector3((k & kFreezeRotationX) ? 0.f : 1.f, (k & kFreezeRotationY) ? 0.f : 1.f,
                                 (k & kFreezeRotationZ) ? 0.f : 1.f));
  // Turns the local inertia into world space with the present rotation, which is why RebuildBody
  // sets the pose first.
  rb->updateInertiaTensor();
  float h = FixedStep();
  // The converted values hold for this step length only; another fixed step needs them applied
  // again.
  rb->setDamping(BulletDamping(b->drag_, h), BulletDamping(b->angularDrag_, h));
  rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
  if (b->useGravity_) {
    rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(bt::V(gravity_));
  } else {
    // Zero gravity alone would not last: Bullet gives a dynamic body the world's gravity on
    // joining unless this flag is set.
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
    // Reverses the pose set further down, since Bullet's origin is the centre of mass: unrotated,
    // with a centre at (0,1,0), origin y = 6 means object y = 5.
    objPos = bt::V(bt0.getOrigin()) - objRot * b->comUsed_;
    v = bt::V(b->body_->getLinearVelocity());
    av = bt::V(b->body_->getAngularVelocity());
    // Taken out first and added back at the end, so Bullet drops contacts cached for the old
    // shape, whose child indices may no longer match.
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
    // The bounding box stands for the volume: weights 1 at x = 0 and 2 at x = 3 put the centre at
    // x = 2. The floor keeps a flat shape from weighing nothing.
    float vol = c->shape_ ? std::max(1e-6f, e.x() * e.y() * e.z()) : 0.0f;
    weighted += centre * vol;
    total += vol;
    c->syncedVersion_ = c->transform()->version();
  }
  // A centre that was set wins even without colliders; with no usable shape it falls back to the
  // object's origin.
  glm::vec3 com = b->comSet_ ? b->com_ : (total > 0.0f ? weighted / total : glm::vec3(0.0f));
  b->comUsed_ = com;

  // One collider at the centre of mass is used as it is; anything else goes in a compound.
  btCollisionShape* shape = nullptr;
  // The body still points to the old compound, so it is kept alive until the new shape is in
  // place.
  std::unique_ptr<btCompoundShape> oldCompound = std::move(b->compound_);
  // A lone collider has no child pose to carry an offset, so it must sit unrotated on the centre.
  // Both w = 1 and w = -1 mean no rotation, hence the absolute value.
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
    // Bullet puts the centre of mass at the shape's origin, so children shift by -com: with com
    // (0,1,0), a child at height 1.5 goes to 0.5.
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
    // There is no motion state, so poses are read from and written to the body directly.
    // ApplyBodySettings sets the real mass and inertia below.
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
  // Bullet derives a kinematic body's velocity from the gap between these two poses, so a stale
  // one would look like a sudden jump.
  b->body_->setInterpolationWorldTransform(pose);
  ApplyBodySettings(b);
  if (b->isKinematic_) {
    b->body_->setLinearVelocity(btVector3(0, 0, 0));
    b->body_->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // The factors come from ApplyBodySettings, so it must have run; multiplying by them strips old
    // motion along frozen axes.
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
  // Only a first join seeds the interpolation poses, all equal so nothing blends in from an old
  // place. A rebuild keeps them, and the body keeps its place in bodies_.
  if (!wasIn) {
    Watch(b->gameObject()).body = b;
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
  // Read before removal, for the next RebuildBody to start from unless the caller clears them.
  b->vel_ = bt::V(b->body_->getLinearVelocity());
  b->angVel_ = bt::V(b->body_->getAngularVelocity());
  bt_->world.removeRigidBody(b->body_.get());
  b->inWorld_ = false;
  // Erasing keeps the others in order, so no new sort is needed.
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
  Unwatch(b->gameObject(), nullptr, b);
  for (WheelCollider* wh : wheels_)
    if (wh->body_ == b) wh->body_ = nullptr;
}

}  // namespace engine
