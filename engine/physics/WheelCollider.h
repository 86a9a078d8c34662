#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A raycast wheel on the body of its nearest parent. The wheel's object stands at the top of the
// suspension and keeps the car's axes (the steer angle turns only the tyre); the suspension hangs
// along its -up. The visible wheel takes GetWorldPose. Forces go to the body in the physics step.
class WheelCollider : public Component {
 public:
  float radius = 0.5f;
  float mass = 20.0f;
  float suspensionDistance = 0.3f;
  float wheelDampingRate = 0.25f;
  // Where tyre and suspension forces act: this far above the base of the resting wheel.
  float forceAppPointDistance = 0.0f;
  glm::vec3 center{0.0f};
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque = 0.0f;  // N m, positive drives forward
  float brakeTorque = 0.0f;  // N m, opposes spin
  float steerAngle = 0.0f;   // degrees about the wheel's up, positive turns right

  WheelCollider();
  ~WheelCollider() override;

  float rpm() const { return omega_ * 60.0f / 6.2831853f; }
  bool isGrounded() const { return grounded_; }
  // False (and hit untouched) when the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Centre and rotation of the visible wheel: suspension travel, steer and spin applied.
  void GetWorldPose(glm::vec3& pos, glm::quat& rot) const;
  Rigidbody* attachedRigidbody() const;
  // Share of the body's weight this wheel carries at rest.
  float sprungMass() const { return sprungMass_; }

  uint64_t serial() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void Simulate(float h, int wheelsOnBody);

  PhysicsWorld* world_ = nullptr;
  uint64_t serial_ = 0;
  Rigidbody* body_ = nullptr;
  float omega_ = 0.0f;        // rad/s about the axle
  float spinAngle_ = 0.0f;    // degrees, for the visible wheel
  float extension_ = 0.0f;    // current spring length, 0..suspensionDistance
  float lastExtension_ = -1.0f;
  float sprungMass_ = 0.0f;
  bool grounded_ = false;
  WheelHit hit_;
};

}  // namespace engine
