#pragma once
#include <deque>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AvatarMask.h"
#include "engine/anim/BlendTree.h"
#include "engine/anim/Motion.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0.0f;  // ints and bools as 0/1 etc.
};

enum class AnimatorConditionMode {
  If,        // bool or trigger set
  IfNot,     // bool clear
  Greater,   // float or int
  Less,      // float or int
  Equals,    // int
  NotEqual,  // int
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  std::string destination;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 0.75f;  // normalised time of the source state; below 1 it fires every lap
  float duration = 0.25f;  // seconds with fixedDuration, else a fraction of the source's length
  bool fixedDuration = true;
  float offset = 0.0f;               // normalised time the destination starts at
  bool canTransitionToSelf = false;  // any-state transitions only

  AnimatorTransition& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0.0f) {
    conditions.push_back(AnimatorCondition{mode, std::move(parameter), threshold});
    return *this;
  }
  AnimatorTransition& ExitTime(float t) {
    hasExitTime = true;
    exitTime = t;
    return *this;
  }
  AnimatorTransition& Duration(float d, bool fixed = true) {
    duration = d;
    fixedDuration = fixed;
    return *this;
  }
};

struct AnimatorState {
  std::string name;
  std::string tag;
  Motion motion;  // empty: the bind pose
  float speed = 1.0f;
  std::string speedParameter;                  // float multiplier of speed, if set
  float cycleOffset = 0.0f;                    // normalised time the state starts at when entered without offset
  std::deque<AnimatorTransition> transitions;  // tried in order

  AnimatorTransition& AddTransition(std::string destination) {
    transitions.push_back(AnimatorTransition{});
    transitions.back().destination = std::move(destination);
    return transitions.back();
  }
};

struct AnimatorLayer {
  std::string name;
  float defaultWeight = 1.0f;
  std::shared_ptr<const AvatarMask> mask;  // none: every bone
  bool ikPass = false;                     // the IK hook runs for this layer
  std::string defaultState;                // empty: the first state
  std::deque<AnimatorState> states;
  std::deque<AnimatorTransition> anyStateTransitions;  // tried before the current state's own

  AnimatorState& AddState(std::string stateName, Motion m = {}) {
    states.push_back(AnimatorState{});
    states.back().name = std::move(stateName);
    states.back().motion = std::move(m);
    return states.back();
  }
  AnimatorTransition& AddAnyStateTransition(std::string destination) {
    anyStateTransitions.push_back(AnimatorTransition{});
    anyStateTransitions.back().destination = std::move(destination);
    return anyStateTransitions.back();
  }
};

// Parameters, layers and their state machines: authored once (in content), compiled, then shared
// by every animator that plays it. Each animator keeps its own parameter values and state times.
class AnimatorController {
 public:
  static constexpr size_t kMaxBlendChildren = 64;
  std::string name;

  AnimatorController& AddParameter(std::string paramName, AnimatorParameterType type, float defaultValue = 0.0f);
  AnimatorLayer& AddLayer(std::string layerName, float defaultWeight = 1.0f);

  std::deque<AnimatorParameter>& parameters() { return parameters_; }
  const std::deque<AnimatorParameter>& parameters() const { return parameters_; }
  std::deque<AnimatorLayer>& layers() { return layers_; }
  const std::deque<AnimatorLayer>& layers() const { return layers_; }

  // Resolves every name. What cannot be resolved (an unknown parameter or state, a damaged clip, a
  // condition that does not suit its parameter) is dropped with a message in errors() and the log;
  // the rest works. Returns true when nothing was dropped. Authoring after Compile needs Compile again.
  bool Compile();
  bool compiled() const { return compiled_; }
  const std::vector<std::string>& errors() const { return errors_; }

  int FindParameter(std::string_view paramName) const;
  int FindLayer(std::string_view layerName) const;
  // "Grounded" or "Base Layer.Grounded"; -1 when the layer has no such state.
  int FindState(int layer, std::string_view stateName) const;

  // Every clip the states use, in order of first use.
  const std::vector<std::shared_ptr<const AnimationClip>>& animationClips() const { return clips_; }
  // The first clip of that name; null when none.
  const AnimationClip* FindClip(std::string_view clipName) const;
  // Its length in seconds; 0 when there is no such clip.
  float GetClipLength(std::string_view clipName) const;

  // ---- compiled form, read by the animator ----
  struct Node {
    int clip = -1;  // index into animationClips(), or -1 for a tree / nothing
    BlendTreeType type = BlendTreeType::Simple1D;
    int param = -1, paramY = -1;
    int firstChild = 0, childCount = 0;  // into childNodes / childThresholds / childPoints
  };
  struct Condition {
    AnimatorConditionMode mode;
    int param;
    float threshold;
  };
  struct Transition {
    int destination = -1;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.0f;
    float duration = 0.0f;
    bool fixedDuration = true;
    float offset = 0.0f;
    bool canTransitionToSelf = false;
  };
  struct State {
    int node = -1;
    float speed = 1.0f;
    int speedParam = -1;
    float cycleOffset = 0.0f;
    std::vector<Transition> transitions;
  };
  struct Layer {
    std::vector<State> states;
    std::vector<Transition> anyState;
    int defaultState = -1;
  };
  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<int>& childNodes() const { return childNodes_; }
  const std::vector<float>& childThresholds() const { return childThresholds_; }
  const std::vector<glm::vec2>& childPoints() const { return childPoints_; }
  const std::vector<Layer>& compiledLayers() const { return compiledLayers_; }

 private:
  int CompileMotion(const Motion& m, const std::string& where, int depth);
  bool CompileTransition(const AnimatorTransition& t, int layer, const std::string& where, Transition& out);
  void Error(std::string message);

  std::deque<AnimatorParameter> parameters_;
  std::deque<AnimatorLayer> layers_;
  bool compiled_ = false;
  std::vector<std::string> errors_;
  std::vector<std::shared_ptr<const AnimationClip>> clips_;
  std::vector<Node> nodes_;
  std::vector<int> childNodes_;
  std::vector<float> childThresholds_;
  std::vector<glm::vec2> childPoints_;
  std::vector<Layer> compiledLayers_;
};

}  // namespace engine
