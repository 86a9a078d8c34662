#pragma once
// Internal to the PhysicsWorld sources: the Bullet objects, the contact records and the helpers
// that membership, stepping, contacts and queries share.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace physics_detail {

inline const BulletTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<const BulletTag*>(o->getUserPointer()) : nullptr;
}

// Nearest live body on the object or its parents.
Rigidbody* OwnerBody(const Component* c);

// Pose of `t` relative to `base` (world units, no scale).
void RelativePose(const Transform* t, const Transform* base, glm::vec3& p, glm::quat& q);

// The collider behind a Bullet object and the child index Bullet reports with it.
Collider* ResolveCollider(const btCollisionObject* o, int index);

// Pairs worth simulating: the layer matrix allows them, they are not parts of one body, and one
// side moves (a dynamic body), or a trigger meets anything with a body.
struct LayerFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Static colliders of one cell of the world and one layer as the children of one compound object:
// the step's passes over all objects and the broadphase see a few of these instead of every box.
struct StaticChunk {
  int layer = 0;
  btCompoundShape shape{true, 0};
  btCollisionObject object;
  BulletTag tag;
  std::vector<Collider*> members;  // by child index of the compound
  bool inWorld = false;
  bool dirty = false;
};

}  // namespace physics_detail

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  physics_detail::LayerFilter filter;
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

}  // namespace engine
