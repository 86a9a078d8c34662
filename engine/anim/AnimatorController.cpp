/*
 * Turns an authored animator description, with its states, blend trees and transitions named by
 * strings, into flat tables linked by index. The Add methods extend the description and mark the
 * tables stale; Compile then clears and rebuilds them, sending each state's motion through
 * CompileMotion and each transition through CompileTransition. The Find methods resolve names by
 * linear search, where the first match wins and -1 means none. A problem is recorded through Error
 * and does not stop the build: the bad part is dropped or replaced by a fallback.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

// A duplicate name is accepted here and reported by Compile. Appending leaves the indexes of
// earlier parameters unchanged.
AnimatorController& AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type,
                                                     float defaultValue) {
  parameters_.push_back(AnimatorParameter{std::move(paramName), type, defaultValue});
  compiled_ = false;
  return *this;
}

// The caller fills in the layer through the returned reference. Such edits do not clear compiled_,
// so finish them before Compile or call it again afterwards.
AnimatorLayer& AnimatorController::AddLayer(std::string layerName, float defaultWeight) {
  layers_.push_back(AnimatorLayer{});
  layers_.back().name = std::move(layerName);
  layers_.back().defaultWeight = defaultWeight;
  compiled_ = false;
  return layers_.back();
}

// The log line carries the controller's name, the stored message does not. The move comes last
// because the log line still needs the text.
void AnimatorController::Error(std::string message) {
  Log::Error("AnimatorController '" + name + "': " + message);
  errors_.push_back(std::move(message));
}

int AnimatorController::FindParameter(std::string_view paramName) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == paramName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i].name == layerName) return static_cast<int>(i);
  return -1;
}

// Takes "Run" or "Base.Run" on a layer named "Base". Another layer's prefix is not stripped, so
// "Upper.Run" is searched there as a whole name. The search covers the authored states, so it
// works while the compiled ones are still being built.
int AnimatorController::FindState(int layer, std::string_view stateName) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  const AnimatorLayer& l = layers_[static_cast<size_t>(layer)];
  std::string_view shortName = stateName;
  if (stateName.size() > l.name.size() + 1 && stateName.substr(0, l.name.size()) == l.name &&
      stateName[l.name.size()] == '.')
    shortName = stateName.substr(l.name.size() + 1);
  for (size_t i = 0; i < l.states.size(); ++i)
    if (l.states[i].name == shortName) return static_cast<int>(i);
  return -1;
}

// Searches the clips gathered by Compile, so a clip that failed validation is not found.
const AnimationClip* AnimatorController::FindClip(std::string_view clipName) const {
  for (auto& c : clips_)
    if (c->name == clipName) return c.get();
  return nullptr;
}

float AnimatorController::GetClipLength(std::string_view clipName) const {
  const AnimationClip* c = FindClip(clipName);
  return c ? c->length : 0.0f;
}

// Returns the index of the node made for the motion, or -1 when it is empty or rejected. Children
// are compiled first, so a tree's node comes after those of its whole subtree.
int AnimatorController::CompileMotion(const Motion& m, const std::string& where, int depth) {
  if (m.empty()) return -1;
  if (m.clip()) {
    std::string bad = m.clip()->Validate();
    if (!bad.empty()) {
      Error(where + ": " + bad + "; the state plays the bind pose instead");
      return -1;
    }
    // Clips are matched by identity, not by name: one used in several places has a single entry in
    // clips_ but a separate node for each use.
    int ci = -1;
    for (size_t i = 0; i < clips_.size(); ++i)
      if (clips_[i] == m.clip()) ci = static_cast<int>(i);
    if (ci < 0) {
      ci = static_cast<int>(clips_.size());
      clips_.push_back(m.clip());
    }
    Node n;
    n.clip = ci;
    nodes_.push_back(n);
    return static_cast<int>(nodes_.size()) - 1;
  }
  const BlendTree& t = *m.tree();
  // The state's own motion has depth 0, so trees at depths 0 to 16 compile and one at 17 gives -1.
  // A clip at depth 17 still passes, having returned above. This also ends the recursion when a
  // tree contains itself.
  if (depth > 16) {
    Error(where + ": blend trees nested deeper than 16 levels (a cycle?)");
    return -1;
  }
  Node n;
  n.type = t.type;
  n.param = FindParameter(t.blendParameter);
  if (n.param < 0 || parameters_[static_cast<size_t>(n.param)].type != AnimatorParameterType::Float) {
    Error(where + ": blend parameter '" + t.blendParameter + "' is not a float parameter");
    n.param = -1;
  }
  if (t.type == BlendTreeType::FreeformCartesian2D) {
    n.paramY = FindParameter(t.blendParameterY);
    if (n.paramY < 0 || parameters_[static_cast<size_t>(n.paramY)].type != AnimatorParameterType::Float) {
      Error(where + ": blend parameter '" + t.blendParameterY + "' is not a float parameter");
      n.paramY = -1;
    }
  }
  struct Child {
    int node;
    float threshold;
    glm::vec2 point;
  };
  // Children are held here until all are compiled, because nested trees append to the same child
  // arrays. With a clip and a two-clip tree as children, the inner tree takes slots 0 and 1, then
  // this one gets firstChild 2 and childCount 2, an unbroken run.
  std::vector<Child> kids;
  size_t count = t.children.size();
  if (count > kMaxBlendChildren) {
    Error(where + ": a blend tree takes at most " + std::to_string(kMaxBlendChildren) +
          " children; the rest are dropped");
    // The cut precedes the sort, so the first children in authored order survive, not those with
    // the lowest thresholds.
    count = kMaxBlendChildren;
  }
  for (size_t i = 0; i < count; ++i) {
    const BlendTreeChild& c = t.children[i];
    int ni = CompileMotion(c.motion, where + " child " + std::to_string(i), depth + 1);
    // A child that failed keeps its place with node -1, so its threshold and position still count.
    kids.push_back(Child{ni, c.threshold, c.position});
  }
  // Thresholds 1, 0, 0.5 are stored as 0, 0.5, 1; equal ones keep their authored order.
  if (t.type == BlendTreeType::Simple1D)
    std::stable_sort(kids.begin(), kids.end(),
                     [](const Child& a, const Child& b) { return a.threshold < b.threshold; });
  n.firstChild = static_cast<int>(childNodes_.size());
  n.childCount = static_cast<int>(kids.size());
  for (const Child& k : kids) {
    childNodes_.push_back(k.node);
    childThresholds_.push_back(k.threshold);
    childPoints_.push_back(k.point);
  }
  nodes_.push_back(n);
  return static_cast<int>(nodes_.size()) - 1;
}

// On false, out may be partly filled and must be discarded. One bad condition drops the whole
// transition, since keeping the rest would let it fire on fewer tests.
bool AnimatorController::CompileTransition(const AnimatorTransition& t, int layer, const std::string& where,
                                           Transition& out) {
  out.destination = FindState(layer, t.destination);
  if (out.destination < 0) {
    Error(where + ": no state '" + t.destination + "'; transition dropped");
    return false;
  }
  for (const AnimatorCondition& c : t.conditions) {
    int p = FindParameter(c.parameter);
    if (p < 0) {
      Error(where + ": no parameter '" + c.parameter + "'; transition dropped");
      return false;
    }
    AnimatorParameterType type = parameters_[static_cast<size_t>(p)].type;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        break;
      case AnimatorConditionMode::IfNot:
        ok = type == AnimatorParameterType::Bool;
        break;
      case AnimatorConditionMode::Greater:
      case AnimatorConditionMode::Less:
        ok = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        break;
      case AnimatorConditionMode::Equals:
      case AnimatorConditionMode::NotEqual:
        ok = type == AnimatorParameterType::Int;
        break;
    }
    if (!ok) {
      Error(where + ": condition on '" + c.parameter + "' does not suit its type; transition dropped");
      return false;
    }
    out.conditions.push_back(Condition{c.mode, p, c.threshold});
  }
  if (!t.hasExitTime && t.conditions.empty()) {
    Error(where + ": a transition with neither conditions nor exit time never fires; dropped");
    return false;
  }
  out.hasExitTime = t.hasExitTime;
  // Zero must be the first argument: std::max then returns 0 for NaN as well as for negatives.
  // Infinity would pass through, which is why the duration is tested with isfinite.
  out.exitTime = std::max(0.0f, t.exitTime);
  out.duration = std::max(0.0f, std::isfinite(t.duration) ? t.duration : 0.0f);
  out.fixedDuration = t.fixedDuration;
  out.offset = t.offset;
  out.canTransitionToSelf = t.canTransitionToSelf;
  return true;
}

// False means that something was reported, not that the tables are missing: compiled_ is set
// either way.
bool AnimatorController::Compile() {
  errors_.clear();
  clips_.clear();
  nodes_.clear();
  childNodes_.clear();
  childThresholds_.clear();
  childPoints_.clear();
  compiledLayers_.clear();

  // Each pair is compared once, so a name declared three times gives three errors.
  for (size_t i = 0; i < parameters_.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (parameters_[i].name == parameters_[j].name)
        Error("parameter '" + parameters_[i].name + "' is declared twice");
  if (layers_.empty()) Error("has no layers");

  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& l = layers_[li];
    Layer cl;
    for (size_t si = 0; si < l.states.size(); ++si)
      for (size_t sj = 0; sj < si; ++sj)
        if (l.states[si].name == l.states[sj].name)
          Error("layer '" + l.name + "' has two states named '" + l.states[si].name + "'");
    for (const AnimatorState& s : l.states) {
      const std::string where = l.name + "." + s.name;
      State cs;
      cs.node = CompileMotion(s.motion, where, 0);
      cs.speed = std::isfinite(s.speed) ? s.speed : 1.0f;
      cs.cycleOffset = s.cycleOffset;
      if (!s.speedParameter.empty()) {
        cs.speedParam = FindParameter(s.speedParameter);
        if (cs.speedParam < 0 || parameters_[static_cast<size_t>(cs.speedParam)].type != AnimatorParameterType::Float) {
          Error(where + ": speed parameter '" + s.speedParameter + "' is not a float parameter");
          cs.speedParam = -1;
        }
      }
      for (size_t ti = 0; ti < s.transitions.size(); ++ti) {
        Transition t;
        if (CompileTransition(s.transitions[ti], static_cast<int>(li), where + " -> " + s.transitions[ti].destination,
                              t))
          cs.transitions.push_back(std::move(t));
      }
      // Every authored state gets an entry, even with a failed motion, so indexes from FindState
      // also fit the compiled list.
      cl.states.push_back(std::move(cs));
    }
    for (const AnimatorTransition& at : l.anyStateTransitions) {
      Transition t;
      if (CompileTransition(at, static_cast<int>(li), l.name + ".AnyState -> " + at.destination, t))
        cl.anyState.push_back(std::move(t));
    }
    if (l.states.empty()) {
      Error("layer '" + l.name + "' has no states");
    } else if (l.defaultState.empty()) {
      cl.defaultState = 0;
    } else {
      cl.defaultState = FindState(static_cast<int>(li), l.defaultState);
      if (cl.defaultState < 0) {
        Error("layer '" + l.name + "' default state '" + l.defaultState + "' does not exist; the first state is used");
        cl.defaultState = 0;
      }
    }
    compiledLayers_.push_back(std::move(cl));
  }
  compiled_ = true;
  return errors_.empty();
}

}  // namespace engine
