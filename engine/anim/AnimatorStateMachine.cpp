/*
 * Steps each animation layer once per update and turns the result into a skeleton pose, fired
 * events and root motion. Evaluate drives it: a pending request is applied, playing times and a
 * running fade advance, events and motion are gathered for the span just played, a finished fade
 * is closed, transitions are tried, and the layer's pose is sampled. ApplyLayers then stacks the
 * layer poses. A layer has a current state and, while fading, a next one that replaces it at the
 * end. Times count laps of a state, so 1.5 is halfway through the second.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimModule.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

// The animator's state machine: transitions, cross-fades, time advance, events and root motion
// gathered per state, and the layers blended into the pose. Set-up, parameters, root motion, IK
// and bones are in Animator.cpp.
namespace engine {

namespace {

using Ctl = AnimatorController;

glm::quat Nlerp(const glm::quat& a, glm::quat b, float t) {
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(
      glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

}  // namespace

// ---------------------------------------------------------------- the state machine

void Animator::Enter(Playing& p, int state, float normalizedTime) {
  p.state = state;
  p.time = normalizedTime;
  p.prevTime = normalizedTime;
  // The next Advance turns fresh into includeStart, so an event at exactly the entry time can
  // count in the first step. prevTime equals time, so the jump to the entry point is not taken as
  // played.
  p.fresh = true;
  p.includeStart = false;
}

// When frozen is true the caller must have filled L.frozen. A duration of zero or less switches at
// once, so the fade set up below has a positive length.
void Animator::StartTransition(int li, int dest, float seconds, float offset, bool frozen) {
  LayerRuntime& L = layers_[static_cast<size_t>(li)];
  if (seconds <= 0.0f) {
    Enter(L.current, dest, offset);
    L.inTransition = false;
    L.frozenSource = false;
    return;
  }
  Enter(L.next, dest, offset);
  L.inTransition = true;
  L.fadeElapsed = 0.0f;
  L.fadeDuration = seconds;
  L.frozenSource = frozen;
}

void Animator::ApplyRequest(int li) {
  LayerRuntime& L = layers_[static_cast<size_t>(li)];
  Request r = L.request;
  if (!r.pending) return;
  L.request.pending = false;
  if (r.immediate) {
    Enter(L.current, r.state, r.offset);
    L.inTransition = false;
    L.frozenSource = false;
    return;
  }
  float seconds = r.fixed ? r.duration : r.duration * StateLength(li, L.current.state);
  float destLen = StateLength(li, r.state);
  // Fixed requests give the offset in seconds, so it becomes laps: 0.5 s into a 2 s state is 0.25.
  // A state without length starts at 0.
  float offset = r.fixed ? (destLen > 0.0f ? r.offset / destLen : 0.0f) : r.offset;
  if (L.inTransition) {
    if (r.state == L.next.state) return;  // already on the way there
    // Interrupted: blend on from what is on screen now; the side that was showing more stays
    // the current state for the tests.
    float w = L.fadeDuration > 0.0f ? L.fadeElapsed / L.fadeDuration : 1.0f;
    if (w >= 0.5f) L.current = L.next;
    // L.pose still holds this layer's last blended result, since sampling comes later in Evaluate.
    // The copy stands in for both fading states, as a layer has room for only one source and one
    // destination.
    L.frozen = L.pose;
    StartTransition(li, r.state, seconds, offset, true);
    return;
  }
  if (r.state == L.current.state) return;  // fading to what already plays changes nothing
  StartTransition(li, r.state, seconds, offset, false);
}

bool Animator::ConditionsHold(const Ctl::Transition& t) const {
  for (const Ctl::Condition& c : t.conditions) {
    float v = params_[static_cast<size_t>(c.param)];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v != 0.0f;
        break;
      case AnimatorConditionMode::IfNot:
        ok = v == 0.0f;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // Both sides are cut to whole numbers, so 2.9 equals 2.
        ok = static_cast<int>(v) == static_cast<int>(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = static_cast<int>(v) != static_cast<int>(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimePassed(int li, const Ctl::Transition& t, const Playing& src) const {
  const float e = t.exitTime;
  if (e >= 1.0f || !StateLoops(li, src.state)) return src.time >= e;
  // Looping with an exit time inside the lap: from that point to the end of every lap, and also
  // when one update jumps over it across a lap boundary.
  float frac = src.time - std::floor(src.time);
  if (frac >= e) return true;
  float lo = src.prevTime;
  // e + k is the first exit point after the previous time, or at it when the state was just
  // entered. With e = 0.75, a step from 0.7 to 1.1 gives k = 0, and 0.75 <= 1.1 passes although
  // the fraction is now 0.1.
  float k = src.includeStart ? std::ceil(lo - e) : std::floor(lo - e) + 1.0f;
  k = std::max(k, 0.0f);
  return e + k <= src.time;
}

// Called only when a transition fires, so a failed test does not use up a trigger. Bools tested
// with If keep their value.
void Animator::ConsumeTriggers(const Ctl::Transition& t) {
  for (const Ctl::Condition& c : t.conditions)
    if (c.mode == AnimatorConditionMode::If &&
        controller_->parameters()[static_cast<size_t>(c.param)].type == AnimatorParameterType::Trigger)
      params_[static_cast<size_t>(c.param)] = 0.0f;
}

// Returns after the first transition that fires, so list order is priority. Exit times of
// any-state transitions are also measured on the current state.
bool Animator::TryTransitions(int li) {
  const Ctl::Layer& cl = controller_->compiledLayers()[static_cast<size_t>(li)];
  LayerRuntime& L = layers_[static_cast<size_t>(li)];
  auto fire = [&](const Ctl::Transition& t) {
    ConsumeTriggers(t);
    float seconds = t.fixedDuration ? t.duration : t.duration * StateLength(li, L.current.state);
    StartTransition(li, t.destination, seconds, t.offset, false);
  };
  for (const Ctl::Transition& t : cl.anyState) {
    // Without this, an any-state transition whose condition stays true would keep restarting its
    // own state.
    if (t.destination == L.current.state && !t.canTransitionToSelf) continue;
    if (t.hasExitTime && !ExitTimePassed(li, t, L.current)) continue;
    if (!ConditionsHold(t)) continue;
    fire(t);
    return true;
  }
  if (L.current.state < 0) return false;
  for (const Ctl::Transition& t : cl.states[static_cast<size_t>(L.current.state)].transitions) {
    if (t.hasExitTime && !ExitTimePassed(li, t, L.current)) continue;
    if (!ConditionsHold(t)) continue;
    fire(t);
    return true;
  }
  return false;
}

void Animator::Advance(int li, Playing& p, float dt) {
  if (p.state < 0) return;
  p.prevTime = p.time;
  p.includeStart = p.fresh;
  p.fresh = false;
  float len = StateLength(li, p.state);
  // Seconds become laps: 0.1 s at speed 2 in a 0.5 s state adds 0.4. With no length the time
  // stands still.
  if (len > 0.0f) p.time += dt * StateSpeed(li, p.state) / len;
}

void Animator::CollectEventsAndMotion(int li, const Playing& p, float weight, bool rootMotion) {
  if (p.state < 0 || weight <= 0.0f) {
    if (rootMotion && weight > 0.0f) {
      // A side with nothing to play still adds its weight, with no movement. Otherwise the average
      // in Evaluate would give the other side full effect: a walk faded in to 0.25 moves a quarter
      // of its step, not the whole.
      motionRot_ += glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) * weight;
      motionWeight_ += weight;
    }
    return;
  }
  scratch_.clear();
  CollectClips(controller_->compiledLayers()[static_cast<size_t>(li)].states[static_cast<size_t>(p.state)].node, weight,
               scratch_);
  if (scratch_.empty() && rootMotion) {
    motionRot_ += glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) * weight;
    motionWeight_ += weight;
  }
  const ClipRef* dominant = nullptr;
  for (const ClipRef& c : scratch_) {
    if (!dominant || c.weight > dominant->weight) dominant = &c;
    if (!rootMotion) continue;
    const AnimationClip& clip = *controller_->animationClips()[static_cast<size_t>(c.clip)];
    RootDelta d = clip.RootMotion(p.prevTime, p.time);
    motionPos_ += d.position * c.weight;
    glm::quat q = d.rotation;
    // q and -q are the same rotation but would cancel in the sum, so one sign is used throughout.
    if (q.w < 0.0f) q = -q;
    motionRot_ += glm::vec4(q.x, q.y, q.z, q.w) * c.weight;
    motionWeight_ += c.weight;
  }
  // Events come from the clip that shows most, so a walk-run blend does not step twice.
  if (dominant) {
    const AnimationClip& clip = *controller_->animationClips()[static_cast<size_t>(dominant->clip)];
    clip.ForEachEventPassed(p.prevTime, p.time, p.includeStart, [&](const AnimationEvent& e) {
      events_.push_back(FiredEvent{&e, li});
    });
  }
}

void Animator::AddStateToBlend(int li, const Playing& p, float weight) {
  if (weight <= 0.0f) return;
  // With nothing to sample the bind pose takes the weight, so both sides of a fade still add up to
  // 1.
  if (p.state < 0) {
    blender_.AddPose(bindPose_, weight);
    return;
  }
  scratch_.clear();
  CollectClips(controller_->compiledLayers()[static_cast<size_t>(li)].states[static_cast<size_t>(p.state)].node, weight,
               scratch_);
  if (scratch_.empty()) {
    blender_.AddPose(bindPose_, weight);
    return;
  }
  for (const ClipRef& c : scratch_) {
    const AnimationClip& clip = *controller_->animationClips()[static_cast<size_t>(c.clip)];
    blender_.AddClip(clip, clipBones_[static_cast<size_t>(c.clip)], clip.ClipTime(p.time), c.weight);
  }
}

int Animator::RootBone() const {
  int h = skeleton_->humanBone(HumanBone::Hips);
  return h >= 0 ? h : 0;
}

void Animator::Evaluate(float dt) {
  // Results are cleared before the early return, so a call that cannot run leaves no events or
  // motion from the update before.
  events_.clear();
  motionPos_ = glm::vec3(0.0f);
  motionRot_ = glm::vec4(0.0f);
  motionWeight_ = 0.0f;
  deltaPosition_ = glm::vec3(0.0f);
  deltaRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  lastDt_ = 0.0f;
  if (!ready_ || !std::isfinite(dt)) return;
  dt *= speed;
  lastDt_ = dt;
  const int n = skeleton_->boneCount();
  const int root = RootBone();

  for (int li = 0; li < layerCount(); ++li) {
    LayerRuntime& L = layers_[static_cast<size_t>(li)];
    ApplyRequest(li);
    // Layer 0 supplies the base pose, so its weight is not consulted. Inactive layers still
    // advance and take transitions, which can use up triggers.
    const bool active = li == 0 || L.weight > 0.0f;

    Advance(li, L.current, dt);
    float w = 0.0f;
    if (L.inTransition) {
      Advance(li, L.next, dt);
      // A negative speed makes dt negative, but the fade still has to finish.
      L.fadeElapsed += std::fabs(dt);
      w = L.fadeDuration > 0.0f ? std::min(1.0f, L.fadeElapsed / L.fadeDuration) : 1.0f;
      // Same tolerance as the end test below, so the source adds no events or motion in the update
      // that ends the fade.
      if (L.fadeElapsed >= L.fadeDuration * (1.0f - 1e-5f)) w = 1.0f;
    }
    if (active) {
      if (L.inTransition && L.frozenSource) {
        if (li == 0) CollectEventsAndMotion(li, Playing{}, 1.0f - w, true);
      } else {
        CollectEventsAndMotion(li, L.current, 1.0f - w, li == 0);
      }
      if (L.inTransition) CollectEventsAndMotion(li, L.next, w, li == 0);
    }
    // A fade of n whole frames ends on its n-th frame despite float sums.
    if (L.inTransition && L.fadeElapsed >= L.fadeDuration * (1.0f - 1e-5f)) {
      L.current = L.next;
      L.next = Playing{};
      L.inTransition = false;
      L.frozenSource = false;
    }
    if (!L.inTransition) TryTransitions(li);

    if (!active) continue;  // a layer at weight 0 keeps time but costs no sampling
    blender_.Begin(n, root);
    if (L.inTransition) {
      // Worked out again because a fade may have begun since w was computed; a new one starts at 0
      // and shows only its source.
      float fw = L.fadeDuration > 0.0f ? std::min(1.0f, L.fadeElapsed / L.fadeDuration) : 1.0f;
      if (L.frozenSource)
        blender_.AddPose(L.frozen, 1.0f - fw);
      else
        AddStateToBlend(li, L.current, 1.0f - fw);
      AddStateToBlend(li, L.next, fw);
    } else {
      AddStateToBlend(li, L.current, 1.0f);
    }
    blender_.Finish(bindPose_, L.pose);
  }
  ApplyLayers();

  if (motionWeight_ > 0.0f) {
    glm::vec3 lp = motionPos_ / motionWeight_;
    float len = glm::length(motionRot_);
    glm::quat lr = len > 1e-12f
                       ? glm::quat(motionRot_.w / len, motionRot_.x / len, motionRot_.y / len, motionRot_.z / len)
                       : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    Transform* t = transform();
    glm::quat wr = t->rotation();
    deltaPosition_ = t->TransformVector(lp);
    // The averaged turn is local to the object; this expresses it in world space, so that
    // deltaRotation_ * wr equals wr * lr.
    deltaRotation_ = glm::normalize(wr * lr * glm::inverse(wr));
  }
  skinDirty_ = true;
}

void Animator::ApplyLayers() {
  std::vector<BoneTransform>& out = pose_.local();
  out = layers_[0].pose;
  const size_t n = out.size();
  for (size_t li = 1; li < layers_.size(); ++li) {
    const LayerRuntime& L = layers_[li];
    if (L.weight <= 0.0f) continue;
    for (size_t b = 0; b < n; ++b) {
      float f = L.weight * (L.mask.empty() ? 1.0f : L.mask[b]);
      if (f <= 0.0f) continue;
      if (f >= 1.0f) {
        out[b] = L.pose[b];
      } else {
        out[b].rotation = Nlerp(out[b].rotation, L.pose[b].rotation, f);
        out[b].position += (L.pose[b].position - out[b].position) * f;
      }
    }
  }
  // Model-space transforms derive from the local ones, so this must follow the last layer.
  pose_.UpdateModel();
}

}  // namespace engine
