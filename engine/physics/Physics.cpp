/*
 * Forwards static queries and settings to the physics world of the current engine. The world is
 * looked up anew on each call and nothing is cached here, so settings belong to that world and go
 * with it. Without a world, setters do nothing, getters return fixed defaults and queries return
 * false or an empty list.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
PhysicsWorld* W() { return PhysicsWorld::Current(); }
}  // namespace

glm::vec3 Physics::gravity() {
  PhysicsWorld* w = W();
  // The fallback is ordinary gravity, 9.81 downwards along y, so code reading it without a world
  // still gets a usable vector.
  return w ? w->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}
void Physics::SetGravity(const glm::vec3& g) {
  // Dropped without a world: a value set then is not carried over to a world made later, so set it
  // once the world exists.
  if (PhysicsWorld* w = W()) w->SetGravity(g);
}
bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = W();
  return w ? w->queriesHitTriggers : true;
}
void Physics::SetQueriesHitTriggers(bool on) {
  if (PhysicsWorld* w = W()) w->queriesHitTriggers = on;
}
bool Physics::queriesHitBackfaces() {
  PhysicsWorld* w = W();
  return w ? w->queriesHitBackfaces : false;
}
void Physics::SetQueriesHitBackfaces(bool on) {
  if (PhysicsWorld* w = W()) w->queriesHitBackfaces = on;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (PhysicsWorld* w = W()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsWorld* w = W();
  // No world means no layer pair counts as ignored.
  return w ? w->GetIgnoreLayerCollision(layer1, layer2) : false;
}
void Physics::SyncTransforms() {
  // Brings moved transforms and changed layers into Bullet now instead of at the next step.
  if (PhysicsWorld* w = W()) w->SyncTransforms();
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
  PhysicsWorld* w = W();
  // The null hit asks for a yes or no only; the && also turns a missing world into a miss.
  return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, q);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = W();
  // Without a world the call ends before hit is touched, so the caller must test the result before
  // reading it.
  return w && w->Raycast(origin, direction, &hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = W();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = W();
  return w && w->SphereCast(origin, radius, direction, &hit, maxDistance, layerMask, q);
}

bool Physics::BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::vec3& direction,
                      RaycastHit& hit, const glm::quat& orientation, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction q) {
  PhysicsWorld* w = W();
  return w && w->BoxCast(center, halfExtents, direction, &hit, orientation, maxDistance, layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& position, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction q) {
  PhysicsWorld* w = W();
  return w ? w->OverlapSphere(position, radius, layerMask, q) : std::vector<Collider*>{};
}

size_t Physics::OverlapSphereNonAlloc(const glm::vec3& position, float radius, std::vector<Collider*>& results,
                                      uint32_t layerMask, QueryTriggerInteraction q) {
  // Cleared ahead of the world lookup, so without a world the caller gets 0 and an empty list, not
  // the finds of an earlier query.
  results.clear();
  if (PhysicsWorld* w = W()) w->OverlapSphere(position, radius, layerMask, q, results);
  return results.size();
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, uint32_t layerMask,
                                           QueryTriggerInteraction q) {
  PhysicsWorld* w = W();
  return w ? w->OverlapBox(center, halfExtents, orientation, layerMask, q) : std::vector<Collider*>{};
}

size_t Physics::OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents,
                                   std::vector<Collider*>& results, const glm::quat& orientation, uint32_t layerMask,
                                   QueryTriggerInteraction q) {
  // The same order as in OverlapSphereNonAlloc keeps a stale list from being counted when there is
  // no world.
  results.clear();
  if (PhysicsWorld* w = W()) w->OverlapBox(center, halfExtents, orientation, layerMask, q, results);
  return results.size();
}

}  // namespace engine
