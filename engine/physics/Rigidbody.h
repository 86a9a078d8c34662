#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class PhysicsWorld;

// Force: dv = F h / m over one step. Acceleration: dv = a h. Impulse: dv = J / m at once.
// VelocityChange: dv = v at once.
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

// None draws the physics pose; Interpolate draws a blend between the last two physics poses.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

// Axes locked in world space.
enum RigidbodyConstraints : uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

// A simulated body. Its colliders are those of its own object and of children without a body of
// their own. Writing the object's transform teleports the body (a kinematic one moves there).
// Poses are the object's origin; the centre of mass is separate. Calls on a body of an inactive
// object are ignored, except that settings are kept for when it comes back.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float m);
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation i);
  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t c);
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void SetFreezeRotation(bool on);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w);

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // rad/s, world space
  void SetAngularVelocity(const glm::vec3& w);

  // Local centre of mass; computed from the colliders until set.
  glm::vec3 centerOfMass() const;
  void SetCenterOfMass(const glm::vec3& c);
  void ResetCenterOfMass();
  glm::vec3 worldCenterOfMass() const;

  // Physics pose (a pending MovePosition/MoveRotation target reads back at once).
  glm::vec3 position() const;
  glm::quat rotation() const;
  // Teleport the body (and its object) now.
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  // The drawn pose: the physics pose, or for an interpolated body the blend the renderer shows.
  glm::vec3 drawnPosition() const;
  glm::quat drawnRotation() const;

  // Moves to the target in the next step: a kinematic body sweeps there (pushing what is in the
  // way), a dynamic one is placed there. The last call before a step wins.
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& q);

  void AddForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& t, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Pushes away from centre - (0, upwardsModifier, 0) with force x (1 - d / radius), d the distance
  // from centre to the centre of mass; nothing beyond the radius; radius 0 gives the full force.
  void AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
  glm::vec3 GetRelativePointVelocity(const glm::vec3& localPoint) const;

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // The colliders that make up this body, in child order (triggers excluded).
  const std::vector<Collider*>& colliders() const { return colliders_; }
  // For subsystems that join Bullet constraints to our bodies (ragdolls); null while inactive.
  btRigidBody* bulletBody();

  uint64_t serial() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend class WheelCollider;

  bool Live();  // builds pending state; true when the body is in the world
  void ApplyTorque(const glm::vec3& t, ForceMode mode);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  uint32_t constraints_ = 0;
  float maxAngularVelocity_ = 7.0f;
  glm::vec3 com_{0.0f};
  bool comSet_ = false;

  PhysicsWorld* world_ = nullptr;
  uint64_t serial_ = 0;
  BulletTag tag_;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btCollisionShape> empty_;
  std::vector<Collider*> colliders_;  // solid, sorted by serial
  std::vector<Collider*> triggers_;   // follow the body as their own objects
  bool inWorld_ = false;
  bool pending_ = false;   // queued for a rebuild
  bool settingsDirty_ = true;
  int depth_ = 0;
  int wheelCount_ = 0;     // wheels pushing this body this step          // hierarchy depth, for parents-first write-back
  uint64_t syncedVersion_ = 0;
  int syncedLayer_ = -1;
  glm::vec3 comUsed_{0.0f};  // centre of mass of the built body (local)

  glm::vec3 vel_{0.0f};     // kept while out of the world
  glm::vec3 angVel_{0.0f};
  glm::vec3 preStepVel_{0.0f};

  bool hasMovePos_ = false, hasMoveRot_ = false;
  glm::vec3 movePos_{0.0f};
  glm::quat moveRot_{1.0f, 0.0f, 0.0f, 0.0f};

  glm::vec3 prevPos_{0.0f}, curPos_{0.0f};
  glm::quat prevRot_{1.0f, 0.0f, 0.0f, 0.0f}, curRot_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 drawnPos_{0.0f};
  glm::quat drawnRot_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
