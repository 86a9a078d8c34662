/*
 * Plays one clip at a time by writing sampled keys straight into transforms. AddClip lets in only
 * clips that pass Validate, so the divisions by length can count on it being above zero. Play
 * picks an entry and poses its first frame; Advance then moves time_ on, poses the objects and
 * sends out the events passed. playing_ and last_ are indices into entries_, with -1 for none, so
 * changes to that list have to keep them in step.
 */
#include "engine/anim/AnimationPlayer.h"

#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

AnimationPlayer::~AnimationPlayer() {
  if (module_) module_->Remove(this);
}

void AnimationPlayer::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
  if (!clip) return;
  std::string bad = clip->Validate();
  if (!bad.empty()) {
    Log::Error("AnimationPlayer on '" + (gameObject() ? gameObject()->name : std::string()) + "': " + bad +
               "; not added");
    return;
  }
  if (name.empty()) name = clip->name;
  int i = Find(name);
  // Replacing keeps the index, so a clip that is playing goes on at the same time_ with the new
  // keys. The old targets belong to the old tracks and are looked up again on the next Apply.
  if (i >= 0) {
    entries_[static_cast<size_t>(i)].clip = std::move(clip);
    entries_[static_cast<size_t>(i)].bound = false;
    return;
  }
  entries_.push_back(Entry{std::move(name), std::move(clip), {}, false});
}

void AnimationPlayer::RemoveClip(std::string_view name) {
  int i = Find(name);
  if (i < 0) return;
  if (playing_ == i) playing_ = -1;
  if (last_ == i) last_ = -1;
  entries_.erase(entries_.begin() + i);
  // Entries after the removed one move down: with 3 playing, removing 1 leaves it at 2.
  if (playing_ > i) --playing_;
  if (last_ > i) --last_;
}

int AnimationPlayer::Find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimationClip* AnimationPlayer::GetClip(std::string_view name) const {
  int i = Find(name);
  return i < 0 ? nullptr : entries_[static_cast<size_t>(i)].clip.get();
}

bool AnimationPlayer::Play() {
  if (!defaultClip.empty()) return Play(defaultClip);
  if (entries_.empty()) return false;
  return Play(entries_.front().name);
}

bool AnimationPlayer::Play(std::string_view name) {
  int i = Find(name);
  if (i < 0) return false;
  playing_ = last_ = i;
  time_ = 0.0f;
  // Lets the next Advance include an event at the very start, which the half-open range would
  // skip.
  fresh_ = true;
  Apply(entries_[static_cast<size_t>(i)], 0.0f);
  return true;
}

void AnimationPlayer::Stop() {
  playing_ = -1;
  time_ = 0.0f;
}

void AnimationPlayer::Stop(std::string_view name) {
  if (playing_ >= 0 && entries_[static_cast<size_t>(playing_)].name == name) Stop();
}

bool AnimationPlayer::IsPlaying(std::string_view name) const {
  return playing_ >= 0 && entries_[static_cast<size_t>(playing_)].name == name;
}

void AnimationPlayer::BindTargets(Entry& e) {
  e.targets.clear();
  for (const BoneTrack& t : e.clip->tracks())
    e.targets.push_back(t.path.empty() ? transform() : transform()->Find(t.path));
  e.bound = true;
}

void AnimationPlayer::Apply(Entry& e, float seconds) {
  if (!e.bound) BindTargets(e);
  const auto& tracks = e.clip->tracks();
  for (size_t i = 0; i < tracks.size() && i < e.targets.size(); ++i) {
    Transform* t = e.targets[i];
    if (!t) continue;
    const BoneTrack& tr = tracks[i];
    if (!tr.rotation.empty()) t->SetLocalRotation(AnimationClip::Sample(tr.rotation, seconds));
    if (!tr.position.empty()) t->SetLocalPosition(AnimationClip::Sample(tr.position, seconds));
  }
}

void AnimationPlayer::Sample() {
  // Stop keeps last_ but zeroes time_, so sampling after it shows the first frame.
  int i = playing_ >= 0 ? playing_ : last_;
  if (i < 0) return;
  Entry& e = entries_[static_cast<size_t>(i)];
  Apply(e, e.clip->ClipTime(time_ / e.clip->length));
}

void AnimationPlayer::Advance(float dt) {
  if (playing_ < 0) return;
  Entry& e = entries_[static_cast<size_t>(playing_)];
  std::shared_ptr<const AnimationClip> clip = e.clip;  // a hook may remove it
  const float len = clip->length;
  // time_ is not wrapped for a loop, so from and to count laps: a 2 s clip going from 3.9 s to 4.1
  // s gives 1.95 to 2.05 and passes the lap start at 2.
  float from = time_ / len;
  time_ += dt * speed;
  float to = time_ / len;
  bool ended = !clip->loop && (speed >= 0.0f ? to >= 1.0f : to <= 0.0f);
  if (ended) time_ = speed >= 0.0f ? len : 0.0f;
  Apply(e, clip->ClipTime(time_ / len));
  bool includeStart = fresh_;
  fresh_ = false;
  // Cleared before the hooks run, so a hook that calls Play to start another clip is not undone
  // here.
  if (ended) playing_ = -1;
  std::vector<const AnimationEvent*> fired;
  // Collected first and sent afterwards; the pointers lead into the clip, which the local
  // shared_ptr keeps alive.
  clip->ForEachEventPassed(from, to, includeStart, [&](const AnimationEvent& ev) { fired.push_back(&ev); });
  const auto& comps = gameObject()->components();
  for (const AnimationEvent* ev : fired)
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (c == this || !c->PrepareForHook()) continue;
      c->OnAnimationEvent(ev->functionName, ev->stringParameter);
    }
}

void AnimationPlayer::Start() {
  if (playAutomatically) Play();
}

void AnimationPlayer::OnEnable() {
  Engine* e = Engine::Current();
  module_ = e ? e->GetModule<AnimModule>() : nullptr;
  if (module_) module_->Add(this);
}

void AnimationPlayer::OnDisable() {
  if (module_) module_->Remove(this);
  module_ = nullptr;
}

void AnimationPlayer::OnDestroy() { OnDisable(); }

}  // namespace engine
