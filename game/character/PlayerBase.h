#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

namespace game {

// The physics half of every character's locomotion: body and capsule, gravity, the ground probe,
// the two surface materials and the crouch capsule. PlayerController is the one concrete kind.
class PlayerBase : public engine::Component {
 public:
  struct ProbeRay {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
  };

  PlayerBase();
  ~PlayerBase() override;

  // The displacement and rotation the animator produced since the last call.
  virtual void Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation) = 0;

  engine::Ref<engine::SceneObject> gravityTarget;  // transform fields are held as their objects
  float airborneThreshold = 0.6f;
  float spherecastRadius = 0.1f;
  uint32_t groundLayers = 0;
  engine::PhysicMaterial zeroFrictionMaterial;
  engine::PhysicMaterial highFrictionMaterial;
  engine::Ref<engine::Rigidbody> r;
  const float half = 0.5f;
  float originalHeight = 0.0f;
  glm::vec3 originalCenter{0.0f};
  engine::Ref<engine::CapsuleCollider> capsule;
  engine::RaycastHit h;
  ProbeRay ray;

  glm::vec3 GetGravity() const;
  // Degrees; positive when the direction lies to the character's right.
  float GetAngleFromForward(const glm::vec3& worldDirection) const;
  void ScaleCapsule(float mlp);
  void HighFriction();
  void ZeroFriction();

  void Start() override;
  // The landing guard: a character falling fast would end a physics step inside the ground
  // (Bullet then pushes it out over several steps, and the ground probe flickers). It is slowed
  // to meet the ground exactly at the end of the step.
  void FixedUpdate() override;

 protected:
  // Runs once before the character's first frame; derived classes run this first in theirs.
  virtual void StartSetup();
  virtual engine::RaycastHit GetSpherecastHit();
  bool setupDone_ = false;
};

}  // namespace game
