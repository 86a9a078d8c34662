#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/EngineModule.h"
#include "engine/core/ObjectWatcher.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;
struct btBroadphaseProxy;

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class WheelCollider;

namespace physics_detail {
struct StaticChunk;
// A convex sweep's candidate: how far along the sweep it could first be touched, and where in
// Bullet's own visiting order it comes.
struct SweepCandidate {
  btCollisionObject* object;
  float entry;
  int order;
};
}

// The Bullet world as an engine module. Each fixed step it takes in moved transforms, steps Bullet
// once at the fixed step (no substeps), writes dynamic poses back, and dispatches contacts and
// triggers. Bodies and colliders join it from their OnEnable and leave it from their OnDisable.
// It watches the objects of its bodies and colliders (ObjectWatcher), so taking in moved
// transforms costs what moved, never what stands still. Static colliders are merged per cell of
// the world and layer into one compound object each, so the step's cost follows the moving
// bodies, not the size of the city; hits, contacts and overlaps still name each collider.
class PhysicsWorld : public EngineModule, private ObjectWatcher {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The current engine's physics module, or null.
  static PhysicsWorld* Current();

  void PhysicsStep(float step) override;
  // Interpolated bodies show their pose between the last two steps.
  void Interpolate(float alpha) override;

  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);

  // Layer collision matrix (symmetric); every pair collides until told otherwise.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  uint32_t LayerCollisionMask(int layer) const;

  bool queriesHitTriggers = true;
  bool queriesHitBackfaces = false;
  // Queries take in the transforms written since the last step or query first.
  bool autoSyncTransforms = true;
  // Static colliders (no body, no trigger, convex, at most a cell wide, never moved) join their
  // cell's compound; off, each static is an object of its own. Set before the scene is built.
  bool mergeStaticColliders = true;
  static constexpr float kChunkSize = 64.0f;  // metres, along x and z
  // Contact points closer than this count as touching (metres).
  float contactOffset = 0.01f;

  // Queries. "Unlimited" lengths are clipped to the extent of the world.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
               uint32_t layerMask, QueryTriggerInteraction q);
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                     uint32_t layerMask, QueryTriggerInteraction q);
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                  float maxDistance, uint32_t layerMask, QueryTriggerInteraction q);
  bool BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction, RaycastHit* hit,
               const glm::quat& orientation, float maxDistance, uint32_t layerMask, QueryTriggerInteraction q);
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                       QueryTriggerInteraction q);
  // The same into the caller's list, which keeps its capacity: no allocation once it is big enough.
  void OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask, QueryTriggerInteraction q,
                     std::vector<Collider*>& out);
  std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                    const glm::quat& orientation, uint32_t layerMask, QueryTriggerInteraction q);
  void OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                  uint32_t layerMask, QueryTriggerInteraction q, std::vector<Collider*>& out);

  // Applies pending joins, rebuilds and moved transforms now.
  void SyncTransforms();

  // For tests, benches and dumps.
  int bulletObjectCount() const;
  size_t bodyCount() const { return bodies_.size(); }
  // Static colliders and triggers in the world (merged or not).
  size_t colliderCount() const { return standalone_.size() + chunkMembers_; }
  // Compound objects holding merged statics.
  size_t chunkCount() const;
  // Objects whose move is waiting to be taken in.
  size_t movedCount() const { return moved_.size(); }
  uint64_t stepCount() const { return steps_; }
  // For subsystems that add Bullet constraints between our bodies (ragdolls).
  btDiscreteDynamicsWorld* bulletWorld();

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class WheelCollider;
  struct Bullet;
  struct Pair;
  struct Event;
  // What the world mirrors of one watched object: its body and its colliders.
  struct Watched {
    SceneObject* object = nullptr;
    Rigidbody* body = nullptr;
    std::vector<Collider*> colliders;
  };

  // Component notifications.
  void ColliderEnabled(Collider* c);
  void ColliderDisabled(Collider* c);
  void ColliderChanged(Collider* c);
  void BodyEnabled(Rigidbody* b);
  void BodyDisabled(Rigidbody* b);
  void BodyChanged(Rigidbody* b);
  void WheelEnabled(WheelCollider* w);
  void WheelDisabled(WheelCollider* w);
  void ComponentDestroyed(Collider* c);
  void ComponentDestroyed(Rigidbody* b);

  // Joins and rebuilds queued since the last step or query.
  void Flush();
  void Resolve(Collider* c);
  void Detach(Collider* c);
  void AddStandalone(Collider* c);
  void RemoveStandalone(Collider* c);
  bool FitsChunk(const Collider* c) const;
  void AddToChunk(Collider* c);
  void RemoveFromChunk(Collider* c);
  void MarkChunkDirty(physics_detail::StaticChunk* k);
  void FlushChunks();
  void ObjectChanged(SceneObject* object) override;
  Watched& Watch(SceneObject* o);
  void Unwatch(SceneObject* o, const Collider* c, const Rigidbody* b);
  void SyncMoved();
  void RebuildBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void AddBodyToWorld(Rigidbody* b);
  void ApplyBodySettings(Rigidbody* b);
  void BuildShape(Collider* c);
  void DropPairs(const Collider* c);
  void RefreshFilter(btCollisionObject* o, int layer);
  void ApplyLayerMatrix();
  void SyncPoses();
  void SyncBody(Rigidbody* b);
  void SyncCollider(Collider* c);
  void SyncStandalone(Collider* c);
  void WriteBack();
  void UpdateFollowers(Rigidbody* b);
  void WriteDrawnPoses(float alpha);
  void CollectContacts();
  void Dispatch();
  void QueryPrologue();
  float ClipLength(const glm::vec3& origin, float maxDistance) const;
  bool Accepts(const Collider* c, uint32_t mask, bool triggers) const;
  bool ConvexCast(const btCollisionShape& shape, const glm::vec3& from, const glm::quat& rot,
                  const glm::vec3& direction, float maxDistance, uint32_t mask, QueryTriggerInteraction q,
                  RaycastHit* hit);
  void Overlap(const btCollisionShape& shape, const glm::vec3& center, const glm::quat& rot, uint32_t mask,
               QueryTriggerInteraction q, std::vector<Collider*>& out);
  bool HitsTriggers(QueryTriggerInteraction q) const;
  enum class Candidate { Skip, Single, Compound };
  Candidate Screen(const btBroadphaseProxy* p, uint32_t mask, bool triggers) const;
  Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
  static void FillHit(RaycastHit* hit, Collider* c, const glm::vec3& point, const glm::vec3& normal, float distance,
                      int triangle);

  std::unique_ptr<Bullet> bt_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  uint32_t matrix_[32];
  bool matrixDirty_ = false;

  std::vector<Rigidbody*> bodies_;       // in the world, parents first
  std::vector<Collider*> standalone_;    // own objects in the world (statics and triggers)
  // Merged statics by (cell x, cell z, layer); chunks stay allocated when they empty.
  std::map<std::tuple<int, int, int>, std::unique_ptr<physics_detail::StaticChunk>> chunks_;
  std::vector<physics_detail::StaticChunk*> dirtyChunks_;  // to (re)enter the broadphase
  size_t chunkMembers_ = 0;
  std::vector<Watched> watched_;          // by the objects' watch slots
  std::vector<int> freeWatchSlots_;
  // Reported since the last sync, our own write-backs too: a kinematic body under a dynamic one
  // follows it from there.
  std::vector<SceneObject*> moved_;
  // Scratch lists of the queries, kept so a query allocates only what it returns.
  std::vector<int> chunkHits_;
  std::vector<btCollisionObject*> overlapObjects_;
  std::vector<const Collider*> castInside_;
  std::vector<physics_detail::SweepCandidate> castCandidates_;
  std::vector<Collider*> pendingColliders_;
  std::vector<Rigidbody*> pendingBodies_;
  std::vector<Collider*> flushColliders_;
  std::vector<Rigidbody*> flushBodies_;
  std::vector<WheelCollider*> wheels_;   // live, by serial
  std::vector<Collider*> allColliders_;  // every enabled-once collider still alive (for teardown)
  std::vector<Rigidbody*> allBodies_;
  bool bodiesUnsorted_ = false;

  std::vector<Pair> pairs_;   // touching last step, by key
  std::vector<Pair> scratch_;
  std::vector<Event> events_;
  std::vector<Event> dispatching_;
  std::vector<Component*> receivers_;
  Collision collision_;  // what a contact hook is handed, reused
  uint64_t steps_ = 0;
  bool stepping_ = false;
};

}  // namespace engine
