#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/EngineModule.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class WheelCollider;

// The Bullet world as an engine module. Each fixed step it takes in moved transforms, steps Bullet
// once at the fixed step (no substeps), writes dynamic poses back, and dispatches contacts and
// triggers. Bodies and colliders join it from their OnEnable and leave it from their OnDisable.
class PhysicsWorld : public EngineModule {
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
  // Queries take in moved transforms of bodies and of statics that have moved before; a static
  // moved for the first time is seen from the next step (or SyncTransforms) on.
  bool autoSyncTransforms = true;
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
  std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                    const glm::quat& orientation, uint32_t layerMask, QueryTriggerInteraction q);

  // Applies pending joins, rebuilds and moved transforms now.
  void SyncTransforms();

  // For tests, benches and dumps.
  int bulletObjectCount() const;
  size_t bodyCount() const { return bodies_.size(); }
  size_t colliderCount() const { return standalone_.size(); }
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
  std::vector<Collider*> Overlap(const btCollisionShape& shape, const glm::vec3& center, const glm::quat& rot,
                                 uint32_t mask, QueryTriggerInteraction q);
  bool HitsTriggers(QueryTriggerInteraction q) const;
  Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
  static void FillHit(RaycastHit* hit, Collider* c, const glm::vec3& point, const glm::vec3& normal, float distance,
                      int triangle);

  std::unique_ptr<Bullet> bt_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  uint32_t matrix_[32];
  bool matrixDirty_ = false;

  std::vector<Rigidbody*> bodies_;       // in the world, parents first
  std::vector<Collider*> standalone_;    // own objects in the world (statics and triggers)
  std::vector<Collider*> mobile_;        // statics that have moved since they joined
  // Statics (no body) with the version and layer they were last synced at, side by side, so the
  // per-step check of an idle one touches a single object.
  struct StaticSlot {
    const SceneObject* obj;
    Collider* c;
    uint64_t version;
    int layer;
  };
  std::vector<StaticSlot> statics_;
  std::vector<Collider*> pendingColliders_;
  std::vector<Rigidbody*> pendingBodies_;
  std::vector<WheelCollider*> wheels_;   // live, by serial
  std::vector<Collider*> allColliders_;  // every enabled-once collider still alive (for teardown)
  std::vector<Rigidbody*> allBodies_;
  bool bodiesUnsorted_ = false;

  std::vector<Pair> pairs_;   // touching last step, by key
  std::vector<Pair> scratch_;
  std::vector<Event> events_;
  uint64_t steps_ = 0;
  bool stepping_ = false;
};

}  // namespace engine
