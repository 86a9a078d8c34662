#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicMaterial.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct StaticChunk;
}

// Tag stored in every Bullet object we create, so callbacks find their way back to components.
struct BulletTag {
  Collider* collider = nullptr;  // set for a collider's own object (static or trigger)
  Rigidbody* body = nullptr;     // set for a body, and for a trigger that follows a body
  const std::vector<Collider*>* parts = nullptr;  // merged statics: the collider of each child
  bool trigger = false;
};

// Base of the shapes. A collider belongs to the body on its own object or on the nearest parent,
// so a car's body owns the colliders of its child objects; without a body it is static. Colliders
// of an inactive object are out of the simulation and of every query.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& m);

  // The body this collider belongs to, or null for a static one (and while inactive).
  Rigidbody* attachedRigidbody() const;
  // World-space axis-aligned box around the shape; empty (zero) while inactive.
  Bounds bounds() const;
  // The point of bounds() nearest to p (p itself when inside).
  glm::vec3 ClosestPointOnBounds(const glm::vec3& p) const;

  // Creation order: the deterministic order of overlap results.
  uint64_t serial() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The Bullet shape for the given (absolute) object scale, centred on its own origin.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const = 0;
  // The shape's centre in the object's local frame, before scale.
  virtual glm::vec3 LocalCenter() const = 0;
  // Call when a dimension changes; the shape is rebuilt before the next step or query.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  bool isTrigger_ = false;
  PhysicMaterial material_;

  PhysicsWorld* world_ = nullptr;
  uint64_t serial_ = 0;
  BulletTag tag_;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // standalone object: static, or a trigger
  Rigidbody* body_ = nullptr;                  // owner body while attached
  int childIndex_ = -1;                        // index in the body's or the chunk's shape list
  physics_detail::StaticChunk* chunk_ = nullptr;  // the compound it is merged into
  bool inWorld_ = false;                       // standalone object is in the Bullet world
  bool pending_ = false;                       // queued for (re)joining
  bool shapeDirty_ = true;
  bool joinedTrigger_ = false;                 // trigger flag when it last joined
  bool mobile_ = false;                        // a static that has moved: stays out of the chunks
  bool watched_ = false;                       // listed with its object in the world's watch
  glm::vec3 builtScale_{0.0f};
  uint64_t syncedVersion_ = 0;
  int syncedLayer_ = -1;
  glm::vec3 relPos_{0.0f};                     // object pose relative to the owner body's object
  glm::quat relRot_{1.0f, 0.0f, 0.0f, 0.0f};
  uint32_t epoch_ = 0;                         // bumped each time it leaves the world
};

}  // namespace engine
