/*
 * Declares a character controller that sits on PlayerBase's physics and receives its frame step
 * through IUpdate. Tuning values are public and read afresh as they are used, so they can be
 * changed during play. The run-time fields carry state from one OnUpdate to the next, and the
 * camera fields are worked on in LateUpdate. Rotate and Jump are virtual, so a derived character
 * can replace either without touching the rest of the step.
 */
#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit.h"
#include "game/character/AnimationBase.h"
#include "game/character/PlayerBase.h"
#include "game/core/IUpdate.h"

namespace engine {
class Animator;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {


class CameraFraming;
class FollowCameraRig;
class PlayerInfo;

// Every character's locomotion: root-motion speed on the ground, gravity and jumps in the air,
// turning towards the input, ground stickiness, platforms, double jumps and short wall runs. The
// player's copy also steers the follow camera.
class PlayerController : public PlayerBase, public IUpdate {
 public:
  enum class MoveMode { Directional = 0, Strafe = 1 };

  // A snapshot of the movement state for the animation side, refreshed in OnUpdate. moveDirection
  // is in the character's local space.
  struct AnimState {
    glm::vec3 moveDirection{0.0f};
    bool jump = false;
    bool crouch = false;
    bool onGround = false;
    bool isStrafing = false;
    float yVelocity = 0.0f;
    bool doubleJump = false;
  };

  PlayerController();
  ~PlayerController() override;

  AnimState animState;

  // ---- tuning ----
  bool isCar = false;
  MoveMode moveMode = MoveMode::Directional;
  bool smoothPhysics = true;
  float smoothAccelerationTime = 0.2f;
  float linearAccelerationSpeed = 3.0f;
  // The rate, per second, at which platformVelocity follows the platform underfoot; higher values
  // grip sooner.
  float platformFriction = 7.0f;
  float groundStickyEffect = 4.0f;
  float maxVerticalVelocityOnGround = 3.0f;
  bool lookInCameraDirection = false;
  float turnSpeed = 5.0f;
  float stationaryTurnSpeedMlp = 1.0f;
  bool smoothJump = true;
  float airSpeed = 6.0f;
  float airControl = 2.0f;
  float jumpPower = 12.0f;
  float jumpRepeatDelayTime = 0.0f;
  bool doubleJumpEnabled = false;
  float doubleJumpPowerMlp = 1.0f;
  uint32_t wallRunLayers = 0;
  float wallRunMaxLength = 1.0f;
  float wallRunMinMoveMag = 0.6f;
  // Negative, so a run may continue into a slow fall: with -1 it ends once the fall is faster than
  // 1 m/s.
  float wallRunMinVelocityY = -1.0f;
  float wallRunRotationSpeed = 1.5f;
  float wallRunMaxRotationAngle = 70.0f;
  // Weight change per second: at 5, a full blend in or out takes 0.2 s.
  float wallRunWeightSpeed = 5.0f;
  float crouchCapsuleScaleMlp = 0.6f;

  // ---- run-time ----
  engine::Ref<PlayerInfo> player;
  engine::Ref<engine::Animator> Anim;
  glm::vec3 moveDirection{0.0f};
  glm::vec3 moveDirectionVelocity{0.0f};
  glm::vec3 platformVelocity{0.0f};
  glm::vec3 platformAngularVelocity{0.0f};
  engine::RaycastHit hit;
  float groundDistance = 0.0f;
  // Set to 0.1 s after a jump begins. Until then landing is ignored, and CanWallRun works out the
  // take-off time from it.
  float jumpEndTime = 0.0f;
  // The last time GroundCheck found the character airborne, which makes it the landing time once
  // grounded.
  float lastAirTime = 0.0f;
  float stickyForce = 0.0f;
  float wallRunWeight = 0.0f;
  // The weight of the frame before, kept so that WallRun can notice the moment a run fades to zero
  // and stand the body upright once.
  float lastWallRunWeight = 0.0f;
  float wallRunEndTime = 0.0f;
  glm::vec3 wallNormal{0.0f};
  // Despite the engine's similar name, this is the animator time banked by Move since the last
  // OnUpdate, not the physics step. It must be cleared together with fixedDeltaPosition, or the
  // speed derived from the two comes out wrong.
  float fixedDeltaTime = 0.0f;
  glm::vec3 fixedDeltaPosition{0.0f};
  // GLM takes w first here, so this is the identity rotation.
  glm::quat fixedDeltaRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 gravity{0.0f};
  glm::vec3 verticalVelocity{0.0f};
  // Signed speed along the gravity axis, positive when rising.
  float velocityY = 0.0f;
  bool doubleJumped = false;
  bool jumpReleased = false;

  AnimationBase* CharacterAnimation() const { return characterAnimation_.get(); }
  void SetCharacterAnimation(AnimationBase* a) { characterAnimation_ = a; }
  bool onGround() const { return onGround_; }

  // ---- camera (the player's copy only ever gets a rig) ----
  engine::Ref<FollowCameraRig> VirtualCamera;
  engine::Ref<CameraFraming> ct;
  engine::Ref<engine::SceneObject> cameraMoveTarget;
  // The pitch used behind a vehicle, in degrees. CameraRotation clamps it between BottomClamp and
  // TopClamp.
  float customCarView = 20.0f;
  float TopClamp = 60.0f;
  float BottomClamp = -30.0f;
  float CameraAngleOverride = 0.0f;
  // True while following a vehicle: the camera then trails its heading, though a touch still gives
  // free look.
  bool LockCameraPosition = false;
  float cameraTurnSpeed = 0.5f;
  float deltaTimeMultiplier = 0.7f;
  float cameraTargetYaw = 0.0f;
  float cameraTargetYaw2 = 0.0f;
  float cameraTargetPitch = 0.0f;
  // Forces free look even when the camera is locked, and also suppresses the automatic swing
  // behind the character.
  bool stopTouche = false;
  float smoothScrollDistance = 5.0f;
  // The wanted distance, copied to the framing's CameraDistance after clamping.
  float zoom = 0.0f;
  float zoomMin = 2.0f;
  float zoomMax = 15.0f;

  void SetCamera(FollowCameraRig* vc, CameraFraming* c, float zm, engine::Transform* PlayerCameraRoot);
  void DefaultFollowtarget(engine::Transform* fllowTarget, engine::Transform* movetransform);
  void ChangeFollowCar(engine::Transform* fllowTarget, engine::Transform* movetransform, float setzoom);
  void SetCameraZoom(float add);
  // Turns the camera to look along yaw at once (a teleport, a respawn), keeping its pitch.
  void FaceCamera(float yaw);
  static float ClampAngle(float lfAngle, float lfMin, float lfMax);
  void CameraRotation();
  void CameraZoom();

  // ---- locomotion ----
  void Move(const glm::vec3& deltaPosition, const glm::quat& deltaRotation) override;
  void OnUpdate() override;
  void SetSmoothPhysics(bool on);
  void CloseControll();
  bool CanWallRun() const;

  // ---- engine hooks ----
  void Awake() override;
  void OnAnimatorMove() override;
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  void StartSetup() override;
  virtual void Rotate();
  virtual bool Jump();

 private:
  glm::vec3 GetMoveDirection();
  glm::vec3 GetForwardDirection() const;
  void GroundCheck();
  void MoveFixed(const glm::vec3& deltaPosition);
  void WallRun();
  engine::Routine JumpSmooth(glm::vec3 jumpVelocityChange);
  void ApplyCameraOrientation(float yaw);
  void SwingCamera(float yaw);
  bool VehicleMovingForward() const;
  static float Now();

  engine::Ref<AnimationBase> characterAnimation_;
  // Written by GroundCheck and cleared by Jump at take-off; outside code reads it through
  // onGround().
  bool onGround_ = false;
  // Tracks this class's own registration only, so CloseControll removes the controller without
  // consulting it.
  bool registered_ = false;
};

}  // namespace game
