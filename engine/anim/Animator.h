#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/HumanBone.h"
#include "engine/anim/PoseBlender.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonPose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;
class AnimModule;
class IKSolver;

enum class AnimatorUpdateMode {
  Normal,          // once per frame in scaled time
  AnimatePhysics,  // in every physics step
  UnscaledTime,    // once per frame in real time (menus that animate while paused)
};

// Plays an animator controller on a skeleton. The pose goes to the bone objects found below this
// object by bone name and to skinning matrices; root motion, the IK pass and the clips' events go
// to the components of this object. AnimModule drives every enabled animator.
//
// Requests (Play, CrossFade) take effect at the next update, so state tests made right after a
// request still answer for the state before it. During a cross-fade the current state is the one
// being left; the destination is the next state until the fade completes.
class Animator : public Component {
 public:
  Animator();
  ~Animator() override;

  // ---- set-up ----
  // Either change resets the animator to the controller's defaults (like Rebind).
  void SetController(std::shared_ptr<const AnimatorController> controller);
  void SetAvatar(std::shared_ptr<const Skeleton> skeleton);
  const AnimatorController* controller() const { return controller_.get(); }
  const std::shared_ptr<const AnimatorController>& sharedController() const { return controller_; }
  const Skeleton* avatar() const { return skeleton_.get(); }
  const std::shared_ptr<const Skeleton>& sharedAvatar() const { return skeleton_; }

  bool applyRootMotion = true;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1.0f;
  // Keep parameter values and state times when the object is deactivated (pooled characters
  // normally start over).
  bool keepAnimatorStateOnDisable = false;
  // Skip writing bone objects (a character far away or off screen); the pose is still computed.
  bool writeBoneTransforms = true;

  // Back to the controller's default states and parameter values; finds the bone objects again.
  void Rebind();
  bool isInitialized() const { return ready_; }

  // ---- parameters ----
  // Unknown names and names of another type are ignored, with one warning per name.
  int StringToId(std::string_view name) const;  // -1 when there is no such parameter
  bool HasParameter(std::string_view name) const { return StringToId(name) >= 0; }
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);

  // ---- states and layers ----
  int layerCount() const;
  int GetLayerIndex(std::string_view layerName) const;
  std::string GetLayerName(int layer) const;
  // The base layer always counts in full; its weight is kept only to be read back.
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // invalid unless in a transition
  bool IsInTransition(int layer) const;

  // Jumps to a state at once (no blend). layer -1: the first layer that has the state.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
  // Blends to a state over a fraction of the current state's length.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0.0f);
  // Blends to a state over this many seconds.
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float fixedOffset = 0.0f);

  // Length in seconds of the first clip of the controller with this name; 0 when none.
  float GetClipLength(std::string_view clipName) const;

  // ---- root motion (valid from the update on, in world space) ----
  const glm::vec3& deltaPosition() const { return deltaPosition_; }
  const glm::quat& deltaRotation() const { return deltaRotation_; }
  // deltaPosition over the update's time.
  glm::vec3 velocity() const;
  // What happens when no component takes the root-motion hook.
  void ApplyBuiltinRootMotion();
  // Between the feet, in world space (the model's position without feet).
  glm::vec3 pivotPosition() const;

  // ---- IK, during OnAnimatorIK; world space; goals last one IK pass ----
  void SetIKPosition(AvatarIKGoal goal, const glm::vec3& position);
  void SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  glm::vec3 GetIKPosition(AvatarIKGoal goal) const;
  glm::quat GetIKRotation(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  float GetIKRotationWeight(AvatarIKGoal goal) const;

  // ---- the pose ----
  int boneCount() const { return pose_.boneCount(); }
  // Bone object of a humanoid role or by skeleton index; null when the model has none.
  Transform* GetBoneTransform(HumanBone bone) const;
  Transform* GetBoneTransform(int bone) const;
  const SkeletonPose& pose() const { return pose_; }
  SkeletonPose& mutablePose() { return pose_; }  // for IK solvers between evaluation and write-back
  glm::vec3 BoneWorldPosition(int bone) const;
  glm::quat BoneWorldRotation(int bone) const;
  // Model-space skinning matrices (bone pose times inverse bind), one per bone; the renderer puts
  // this object's world matrix in front.
  const std::vector<glm::mat4>& boneMatrices() const;

  // ---- the update, step by step (AnimModule calls these; tests may too) ----
  // Advances state machines and times by dt (already in this animator's time base; speed is
  // applied here), samples the pose, computes root motion and collects events.
  void Evaluate(float dt);
  // Root-motion hook to the components that take it, else ApplyBuiltinRootMotion when applyRootMotion.
  void DispatchRootMotion();
  // IK hooks per IK layer and the limb goals; then the IK components (aim, full body); then the
  // pose goes to the bone objects.
  void SolveIKAndWrite();
  // The events collected by Evaluate, in order, to every live component of this object.
  void DispatchEvents();
  // All four, as AnimModule runs them for one animator.
  void Step(float dt);

  // Events fired by the last Evaluate (for tests and dumps); they point into the controller's clips.
  struct FiredEvent {
    const AnimationEvent* event = nullptr;
    int layer = 0;
    const std::string& functionName() const { return event->functionName; }
    const std::string& stringParameter() const { return event->stringParameter; }
  };
  const std::vector<FiredEvent>& lastEvents() const { return events_; }

  // IK components on this object register here (IKSolver does it on enable).
  void AttachSolver(IKSolver* solver);
  void DetachSolver(IKSolver* solver);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AnimModule;
  struct Playing {
    int state = -1;
    float time = 0.0f;  // normalised, unwrapped
    float prevTime = 0.0f;
    bool fresh = true;          // not yet advanced since entering
    bool includeStart = false;  // this update is its first: an event at the start time fires
  };
  struct ClipRef {
    int clip;
    float weight;
  };
  struct Request {
    bool pending = false;
    int state = -1;
    bool immediate = false;
    float duration = 0.0f;  // seconds or normalised, see fixed
    bool fixed = true;
    float offset = 0.0f;  // normalised or seconds, see fixed
  };
  struct LayerRuntime {
    Playing current;
    Playing next;
    bool inTransition = false;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    bool frozenSource = false;  // an interrupted fade blends on from a snapshot
    float weight = 1.0f;
    Request request;
    std::vector<BoneTransform> pose;    // this layer's own result of the last update
    std::vector<BoneTransform> frozen;  // what was shown when a fade was interrupted
    std::vector<float> mask;            // per bone, empty: all
  };
  struct IKGoalState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };

  void Bind();
  void BindBoneTransforms();
  int ResolveLayerForState(std::string_view state, int layer, int* stateOut) const;
  void QueueRequest(std::string_view state, int layer, bool immediate, float duration, bool fixed, float offset);
  void ApplyRequest(int li);
  void Enter(Playing& p, int state, float normalizedTime);
  void StartTransition(int li, int dest, float durationSeconds, float offsetNormalized, bool frozen);
  bool TryTransitions(int li);
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  bool ExitTimePassed(int li, const AnimatorController::Transition& t, const Playing& src) const;
  void ConsumeTriggers(const AnimatorController::Transition& t);
  float NodeLength(int node) const;
  void CollectClips(int node, float weight, std::vector<ClipRef>& out) const;
  float StateLength(int li, int state) const;
  bool StateLoops(int li, int state) const;
  float StateSpeed(int li, int state) const;
  void Advance(int li, Playing& p, float dt);
  void AddStateToBlend(int li, const Playing& p, float weight);
  void CollectEventsAndMotion(int li, const Playing& p, float weight, bool rootMotion);
  AnimatorStateInfo Info(int li, const Playing& p) const;
  int ParamId(std::string_view name, AnimatorParameterType type, const char* what) const;
  bool ParamIdOk(int id, AnimatorParameterType type, const char* what) const;
  void Warn(const std::string& key, const std::string& message) const;
  void ApplyLayers();
  void SolveLimbGoals(float layerWeight);
  int RootBone() const;

  std::shared_ptr<const AnimatorController> controller_;
  std::shared_ptr<const Skeleton> skeleton_;
  bool ready_ = false;
  bool resetOnEnable_ = false;
  std::vector<float> params_;
  std::vector<LayerRuntime> layers_;
  std::vector<std::vector<int16_t>> clipBones_;  // per controller clip: the bone of each track
  std::vector<BoneTransform> bindPose_;
  std::vector<Transform*> boneObjects_;
  SkeletonPose pose_;
  PoseBlender blender_;
  std::vector<ClipRef> scratch_;
  mutable std::vector<ClipRef> loopScratch_;
  mutable std::vector<glm::mat4> skin_;
  mutable bool skinDirty_ = true;

  glm::vec3 motionPos_{0.0f};
  glm::vec4 motionRot_{0.0f};
  float motionWeight_ = 0.0f;
  glm::vec3 deltaPosition_{0.0f};
  glm::quat deltaRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  float lastDt_ = 0.0f;
  std::vector<FiredEvent> events_;
  std::vector<FiredEvent> dispatching_;  // the list a dispatch walks, kept between frames
  std::array<IKGoalState, static_cast<size_t>(AvatarIKGoal::Count)> ik_{};
  mutable std::vector<std::string> warned_;

  std::vector<Ref<IKSolver>> solvers_;
  AnimModule* module_ = nullptr;
  uint64_t pass_ = 0;  // the module pass that last evaluated this animator
};

}  // namespace engine
