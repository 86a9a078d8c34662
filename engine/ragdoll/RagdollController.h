#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ragdoll/Muscle.h"
#include "engine/ragdoll/RagdollLayout.h"

class btDynamicsWorld;
class btGeneric6DofSpring2Constraint;
class btRigidBody;

namespace engine {

class PhysicsWorld;
class Transform;

// Disabled: the bodies are kinematic and follow the animation (they cost a pose write each).
// Active: they are simulated, pulled towards the animation by the pin and muscle weights, and the
// drawn skeleton follows them.
enum class RagdollMode { Active, Disabled };
// Dead relaxes pins and muscles to their dead weights over `killDuration`; alive restores them.
enum class RagdollState { Alive, Dead };

// An active ragdoll: one Bullet body per humanoid segment (see RagdollMuscle for the fixed order)
// as children of this object, joined by limited six-degree joints, driven towards the pose of an
// animator that lives elsewhere in the character. The muscles must not sit below anything that
// moves with the character (the role follows the hips while it is knocked away): put the
// controller beside the role under a common root. Disabling the component takes the bodies out of
// the simulation altogether.
//
// Each physics step, before Bullet steps, a simulating ragdoll pushes every body towards its
// animated target. The pin weight is a position spring on each body's centre of mass (and an
// orientation spring on the hips), integrated implicitly so full weight stays stable at the fixed
// step. The muscle weight sets the strength of the joints' motors, which turn each joint towards
// its animated rotation and are solved by Bullet together with the limits. Targets come from the
// previous animation pass and are carried forward by their motion to the end of the step, so a
// running character is tracked without a frame of lag. Nothing here knows the game: the frame
// order is the engine's (physics steps, then animation), and the link to the animator is a
// RagdollPoseLink the controller puts next to it.
class RagdollController : public Component {
 public:
  RagdollController();
  ~RagdollController() override;

  // ---- weights, read every physics step ----
  float pinWeight = 1.0f;     // 0..1
  float muscleWeight = 1.0f;  // 0..1

  // ---- tuning ----
  // The pin pulls with pinWeight^pinPow: at 0.2 a body is all but free, yet 1 holds it on the pose.
  float pinPow = 4.0f;
  // A body d metres from its target is pinned 1 / (1 + falloff d^2) as hard: a knocked-over body is
  // not dragged back across the street.
  float pinDistanceFalloff = 5.0f;
  float pinFrequency = 8.0f;      // Hz of the position springs at full weight
  float pinDamping = 1.0f;        // damping ratio
  // The joints' motors turn each joint towards its animated rotation, closing an error at
  // muscleResponse per second, with at most muscleStrength x (mass x lever of what hangs on the
  // joint) of torque at full weight: 25 holds a limb out level with room to spare.
  float muscleResponse = 20.0f;
  float muscleStrength = 25.0f;
  // Torque (same units) the joints always resist relative turning with, muscles or not.
  float jointFriction = 0.4f;
  float deadPinWeight = 0.0f;     // what pins and muscles keep once dead
  float deadMuscleWeight = 0.0f;
  float killDuration = 1.0f;      // seconds from "dead" to limp
  float totalMass = 70.0f;        // kg, shared out by RagdollLayout (read by Build)
  int layer = 3;                  // of the muscle objects (read by Build)
  bool internalCollisions = false;
  int jointIterations = 10;       // solver iterations of the joints (the world runs fewer)
  float maxAngularSpeed = 50.0f;  // rad/s of a muscle
  // A ragdoll no longer pinned to the animation (effective pin below 0.05) that has moved with less
  // than restEnergy J/kg for restTime seconds is put to sleep: a body lying still costs nothing,
  // and the last wobble of a foot on the ground does not keep the whole heap awake.
  float restEnergy = 0.002f;
  float restTime = 1.0f;
  // How much of the drawn skeleton follows the bodies while simulating (1: all of it).
  float mappingWeight = 1.0f;

  // ---- set-up ----
  // Makes the muscles as children of this object for the animator's skeleton, posed at its current
  // pose, and links the animator. Once; false (with the reason logged) when the animator has no
  // skeleton or the skeleton lacks a bone the muscles need: nothing is made then.
  bool Build(Animator* animator);
  bool built() const { return built_; }
  Animator* animator() const;
  // Keeps the bodies off this one (the character's own capsule, found above the animator by Build).
  void IgnoreCollisionsWith(Rigidbody* body);

  // ---- mode and state ----
  RagdollMode mode() const { return mode_; }
  void SetMode(RagdollMode mode);
  RagdollState state() const { return state_; }
  void SetState(RagdollState state);

  // ---- muscles ----
  int muscleCount() const { return static_cast<int>(muscles_.size()); }
  const Muscle& muscle(int i) const { return muscles_[static_cast<size_t>(i)]; }
  const Muscle& muscle(RagdollMuscle m) const { return muscle(static_cast<int>(m)); }
  // Null out of range or before Build.
  Rigidbody* muscleBody(int i) const;
  Transform* muscleTransform(int i) const;
  // The ragdoll's first joint: the hips muscle.
  Transform* firstJoint() const { return muscleTransform(0); }
  // True while the bodies are simulated (live, built, active).
  bool simulating() const { return simulating_; }

  // What the springs pull with this step (after pinPow and the dead relaxation, before the distance
  // falloff), 0..1.
  float effectivePinWeight() const;
  float effectiveMuscleWeight() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  friend class RagdollPoseLink;
  friend class MuscleBody;
  struct Drive;

  void OnAnimated(Animator& animator);
  void MuscleLeaving(int index);

  void EnterLive();
  void LeaveLive();
  void StartSimulating();
  void StopSimulating();
  bool CollectBodies();
  void MakeJoints();
  void ReleaseJoints();
  void ApplyIgnores();
  void SampleTargets(Animator& a, bool reset);
  void SnapToTargets();
  void MapBodiesToPose(Animator& a);
  void WakeAll();
  bool Settle(float h);
  glm::vec3 FallbackVelocity() const;

  std::vector<Muscle> muscles_;
  std::vector<btRigidBody*> bt_;  // per muscle while live
  std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints_;  // index = child muscle - 1
  std::unique_ptr<Drive> drive_;
  Ref<Animator> animator_;
  Ref<Rigidbody> character_;
  struct Ignored {
    Ref<Rigidbody> body;
    const void* applied = nullptr;  // the Bullet body it was applied to
  };
  std::vector<Ignored> ignored_;
  PhysicsWorld* world_ = nullptr;
  btDynamicsWorld* dynamics_ = nullptr;  // world_'s Bullet world, kept so hooks never flush it

  RagdollMode mode_ = RagdollMode::Disabled;
  RagdollState state_ = RagdollState::Alive;
  bool built_ = false;
  bool live_ = false;
  bool simulating_ = false;
  bool internalIgnored_ = false;
  bool haveSample_ = false;   // targets hold at least one pass
  bool haveVelocity_ = false; // and a velocity from two
  double sampleTime_ = 0.0;
  float deadTime_ = 0.0f;
  float calmTime_ = 0.0f;
  float lastPin_ = -1.0f, lastMuscle_ = -1.0f;
};

}  // namespace engine
