/*
 * Keeps the enabled sources and listeners registered and drives the voices the sources hold in the
 * backend. StartSource and StopSource open and close a voice, SyncPause passes on holds, and
 * EndFrame measures velocities, closes finished voices and sends the rest fresh parameters.
 * ParamsFor joins a source's settings with the spatializer's result and the group gain. The lists
 * hold raw pointers to components, so a component has to leave through RemoveSource or
 * RemoveListener before it is destroyed.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Faster than this between two frames is a teleport (a pooled object placed anew), not motion.
constexpr float kMaxTrackedSpeed = 150.0f;

float FrameTime() {
  Engine* e = Engine::Current();
  return e ? e->time().deltaTime : 0.0f;
}

float RealFrameTime() {
  Engine* e = Engine::Current();
  return e ? e->time().unscaledDeltaTime : 0.0f;
}

glm::vec3 TrackVelocity(const glm::vec3& now, glm::vec3& last, float dt) {
  glm::vec3 v(0.0f);
  if (dt > 0.0f) {
    // With dt 0.02, a move of 1 unit gives 50 per second and is kept, while a move of 4 gives 200
    // and counts as a teleport.
    v = (now - last) / dt;
    if (glm::length(v) > kMaxTrackedSpeed) v = glm::vec3(0.0f);
  }
  // Moved on even when dt is 0, so a change of place while the clock stands still is not counted
  // as speed later.
  last = now;
  return v;
}

}  // namespace

std::unique_ptr<AudioBackend> AudioModule::CreateBackend(bool headless, const std::string& deviceName) {
  if (headless) return std::make_unique<RecordingAudioBackend>();
  std::string error;
  if (auto device = OpenALAudioBackend::OpenDevice(deviceName, error)) {
    Log::Info("audio: playing on " + device->deviceName());
    return device;
  }
  Log::Warning("audio: " + error + "; the game runs without sound");
  return std::make_unique<RecordingAudioBackend>();
}

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<RecordingAudioBackend>();
  recording_ = dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

AudioModule::AudioModule(Engine& engine, std::unique_ptr<AudioBackend> backend) : AudioModule(std::move(backend)) {
  engine.RegisterDumpSection("audio", [this] { return Dump(); });
}

AudioModule::~AudioModule() {
  // The components may outlive the module, so each is cut loose; with module_ null their later
  // OnDisable does nothing.
  for (AudioSource* s : sources_) {
    if (s->voice_) backend_->Stop(s->voice_);
    s->voice_ = 0;
    s->playing_.reset();
    s->module_ = nullptr;
    s->slot_ = -1;
  }
  for (AudioListener* l : listeners_) l->module_ = nullptr;
}

AudioMixer* AudioModule::AddMixer(const std::string& name) {
  // operator[] adds an empty slot for a new name; a known name gets its existing mixer back.
  auto& slot = mixers_[name];
  if (!slot) slot = std::make_unique<AudioMixer>(name);
  return slot.get();
}

AudioMixer* AudioModule::GetMixer(const std::string& name) const {
  auto it = mixers_.find(name);
  return it == mixers_.end() ? nullptr : it->second.get();
}

// A source held only by the listener's pause counts here and in pausedCount().
size_t AudioModule::playingCount() const {
  size_t n = 0;
  for (AudioSource* s : sources_)
    if (s->isPlaying()) ++n;
  return n;
}

size_t AudioModule::pausedCount() const {
  size_t n = 0;
  for (AudioSource* s : sources_)
    if (s->isPaused()) ++n;
  return n;
}

void AudioModule::SetListenerPause(bool paused) {
  if (listenerPaused_ == paused) return;
  listenerPaused_ = paused;
  for (AudioSource* s : sources_) SyncPause(*s);
}

void AudioModule::SyncPause(AudioSource& s) {
  if (!s.voice_) return;
  // The two pauses overlap: with both on, lifting one leaves hold true, and the backend hears
  // nothing until the other is lifted too.
  const bool hold = s.paused_ || (listenerPaused_ && !s.ignoreListenerPause);
  if (hold == s.voicePaused_) return;
  if (hold)
    backend_->Pause(s.voice_);
  else
    backend_->Resume(s.voice_);
  s.voicePaused_ = hold;
}

void AudioModule::AddSource(AudioSource& s) {
  if (s.module_ == this) return;
  assert(!s.module_);
  s.module_ = this;
  s.slot_ = static_cast<int>(sources_.size());
  sources_.push_back(&s);
}

void AudioModule::RemoveSource(AudioSource& s) {
  if (s.module_ != this) return;
  StopSource(s);
  const size_t i = static_cast<size_t>(s.slot_);
  assert(i < sources_.size() && sources_[i] == &s);
  // The last source takes the freed place, which avoids shifting the others but changes the order.
  // If s is itself the last, its slot_ is written here and cleared below.
  sources_[i] = sources_.back();
  sources_[i]->slot_ = static_cast<int>(i);
  sources_.pop_back();
  s.slot_ = -1;
  s.module_ = nullptr;
}

void AudioModule::StartSource(AudioSource& s) {
  // Runs first, so even a start without a clip or a free voice ends the old sound.
  StopSource(s);
  if (!s.clip) return;
  // Tracking starts afresh, so a move made while the source was silent does not count as speed.
  s.lastPosition_ = s.transform()->position();
  s.velocity_ = glm::vec3(0.0f);
  VoiceInfo info;
  info.sourceId = s.id();
  info.object = s.gameObject()->name;
  if (s.outputAudioMixerGroup) info.group = s.outputAudioMixerGroup->name();
  info.volume = s.volume;
  s.voice_ = backend_->Start(s.clip, ParamsFor(s, ListenerPose()), info);
  if (!s.voice_) {
    if (!warnedNoVoice_) Log::Warning("audio: no free voice; '" + s.clip->name() + "' and others are dropped");
    warnedNoVoice_ = true;
    return;
  }
  // A second reference to the clip; EndFrame compares it with clip to notice a swap.
  s.playing_ = s.clip;
  s.paused_ = false;
  s.voicePaused_ = false;
  // Holds the new voice at once if the listener's pause is on.
  SyncPause(s);
}

void AudioModule::StopSource(AudioSource& s) {
  if (s.voice_) backend_->Stop(s.voice_);
  s.voice_ = 0;
  s.playing_.reset();
  s.paused_ = false;
  s.voicePaused_ = false;
}

void AudioModule::AddListener(AudioListener& l) {
  // Avoids a double entry and moves a listener that is added again to the back, where it becomes
  // the active one.
  RemoveListener(l);
  l.module_ = this;
  listeners_.push_back(&l);
}

void AudioModule::RemoveListener(AudioListener& l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &l), listeners_.end());
  if (velocityListener_ == &l) velocityListener_ = nullptr;
  l.module_ = nullptr;
}

AudioSpatializer::Listener AudioModule::ListenerPose() const {
  AudioSpatializer::Listener pose;
  if (AudioListener* l = activeListener()) {
    pose.position = l->transform()->position();
    pose.rotation = l->transform()->rotation();
    pose.velocity = listenerVelocity_;
  }
  return pose;
}

VoiceParams AudioModule::ParamsFor(const AudioSource& s, const AudioSpatializer::Listener& listener) const {
  AudioSpatializer::Emitter em;
  em.position = s.transform()->position();
  em.velocity = s.velocity_;
  em.spatialBlend = s.spatialBlend;
  em.rolloffMode = s.rolloffMode;
  em.minDistance = s.minDistance;
  em.maxDistance = s.maxDistance;
  em.spread = s.spread;
  em.dopplerLevel = s.dopplerLevel;
  const AudioSpatializer::Result r = AudioSpatializer::Compute(listener, em);

  VoiceParams p;
  const float group = s.outputAudioMixerGroup ? s.outputAudioMixerGroup->EffectiveGain() : 1.0f;
  // Only the volume is clamped here; a group at +20 dB can bring the gain to 10.
  p.gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * r.gain * group;
  p.pitch = std::max(s.pitch * r.dopplerPitch, 0.01f);
  p.loop = s.loop;
  p.direction = r.direction;
  return p;
}

void AudioModule::EndFrame() {
  const float dt = FrameTime();
  if (AudioListener* l = activeListener()) {
    const glm::vec3 now = l->transform()->position();
    // For a new listener only the starting point is taken, as the distance between two listeners
    // is not motion.
    if (velocityListener_ != l) {
      velocityListener_ = l;
      listenerLastPosition_ = now;
      listenerVelocity_ = glm::vec3(0.0f);
    } else {
      listenerVelocity_ = TrackVelocity(now, listenerLastPosition_, dt);
    }
  }
  // Comes after the velocity update, since ListenerPose reads listenerVelocity_.
  const AudioSpatializer::Listener pose = ListenerPose();
  for (AudioSource* s : sources_) {
    if (!s->voice_) continue;
    // Voices that ended by themselves are closed here, which gives them back to the backend.
    if (s->clip != s->playing_ || !backend_->IsPlaying(s->voice_)) {
      StopSource(*s);
      continue;
    }
    SyncPause(*s);  // a source may have changed ignoreListenerPause
    s->velocity_ = TrackVelocity(s->transform()->position(), s->lastPosition_, dt);
    backend_->Update(s->voice_, ParamsFor(*s, pose));
  }
  // Unscaled time, as sounds run on at time scale 0.
  backend_->EndFrame(RealFrameTime());
}

nlohmann::json AudioModule::Dump() const {
  nlohmann::json playing = nlohmann::json::array();
  for (AudioSource* s : sources_) {
    // Leaves out voices that ended since the last EndFrame.
    if (!s->voice_ || !backend_->IsPlaying(s->voice_)) continue;
    playing.push_back({{"object", s->gameObject()->name},
                       {"clip", s->playing_ ? s->playing_->name() : std::string()},
                       {"volume", s->volume},
                       {"loop", s->loop},
                       {"group", s->outputAudioMixerGroup ? s->outputAudioMixerGroup->name() : std::string()},
                       {"paused", s->voicePaused_},
                       {"time", backend_->Time(s->voice_)}});
  }
  nlohmann::json out{{"backend", backend_->name()}, {"sources", sources_.size()}, {"playing", playing},
                     {"listenerPaused", listenerPaused_}};
  if (recording_) out["plays"] = [this] {
    size_t n = 0;
    for (auto& e : recording_->events())
      if (e.kind == RecordingAudioBackend::EventKind::Play) ++n;
    return n;
  }();
  return out;
}

}  // namespace engine
