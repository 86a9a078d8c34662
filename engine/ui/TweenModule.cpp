/*
 * Advances timed values and calls back with each new one. Entries live in one vector shared with
 * the handles, which hold a weak pointer and an id and look their entry up on each call. Killing
 * or finishing only marks an entry dead; Animate erases the dead ones at its end, so indices hold
 * while callbacks run. Callbacks may add entries, so no entry pointer may be kept across one.
 */
#include "engine/ui/TweenModule.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TweenState::Entry* TweenState::Find(uint64_t id) {
  for (Entry& e : entries)
    if (e.id == id && !e.dead) return &e;
  return nullptr;
}

// ---- Tween handle ----

namespace {
// Runs f on the live entry, or not at all when the module's state or the tween is gone. The
// reference is good only during f.
template <class F>
void WithEntry(const std::weak_ptr<TweenState>& w, uint64_t id, F&& f) {
  if (auto s = w.lock())
    if (TweenState::Entry* e = s->Find(id)) f(*e);
}
}  // namespace

Tween& Tween::SetDelay(float seconds) {
  WithEntry(state_, id_, [&](TweenState::Entry& e) { e.delay = std::max(0.0f, seconds); });
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  WithEntry(state_, id_, [&](TweenState::Entry& e) { e.ease = ease; });
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  WithEntry(state_, id_, [&](TweenState::Entry& e) { e.realTime = realTime; });
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  WithEntry(state_, id_, [&](TweenState::Entry& e) {
    // The flag tells a tween that never had a target from one whose target was destroyed, as the
    // reference is null in both.
    e.hasTarget = target != nullptr;
    e.target = target;
  });
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  WithEntry(state_, id_, [&](TweenState::Entry& e) { e.onComplete = std::move(fn); });
  return *this;
}

bool Tween::IsActive() const {
  auto s = state_.lock();
  return s && s->Find(id_) != nullptr;
}

void Tween::Kill(bool complete) {
  auto s = state_.lock();
  if (!s) return;
  TweenState::Entry* e = s->Find(id_);
  if (!e) return;
  // Marked before the callbacks run, so a callback that kills the same tween again finds nothing
  // and cannot repeat the completion.
  e->dead = true;
  // With its target destroyed, a tween ends quietly even when completion was asked for.
  if (!complete || (e->hasTarget && !e->target)) return;
  // Copies: the callbacks may start tweens, which can move the entries.
  auto setter = e->setter;
  auto done = e->onComplete;
  const float to = e->to;
  if (setter) setter(to);
  if (done) done();
}

// ---- module ----

TweenModule::TweenModule(Engine& engine) : engine_(engine), state_(std::make_shared<TweenState>()) {}
TweenModule::~TweenModule() = default;

TweenModule* TweenModule::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<TweenModule>() : nullptr;
}

Tween TweenModule::To(float from, float to, float duration, std::function<void(float)> setter) {
  TweenState::Entry e;
  e.id = state_->nextId++;
  e.from = from;
  e.to = to;
  e.duration = std::max(0.0f, duration);
  e.setter = std::move(setter);
  state_->entries.push_back(std::move(e));
  return Tween(state_, state_->entries.back().id);
}

Tween TweenModule::Delay(float seconds, std::function<void()> fn) {
  // With zero duration the tween is done on the first frame that reaches the delay, and with no
  // setter only the completion runs.
  Tween t = To(0.0f, 1.0f, 0.0f, nullptr);
  t.SetDelay(seconds).OnComplete(std::move(fn));
  return t;
}

int TweenModule::Kill(Object* target, bool complete) {
  // Ids are gathered first because completions may add entries, which would invalidate a loop over
  // the vector.
  std::vector<uint64_t> ids;
  for (auto& e : state_->entries)
    if (!e.dead && e.hasTarget && e.target.get() == target) ids.push_back(e.id);
  for (uint64_t id : ids) Tween(state_, id).Kill(complete);
  return static_cast<int>(ids.size());
}

void TweenModule::KillAll() {
  // Entries are marked and not cleared, since this may be called from a callback while Animate is
  // walking them.
  for (auto& e : state_->entries) e.dead = true;
}

size_t TweenModule::activeCount() const {
  return static_cast<size_t>(std::count_if(state_->entries.begin(), state_->entries.end(), [](auto& e) { return !e.dead; }));
}

void TweenModule::Animate(float dt) {
  auto& entries = state_->entries;
  const float realDt = engine_.time().unscaledDeltaTime;
  const size_t n = entries.size();  // tweens started from a callback begin next frame
  for (size_t i = 0; i < n; ++i) {
    TweenState::Entry* e = &entries[i];
    if (e->dead) continue;
    if (e->hasTarget && !e->target) {
      e->dead = true;
      continue;
    }
    e->elapsed += e->realTime ? realDt : dt;
    // No value is written during the delay. The small tolerance keeps rounding in the summed frame
    // times from costing an extra frame.
    if (e->elapsed + 1e-6f < e->delay) continue;
    // Time past the delay counts towards the run: delay 0.5, duration 1 and elapsed 0.75 give run
    // 0.25 and p 0.25.
    const float run = e->elapsed - e->delay;
    const bool done = e->duration <= 0.0f || run + 1e-6f >= e->duration;
    const float p = done ? 1.0f : run / e->duration;
    // The last step writes `to` itself, so the end value does not depend on the ease or on
    // rounding.
    const float v = done ? e->to : e->from + (e->to - e->from) * EaseValue(e->ease, p);
    if (done) e->dead = true;
    // Copies: a callback may start tweens (the vector grows) or kill this one.
    if (e->setter) {
      auto setter = e->setter;
      setter(v);
      // Fetched again because the setter may have grown the vector and moved the entries.
      e = &entries[i];
    }
    if (done && e->onComplete) {
      auto fn = std::move(e->onComplete);
      fn();
    }
  }
  std::erase_if(entries, [](const TweenState::Entry& e) { return e.dead; });
}

// ---- front-end ----

Tween Tweens::To(float from, float to, float duration, std::function<void(float)> setter) {
  TweenModule* m = TweenModule::Current();
  return m ? m->To(from, to, duration, std::move(setter)) : Tween();
}

Tween Tweens::Delay(float seconds, std::function<void()> fn) {
  TweenModule* m = TweenModule::Current();
  return m ? m->Delay(seconds, std::move(fn)) : Tween();
}

Tween Tweens::Fade(CanvasGroup* group, float to, float duration) {
  if (!group) return Tween();
  Ref<CanvasGroup> g(group);
  // The starting alpha is read now, so a delay added later does not pick up changes made while
  // waiting.
  return To(group->alpha, to, duration, [g](float v) {
           if (CanvasGroup* p = g.get()) p->alpha = v;
         }).SetTarget(group);
}

Tween Tweens::AnchorMove(RectTransform* rect, const glm::vec2& to, float duration) {
  if (!rect) return Tween();
  Ref<RectTransform> r(rect);
  const glm::vec2 from = rect->anchoredPosition();
  // The tween runs a factor from 0 to 1 and the setter blends the two points with it, since To
  // carries a single float.
  return To(0.0f, 1.0f, duration, [r, from, to](float k) {
           if (RectTransform* p = r.get()) p->SetAnchoredPosition(from + (to - from) * k);
         }).SetTarget(rect);
}

Tween Tweens::Scale(SceneObject* obj, const glm::vec3& to, float duration) {
  if (!obj) return Tween();
  Ref<SceneObject> o(obj);
  const glm::vec3 from = obj->transform()->localScale();
  return To(0.0f, 1.0f, duration, [o, from, to](float k) {
           if (SceneObject* p = o.get()) p->transform()->SetLocalScale(from + (to - from) * k);
         }).SetTarget(obj);
}

int Tweens::Kill(Object* target, bool complete) {
  TweenModule* m = TweenModule::Current();
  return m ? m->Kill(target, complete) : 0;
}

}  // namespace engine
