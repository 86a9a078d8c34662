#include "engine/audio/RecordingAudioBackend.h"

#include <cmath>

namespace engine {

AudioBackend::VoiceId RecordingAudioBackend::Start(const AudioClipPtr& clip, const VoiceParams& params,
                                                   const VoiceInfo& info) {
  if (!clip) return 0;
  VoiceId id = next_++;
  if (next_ == 0) next_ = 1;
  VoiceState& v = voices_[id];
  v.voice = id;
  v.info = info;
  v.clip = clip;
  v.params = params;
  v.playing = true;
  Record(EventKind::Play, v);
  return id;
}

void RecordingAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.params = params;
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (it->second.playing) Record(EventKind::Stop, it->second);
  voices_.erase(it);
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.playing;
}

float RecordingAudioBackend::Time(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return 0.0f;
  return static_cast<float>(it->second.position / it->second.clip->frequency());
}

void RecordingAudioBackend::EndFrame(float realDt) {
  for (auto& [id, v] : voices_) {
    if (!v.playing) continue;
    const double frames = v.clip->samples();
    v.position += static_cast<double>(realDt) * v.params.pitch * v.clip->frequency();
    if (v.position < frames) continue;
    if (v.params.loop && frames > 0) {
      v.position = std::fmod(v.position, frames);
    } else {
      v.position = frames;
      v.playing = false;
      Record(EventKind::End, v);
    }
  }
  clock_ += realDt;
  ++frame_;
}

std::vector<const RecordingAudioBackend::VoiceState*> RecordingAudioBackend::Playing() const {
  std::vector<const VoiceState*> out;
  for (auto& [id, v] : voices_)
    if (v.playing) out.push_back(&v);
  return out;
}

const RecordingAudioBackend::VoiceState* RecordingAudioBackend::Voice(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

int RecordingAudioBackend::CountPlays(const std::string& clip) const {
  int n = 0;
  for (auto& e : events_)
    if (e.kind == EventKind::Play && e.clip == clip) ++n;
  return n;
}

void RecordingAudioBackend::Record(EventKind kind, const VoiceState& v) {
  if (maxEvents_ == 0) {
    ++dropped_;
    return;
  }
  if (events_.size() >= maxEvents_) {
    events_.pop_front();
    ++dropped_;
  }
  events_.push_back(Event{kind, clock_, frame_, v.voice, v.info, v.clip->name(), v.params});
}

}  // namespace engine
