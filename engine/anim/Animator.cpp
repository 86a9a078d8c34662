/*
 * Binds a controller to a skeleton and carries the resulting pose through a frame: root motion,
 * IK, bone transforms, events and skin matrices. Bind discards parameters, layers and IK goals,
 * and sets ready_ only once the new tables are complete; many methods test that flag before they
 * touch the controller. Play and CrossFade only leave a request in a layer. Step fixes the order
 * of the work, and component hooks run in the middle of it and may call back into this object.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/AnimModule.h"
#include "engine/anim/IKSolver.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

using Ctl = AnimatorController;

// "Hips/Spine" gives "Spine", and a path without a slash comes back whole. Bind therefore matches
// tracks to bones by name alone, wherever the clip's path puts them.
std::string_view LastPathPart(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

struct Limb {
  HumanBone upper, mid, end;
};
// SolveLimbGoals indexes this table with the slot number of ik_, so the rows must follow that
// order. The legs must stay first, because it treats slots 0 and 1 as legs.
constexpr Limb kLimbs[] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};

}  // namespace

Animator::Animator() = default;
Animator::~Animator() {
  if (module_) module_->Remove(this);
}

// ---------------------------------------------------------------- set-up

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  Bind();
}

void Animator::SetAvatar(std::shared_ptr<const Skeleton> skeleton) {
  skeleton_ = std::move(skeleton);
  Bind();
}

void Animator::Rebind() { Bind(); }

// Runs again whenever the controller or skeleton is set, and ends early while either is missing.
// The bind pose and bone objects are set up before that point, so GetBoneTransform works with a
// skeleton alone. Parameter values and requests made earlier are lost.
void Animator::Bind() {
  ready_ = false;
  params_.clear();
  layers_.clear();
  clipBones_.clear();
  events_.clear();
  deltaPosition_ = glm::vec3(0.0f);
  deltaRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  ik_ = {};
  skinDirty_ = true;
  pose_.Reset(skeleton_.get());
  bindPose_ = skeleton_ ? skeleton_->BindPose() : std::vector<BoneTransform>{};
  if (gameObject()) BindBoneTransforms();
  if (!controller_ || !skeleton_) return;
  if (!controller_->compiled()) {
    Warn("!compiled", "controller '" + controller_->name + "' was never compiled; the animator stays still");
    return;
  }
  const auto& cl = controller_->compiledLayers();
  if (cl.empty() || skeleton_->boneCount() == 0) return;

  // A trigger starts unset whatever its default says. All types are kept as floats in the
  // controller's order, so an id indexes both lists.
  for (const AnimatorParameter& p : controller_->parameters())
    params_.push_back(p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue);
  // One row per clip and one bone index per track, both in their original order, so the name
  // searches happen once per bind. Bone indices have to fit in 16 bits.
  for (const auto& clip : controller_->animationClips()) {
    std::vector<int16_t> bones;
    for (const BoneTrack& t : clip->tracks())
      bones.push_back(static_cast<int16_t>(skeleton_->FindBone(LastPathPart(t.path))));
    clipBones_.push_back(std::move(bones));
  }
  for (size_t li = 0; li < cl.size(); ++li) {
    const AnimatorLayer& al = controller_->layers()[li];
    LayerRuntime L;
    L.weight = std::clamp(al.defaultWeight, 0.0f, 1.0f);
    if (al.mask) {
      std::vector<std::string> missing;
      L.mask = al.mask->Resolve(*skeleton_, &missing);
      for (const std::string& m : missing)
        Warn("mask:" + m, "layer '" + al.name + "' masks bone '" + m + "', which the skeleton lacks");
    }
    L.pose = bindPose_;
    layers_.push_back(std::move(L));
    int def = cl[li].defaultState;
    if (def >= 0) Enter(layers_.back().current, def, cl[li].states[static_cast<size_t>(def)].cycleOffset);
  }
  // Set last, because the methods that test it go on to index params_ and layers_ with the
  // controller's ids.
  ready_ = true;
}

// Finds the scene object for each bone. The parent check reads an entry filled in earlier in the
// loop, so it counts on parents having lower indices than their children. When a bone's object is
// missing or refused its entry stays null, and a child object that hangs from anything then fails
// the comparison too.
void Animator::BindBoneTransforms() {
  boneObjects_.assign(static_cast<size_t>(pose_.boneCount()), nullptr);
  if (!skeleton_) return;
  Transform* self = transform();
  for (int b = 0; b < skeleton_->boneCount(); ++b) {
    const Bone& bone = skeleton_->bone(b);
    Transform* t = self->FindDeep(bone.name);
    if (!t) continue;
    Transform* wantParent = bone.parent < 0 ? self : boneObjects_[static_cast<size_t>(bone.parent)];
    if (t->parent() != wantParent) {
      Warn("bone:" + bone.name,
           "bone object '" + bone.name + "' does not hang where the skeleton puts it; it is left alone");
      continue;
    }
    boneObjects_[static_cast<size_t>(b)] = t;
  }
}

// Skipped when already bound, since another Bind would lose parameters and states set before
// waking.
void Animator::Awake() {
  if (!ready_ && controller_ && skeleton_) Bind();
}

void Animator::OnEnable() {
  // What was set up before the first enable (inside a template's build, say) stays; coming back
  // after a disable starts over unless told to keep the state.
  if (resetOnEnable_ || !ready_)
    Bind();
  else
    BindBoneTransforms();  // bone objects may have been added since
  resetOnEnable_ = false;
  // Picks up solvers already active on this object. AttachSolver ignores one it has, so coming
  // back from a disable adds no duplicates.
  for (auto& c : gameObject()->components())
    if (auto* s = dynamic_cast<IKSolver*>(c.get()); s && s->isActiveAndEnabled()) AttachSolver(s);
  Engine* e = Engine::Current();
  AnimModule* m = e ? e->GetModule<AnimModule>() : nullptr;
  if (!m) {
    Warn("!module", "no AnimModule in the engine; the animator on '" + gameObject()->name + "' will not play");
    return;
  }
  m->Add(this);
  module_ = m;
}

// Only notes that a reset is due. The Bind waits for the next OnEnable, so parameters and states
// can still be read while disabled.
void Animator::OnDisable() {
  if (module_) module_->Remove(this);
  module_ = nullptr;
  resetOnEnable_ = !keepAnimatorStateOnDisable;
}

void Animator::OnDestroy() {
  if (module_) module_->Remove(this);
  module_ = nullptr;
}

// Keeps each solver once, sorted by ikOrder with the lowest first. The sort is stable, so equal
// orders run as they were attached. An empty reference counts as order 0 until DetachSolver sweeps
// it out.
void Animator::AttachSolver(IKSolver* s) {
  if (!s) return;
  for (auto& r : solvers_)
    if (r.get() == s) return;
  s->animator_ = this;
  solvers_.emplace_back(s);
  std::stable_sort(solvers_.begin(), solvers_.end(), [](const Ref<IKSolver>& a, const Ref<IKSolver>& b) {
    int oa = a ? a->ikOrder() : 0, ob = b ? b->ikOrder() : 0;
    return oa < ob;
  });
}

void Animator::DetachSolver(IKSolver* s) {
  solvers_.erase(
      std::remove_if(solvers_.begin(), solvers_.end(), [s](const Ref<IKSolver>& r) { return !r || r.get() == s; }),
      solvers_.end());
}

// Logs each key once per animator, so a bad name used every frame makes one line. The prefixes in
// the keys, such as "param:" and "type:", stop two kinds of problem with the same name from
// silencing each other. Bind does not clear the list.
void Animator::Warn(const std::string& key, const std::string& message) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  std::string where = gameObject() ? " on '" + gameObject()->name + "'" : "";
  Log::Warning("Animator" + where + ": " + message);
}

// ---------------------------------------------------------------- parameters

int Animator::StringToId(std::string_view name) const { return controller_ ? controller_->FindParameter(name) : -1; }

// Turns a name into an id, or -1 after a warning. The overloads that take an id reject -1 without
// warning again, so a getter then gives 0 or false and a setter does nothing. Before binding it
// returns -1 silently.
int Animator::ParamId(std::string_view name, AnimatorParameterType type, const char* what) const {
  int id = ready_ ? controller_->FindParameter(name) : -1;
  if (id < 0) {
    if (ready_) Warn("param:" + std::string(name), "no parameter '" + std::string(name) + "'");
    return -1;
  }
  return ParamIdOk(id, type, what) ? id : -1;
}

// SetBool and GetBool also work on a trigger, as both types are stored as 0 or 1. The reverse does
// not hold: SetTrigger on a Bool parameter warns and changes nothing.
bool Animator::ParamIdOk(int id, AnimatorParameterType type, const char* what) const {
  if (!ready_ || id < 0 || id >= static_cast<int>(params_.size())) return false;
  const AnimatorParameter& p = controller_->parameters()[static_cast<size_t>(id)];
  bool ok = p.type == type || (type == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger);
  if (!ok) Warn("type:" + p.name, std::string(what) + " on parameter '" + p.name + "' of another type");
  return ok;
}

void Animator::SetFloat(std::string_view name, float v) {
  SetFloat(ParamId(name, AnimatorParameterType::Float, "SetFloat"), v);
}
void Animator::SetFloat(int id, float v) {
  // A NaN or infinite value is dropped and the old one stays.
  if (ParamIdOk(id, AnimatorParameterType::Float, "SetFloat") && std::isfinite(v)) params_[static_cast<size_t>(id)] = v;
}
float Animator::GetFloat(std::string_view name) const {
  return GetFloat(ParamId(name, AnimatorParameterType::Float, "GetFloat"));
}
float Animator::GetFloat(int id) const {
  return ParamIdOk(id, AnimatorParameterType::Float, "GetFloat") ? params_[static_cast<size_t>(id)] : 0.0f;
}
void Animator::SetInteger(std::string_view name, int v) {
  SetInteger(ParamId(name, AnimatorParameterType::Int, "SetInteger"), v);
}
void Animator::SetInteger(int id, int v) {
  // Stored as a float, so whole numbers are exact up to 16,777,216 either side of zero.
  if (ParamIdOk(id, AnimatorParameterType::Int, "SetInteger")) params_[static_cast<size_t>(id)] = static_cast<float>(v);
}
int Animator::GetInteger(std::string_view name) const {
  return GetInteger(ParamId(name, AnimatorParameterType::Int, "GetInteger"));
}
int Animator::GetInteger(int id) const {
  return ParamIdOk(id, AnimatorParameterType::Int, "GetInteger") ? static_cast<int>(params_[static_cast<size_t>(id)])
                                                                 : 0;
}
void Animator::SetBool(std::string_view name, bool v) {
  SetBool(ParamId(name, AnimatorParameterType::Bool, "SetBool"), v);
}
void Animator::SetBool(int id, bool v) {
  if (ParamIdOk(id, AnimatorParameterType::Bool, "SetBool")) params_[static_cast<size_t>(id)] = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  return GetBool(ParamId(name, AnimatorParameterType::Bool, "GetBool"));
}
bool Animator::GetBool(int id) const {
  return ParamIdOk(id, AnimatorParameterType::Bool, "GetBool") && params_[static_cast<size_t>(id)] != 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
  SetTrigger(ParamId(name, AnimatorParameterType::Trigger, "SetTrigger"));
}
void Animator::SetTrigger(int id) {
  if (ParamIdOk(id, AnimatorParameterType::Trigger, "SetTrigger")) params_[static_cast<size_t>(id)] = 1.0f;
}
void Animator::ResetTrigger(std::string_view name) {
  ResetTrigger(ParamId(name, AnimatorParameterType::Trigger, "ResetTrigger"));
}
void Animator::ResetTrigger(int id) {
  if (ParamIdOk(id, AnimatorParameterType::Trigger, "ResetTrigger")) params_[static_cast<size_t>(id)] = 0.0f;
}

// ---------------------------------------------------------------- layers and states

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

int Animator::GetLayerIndex(std::string_view layerName) const {
  return ready_ ? controller_->FindLayer(layerName) : -1;
}

std::string Animator::GetLayerName(int layer) const {
  if (!ready_ || layer < 0 || layer >= layerCount()) return {};
  return controller_->layers()[static_cast<size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0.0f;
  return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= layerCount()) {
    if (ready_) Warn("layer:" + std::to_string(layer), "no layer " + std::to_string(layer));
    return;
  }
  if (!std::isfinite(weight)) return;
  layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Gives a clip's own length, or for a blend tree the weighted average over its children, nested
// trees included. Children of 1.0 s at weight 0.25 and 0.5 s at 0.75 give 0.625 s. Parameters are
// read live, so the length moves with them. The weight buffer is fixed, so childCount must not
// exceed kMaxBlendChildren.
float Animator::NodeLength(int node) const {
  if (node < 0) return 0.0f;
  const Ctl::Node& n = controller_->nodes()[static_cast<size_t>(node)];
  if (n.clip >= 0) return controller_->animationClips()[static_cast<size_t>(n.clip)]->length;
  if (n.childCount == 0) return 0.0f;
  // Weighted average of the children's lengths, as they all play in step.
  float w[AnimatorController::kMaxBlendChildren];
  size_t count = static_cast<size_t>(n.childCount);
  const int* kids = controller_->childNodes().data() + n.firstChild;
  float x = n.param >= 0 ? params_[static_cast<size_t>(n.param)] : 0.0f;
  if (n.type == BlendTreeType::Simple1D) {
    BlendTree::Weights1D(controller_->childThresholds().data() + n.firstChild, count, x, w);
  } else {
    float y = n.paramY >= 0 ? params_[static_cast<size_t>(n.paramY)] : 0.0f;
    BlendTree::Weights2D(controller_->childPoints().data() + n.firstChild, count, glm::vec2(x, y), w);
  }
  float len = 0.0f, total = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    // A child without a node is left out of total as well, so the division shares its weight among
    // the others.
    if (w[i] <= 0.0f || kids[i] < 0) continue;
    len += w[i] * NodeLength(kids[i]);
    total += w[i];
  }
  return total > 0.0f ? len / total : 0.0f;
}

void Animator::CollectClips(int node, float weight, std::vector<ClipRef>& out) const {
  if (node < 0 || weight <= 0.0f) return;
  const Ctl::Node& n = controller_->nodes()[static_cast<size_t>(node)];
  if (n.clip >= 0) {
    out.push_back(ClipRef{n.clip, weight});
    return;
  }
  float w[AnimatorController::kMaxBlendChildren];
  size_t count = static_cast<size_t>(n.childCount);
  if (count == 0) return;
  const int* kids = controller_->childNodes().data() + n.firstChild;
  float x = n.param >= 0 ? params_[static_cast<size_t>(n.param)] : 0.0f;
  if (n.type == BlendTreeType::Simple1D) {
    BlendTree::Weights1D(controller_->childThresholds().data() + n.firstChild, count, x, w);
  } else {
    float y = n.paramY >= 0 ? params_[static_cast<size_t>(n.paramY)] : 0.0f;
    BlendTree::Weights2D(controller_->childPoints().data() + n.firstChild, count, glm::vec2(x, y), w);
  }
  for (size_t i = 0; i < count; ++i)
    if (w[i] > 1e-6f) CollectClips(kids[i], weight * w[i], out);
}

float Animator::StateLength(int li, int state) const {
  if (!ready_ || state < 0) return 0.0f;
  return NodeLength(controller_->compiledLayers()[static_cast<size_t>(li)].states[static_cast<size_t>(state)].node);
}

// The clip with the greatest weight decides; on a tie the one collected first wins. A state
// without clips counts as not looping. loopScratch_ is refilled on each call, so its contents last
// only until the next one.
bool Animator::StateLoops(int li, int state) const {
  if (!ready_ || state < 0) return false;
  loopScratch_.clear();
  CollectClips(controller_->compiledLayers()[static_cast<size_t>(li)].states[static_cast<size_t>(state)].node, 1.0f,
               loopScratch_);
  const ClipRef* best = nullptr;
  for (const ClipRef& c : loopScratch_)
    if (!best || c.weight > best->weight) best = &c;
  return best && controller_->animationClips()[static_cast<size_t>(best->clip)]->loop;
}

float Animator::StateSpeed(int li, int state) const {
  if (!ready_ || state < 0) return 0.0f;
  const Ctl::State& s = controller_->compiledLayers()[static_cast<size_t>(li)].states[static_cast<size_t>(state)];
  float v = s.speed;
  // The parameter scales the state's own speed: 1.5 with the parameter at 2 gives 3, and a
  // negative value reverses the sign.
  if (s.speedParam >= 0) v *= params_[static_cast<size_t>(s.speedParam)];
  return v;
}

// The state and layer pointers lead into the controller, so they are good only while it lives. A
// default-constructed result stands for no state.
AnimatorStateInfo Animator::Info(int li, const Playing& p) const {
  AnimatorStateInfo info;
  if (!ready_ || p.state < 0) return info;
  const AnimatorLayer& al = controller_->layers()[static_cast<size_t>(li)];
  info.state = &al.states[static_cast<size_t>(p.state)];
  info.layer = &al;
  info.stateIndex = p.state;
  info.normalizedTime = p.time;
  info.length = StateLength(li, p.state);
  info.speed = StateSpeed(li, p.state);
  info.loop = StateLoops(li, p.state);
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return Info(layer, layers_[static_cast<size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount() || !layers_[static_cast<size_t>(layer)].inTransition) return {};
  return Info(layer, layers_[static_cast<size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].inTransition;
}

float Animator::GetClipLength(std::string_view clipName) const {
  return controller_ ? controller_->GetClipLength(clipName) : 0.0f;
}

// A layer of 0 or more is searched alone. A negative one searches all layers from 0 up and takes
// the first that has the state. When this returns -1, the value in stateOut means nothing.
int Animator::ResolveLayerForState(std::string_view state, int layer, int* stateOut) const {
  if (!ready_) return -1;
  if (layer >= 0) {
    if (layer >= layerCount()) return -1;
    *stateOut = controller_->FindState(layer, state);
    return *stateOut >= 0 ? layer : -1;
  }
  for (int li = 0; li < layerCount(); ++li) {
    *stateOut = controller_->FindState(li, state);
    if (*stateOut >= 0) return li;
  }
  return -1;
}

// Records a change of state without making it. Each layer has a single slot, so a second request
// overwrites one still pending. The fixed flag says whether duration is in seconds, as from
// CrossFadeInFixedTime, or normalised, as from CrossFade.
void Animator::QueueRequest(std::string_view state, int layer, bool immediate, float duration, bool fixed,
                            float offset) {
  int s = -1;
  int li = ResolveLayerForState(state, layer, &s);
  if (li < 0) {
    if (ready_) Warn("state:" + std::string(state), "no state '" + std::string(state) + "'");
    return;
  }
  Request& r = layers_[static_cast<size_t>(li)].request;
  r.pending = true;
  r.state = s;
  r.immediate = immediate;
  // A negative or non-finite duration becomes 0; the offset may be negative.
  r.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  r.fixed = fixed;
  r.offset = std::isfinite(offset) ? offset : 0.0f;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  QueueRequest(state, layer, true, 0.0f, false, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset) {
  QueueRequest(state, layer, false, normalizedDuration, false, normalizedOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float fixedOffset) {
  QueueRequest(state, layer, false, seconds, true, fixedOffset);
}

// ---------------------------------------------------------------- root motion

glm::vec3 Animator::velocity() const { return lastDt_ != 0.0f ? deltaPosition_ / lastDt_ : glm::vec3(0.0f); }

// Both deltas are taken in world space: the offset is added to the world position unturned, and
// the rotation is multiplied on the left. A delta that changes nothing is not written.
void Animator::ApplyBuiltinRootMotion() {
  Transform* t = transform();
  if (deltaPosition_ != glm::vec3(0.0f)) t->SetPosition(t->position() + deltaPosition_);
  if (deltaRotation_ != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
    t->SetRotation(glm::normalize(deltaRotation_ * t->rotation()));
}

// A component that takes the move hook replaces the built-in motion, so it has to move the object
// itself. One whose PrepareForHook returns false does not count as taking it. The list is walked
// by index with its size read anew each time, so a hook may add components.
void Animator::DispatchRootMotion() {
  if (!ready_) return;
  bool taken = false;
  const auto& comps = gameObject()->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c == this || !(c->hookBits() & kHookAnimatorMove)) continue;
    if (!c->PrepareForHook()) continue;
    taken = true;
    c->OnAnimatorMove();
  }
  if (!taken && applyRootMotion && isActiveAndEnabled()) ApplyBuiltinRootMotion();
}

// Gives the midpoint between the posed feet in world space, or the object's own position when the
// skeleton is missing, lacks either foot or has more bones than the pose holds.
glm::vec3 Animator::pivotPosition() const {
  if (skeleton_) {
    int l = skeleton_->humanBone(HumanBone::LeftFoot), r = skeleton_->humanBone(HumanBone::RightFoot);
    if (l >= 0 && r >= 0 && pose_.boneCount() > std::max(l, r))
      return transform()->TransformPoint((pose_.model(l).position + pose_.model(r).position) * 0.5f);
  }
  return transform()->position();
}

// ---------------------------------------------------------------- IK

void Animator::SetIKPosition(AvatarIKGoal g, const glm::vec3& p) {
  // Count is not a goal and has no slot, so it is turned away before indexing.
  if (g != AvatarIKGoal::Count) ik_[static_cast<size_t>(g)].position = p;
}
void Animator::SetIKRotation(AvatarIKGoal g, const glm::quat& q) {
  if (g != AvatarIKGoal::Count) ik_[static_cast<size_t>(g)].rotation = glm::normalize(q);
}
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) {
  if (g != AvatarIKGoal::Count && std::isfinite(w))
    ik_[static_cast<size_t>(g)].positionWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) {
  if (g != AvatarIKGoal::Count && std::isfinite(w))
    ik_[static_cast<size_t>(g)].rotationWeight = std::clamp(w, 0.0f, 1.0f);
}
glm::vec3 Animator::GetIKPosition(AvatarIKGoal g) const {
  return g == AvatarIKGoal::Count ? glm::vec3(0.0f) : ik_[static_cast<size_t>(g)].position;
}
glm::quat Animator::GetIKRotation(AvatarIKGoal g) const {
  return g == AvatarIKGoal::Count ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : ik_[static_cast<size_t>(g)].rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal g) const {
  return g == AvatarIKGoal::Count ? 0.0f : ik_[static_cast<size_t>(g)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal g) const {
  return g == AvatarIKGoal::Count ? 0.0f : ik_[static_cast<size_t>(g)].rotationWeight;
}

// Moves the world-space goals into model space, where the pose lives, and solves the limbs one by
// one. Positions go through the full inverse matrix, but rotations through the inverse rotation
// alone, which keeps scale out of them. A limb with an unmapped bone is skipped.
void Animator::SolveLimbGoals(float layerWeight) {
  const glm::mat4 toModel = glm::inverse(transform()->localToWorldMatrix());
  const glm::quat toModelRot = glm::inverse(transform()->rotation());
  for (size_t g = 0; g < ik_.size(); ++g) {
    const IKGoalState& s = ik_[g];
    if (s.positionWeight <= 0.0f && s.rotationWeight <= 0.0f) continue;
    const Limb& limb = kLimbs[g];
    int u = skeleton_->humanBone(limb.upper), m = skeleton_->humanBone(limb.mid), e = skeleton_->humanBone(limb.end);
    if (u < 0 || m < 0 || e < 0) continue;
    TwoBoneIK::Goal goal;
    goal.position = glm::vec3(toModel * glm::vec4(s.position, 1.0f));
    goal.rotation = glm::normalize(toModelRot * s.rotation);
    // A goal at 0.5 on a layer at 0.8 pulls with 0.4.
    goal.positionWeight = s.positionWeight * layerWeight;
    goal.rotationWeight = s.rotationWeight * layerWeight;
    // Knees bend forward, elbows back, in the frame of the body part the limb hangs from.
    bool leg = g < 2;
    int frame = skeleton_->humanBone(leg ? HumanBone::Hips : HumanBone::Chest);
    // Without a mapped hips or chest bone the hint uses the model's own axes.
    glm::quat fr = frame >= 0 ? pose_.model(frame).rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 hint = fr * glm::vec3(0.0f, 0.0f, leg ? 1.0f : -1.0f);
    TwoBoneIK::Solve(pose_, u, m, e, goal, hint);
  }
}

// Each layer with an IK pass gets its own round: the goals are cleared, the hooks set them, then
// the limbs are solved. Goals do not carry over into the next round, so a hook has to set them
// every time it is called.
void Animator::SolveIKAndWrite() {
  if (!ready_) return;
  const auto& layers = controller_->layers();
  for (int li = 0; li < layerCount(); ++li) {
    if (!layers[static_cast<size_t>(li)].ikPass) continue;
    ik_ = {};
    const auto& comps = gameObject()->components();
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (c == this || !c->PrepareForHook()) continue;
      c->OnAnimatorIK(li);
    }
    if (!ready_) return;  // a hook may have swapped the controller
    // The base layer counts in full whatever weight it holds.
    SolveLimbGoals(li == 0 ? 1.0f : layers_[static_cast<size_t>(li)].weight);
  }
  // Solvers run after the limb goals and one after another, so each works on the pose the one
  // before it left.
  for (size_t i = 0; i < solvers_.size(); ++i) {
    IKSolver* s = solvers_[i].get();
    if (s && s->isActiveAndEnabled()) s->SolveIK(*this);
  }
  // Comes before the early return, because the skin matrices are built from the pose whether or
  // not bone objects are written.
  skinDirty_ = true;
  if (!writeBoneTransforms) return;
  const auto& local = pose_.local();
  // Most bones of a standing figure hold still from one frame to the next: a bone whose pose is
  // what its transform already holds is not written, so nothing below it is told it moved.
  for (size_t b = 0; b < boneObjects_.size() && b < local.size(); ++b) {
    Transform* t = boneObjects_[b];
    if (!t) continue;
    // The transform keeps the normalised rotation; compare with what it would keep.
    if (t->localPosition() == local[b].position && t->localRotation() == glm::normalize(local[b].rotation)) continue;
    t->SetLocalPositionAndRotation(local[b].position, local[b].rotation);
  }
}

// ---------------------------------------------------------------- events

void Animator::DispatchEvents() {
  if (events_.empty()) return;
  // A hook may play another state; the list it walks stays put.
  dispatching_.assign(events_.begin(), events_.end());
  const auto& comps = gameObject()->components();
  // Each event goes to all the components before the next one is sent, so they share one order of
  // events.
  for (const FiredEvent& e : dispatching_) {
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (c == this || !c->PrepareForHook()) continue;
      c->OnAnimationEvent(e.functionName(), e.stringParameter());
    }
  }
}

// Root motion comes before IK because SolveLimbGoals uses the object's current transform to bring
// world goals into model space; moved afterwards, the limbs would miss their targets by that step.
// Events go last, so their hooks see the finished pose.
void Animator::Step(float dt) {
  Evaluate(dt);
  DispatchRootMotion();
  SolveIKAndWrite();
  DispatchEvents();
}

// ---------------------------------------------------------------- bones

Transform* Animator::GetBoneTransform(HumanBone bone) const {
  if (!skeleton_ || bone == HumanBone::Count) return nullptr;
  // An unmapped bone has a negative index, which the other overload turns into null.
  return GetBoneTransform(skeleton_->humanBone(bone));
}

Transform* Animator::GetBoneTransform(int bone) const {
  if (bone < 0 || bone >= static_cast<int>(boneObjects_.size())) return nullptr;
  return boneObjects_[static_cast<size_t>(bone)];
}

// Reads the pose, not the bone's scene object, so it also works with writeBoneTransforms off. An
// index outside the pose gives the object's own position.
glm::vec3 Animator::BoneWorldPosition(int bone) const {
  if (bone < 0 || bone >= pose_.boneCount()) return transform()->position();
  return transform()->TransformPoint(pose_.model(bone).position);
}

glm::quat Animator::BoneWorldRotation(int bone) const {
  if (bone < 0 || bone >= pose_.boneCount()) return transform()->rotation();
  return glm::normalize(transform()->rotation() * pose_.model(bone).rotation);
}

// Rebuilds the list only when the pose has changed since the last call; the returned reference
// sees later rebuilds. Each matrix takes a vertex from the bind pose into the bone's space and
// back out at the bone's present place. A bone bound at x = 1 and now at x = 3, with no turn,
// moves its vertices by +2.
const std::vector<glm::mat4>& Animator::boneMatrices() const {
  if (!skinDirty_) return skin_;
  skinDirty_ = false;
  const int n = pose_.boneCount();
  skin_.resize(static_cast<size_t>(n));
  if (!skeleton_) return skin_;
  const auto& inv = skeleton_->inverseBindModel();
  for (int b = 0; b < n; ++b) {
    const BoneTransform& m = pose_.model(b);
    // The bone's model matrix built straight from its rotation and position: the same numbers as
    // translate(position) * mat4_cast(rotation), without the matrix product.
    glm::mat4 model = glm::mat4_cast(m.rotation);
    model[3] = glm::vec4(m.position, 1.0f);
    skin_[static_cast<size_t>(b)] = model * inv[static_cast<size_t>(b)];
  }
  return skin_;
}

}  // namespace engine
