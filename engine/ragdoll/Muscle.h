#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/RagdollLayout.h"

namespace engine {

// One body of a ragdoll as the game sees it: its object (a child of the controller's object, posed
// at the joint in the mount bone's frame), its body and collider, and what the animation wants of it.
struct Muscle {
  MuscleDef def;
  Ref<SceneObject> object;
  Ref<Rigidbody> body;
  Ref<Collider> collider;
  glm::vec3 centerOfMass{0.0f};  // in the muscle's own frame
  // Mass times distance from the joint of this muscle and everything hanging on it (bind pose):
  // what the joint's motor has to hold up.
  float leverage = 0.0f;

  // The mount bone's animated pose in world space, from the last animation pass, and how fast it
  // was moving then (rad/s for the turn).
  glm::vec3 targetPosition{0.0f};
  glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 targetVelocity{0.0f};
  glm::vec3 targetAngularVelocity{0.0f};

  // Where the joint to the parent muscle sits in the parent's frame, and the rest rotation its
  // limits are measured from. Bones riding in between (the chest under the shoulders) move it.
  glm::vec3 jointPosition{0.0f};
  glm::quat jointRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
