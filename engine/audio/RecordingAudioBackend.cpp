/*
 * Stands in for a sound device by keeping a table of voices, moving their positions forward by
 * arithmetic and logging what happens to them. Start adds a voice, and EndFrame advances it and
 * marks it ended once its clip runs out. The ended entry stays, with its position readable, until
 * Stop erases it. Voices and names are kept sorted and found by binary search. Events and voices
 * hold only views of names, and Keep owns the text behind them.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Voices a scene keeps at once (every role, vehicle and weapon has a source); more only grow it.
constexpr size_t kVoicesAhead = 256;
// Clip, object and group names: a chunk holds a few hundred of them.
constexpr size_t kNameChunk = 16 * 1024;
constexpr size_t kNamesAhead = 1024;
}  // namespace

RecordingAudioBackend::RecordingAudioBackend(size_t maxEvents) : events_(maxEvents) {
  voices_.reserve(kVoicesAhead);
  names_.reserve(kNamesAhead);
  nameChunks_.reserve(16);
  chunkSize_ = kNameChunk;
  nameChunks_.push_back(std::make_unique<char[]>(chunkSize_));
}

// Text is copied into a chunk that never moves, so a view handed out stays valid when the index or
// the chunk list grows. A name that does not fit leaves the rest of its chunk unused: with 16380
// of 16384 bytes taken, a 10-byte name opens a new chunk.
std::string_view RecordingAudioBackend::Keep(std::string_view name) {
  auto it = std::lower_bound(names_.begin(), names_.end(), name);
  if (it != names_.end() && *it == name) return *it;
  if (nameChunks_.empty() || chunkUsed_ + name.size() > chunkSize_) {
    chunkSize_ = std::max(kNameChunk, name.size());
    nameChunks_.push_back(std::make_unique<char[]>(chunkSize_));
    chunkUsed_ = 0;
  }
  char* at = nameChunks_.back().get() + chunkUsed_;
  std::copy(name.begin(), name.end(), at);
  chunkUsed_ += name.size();
  return *names_.insert(it, std::string_view(at, name.size()));
}

std::vector<RecordingAudioBackend::VoiceState>::iterator RecordingAudioBackend::Find(VoiceId voice) {
  auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                             [](const VoiceState& v, VoiceId id) { return v.voice < id; });
  return it != voices_.end() && it->voice == voice ? it : voices_.end();
}

std::vector<RecordingAudioBackend::VoiceState>::const_iterator RecordingAudioBackend::Find(VoiceId voice) const {
  auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                             [](const VoiceState& v, VoiceId id) { return v.voice < id; });
  return it != voices_.end() && it->voice == voice ? it : voices_.end();
}

AudioBackend::VoiceId RecordingAudioBackend::Start(const AudioClipPtr& clip, const VoiceParams& params,
                                                   const VoiceInfo& info) {
  if (!clip) return 0;
  VoiceId id = next_++;
  // 0 is what Start returns without a clip, so the counter skips it when it wraps.
  if (next_ == 0) next_ = 1;
  auto at = std::lower_bound(voices_.begin(), voices_.end(), id,
                             [](const VoiceState& v, VoiceId i) { return v.voice < i; });
  if (at != voices_.end() && at->voice == id) {
    *at = VoiceState{};
  } else {
    at = voices_.emplace(at);
  }
  VoiceState& v = *at;
  v.voice = id;
  v.info = info;
  v.info.object = Keep(info.object);
  v.info.group = Keep(info.group);
  v.clip = clip;
  v.params = params;
  v.playing = true;
  Record(EventKind::Play, v);
  return id;
}

void RecordingAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
  auto it = Find(voice);
  if (it != voices_.end()) it->params = params;
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  auto it = Find(voice);
  if (it == voices_.end()) return;
  // A voice that ended by itself already has its End event and gets no Stop. The event is taken
  // from the entry, so it must come before the erase.
  if (it->playing) Record(EventKind::Stop, *it);
  voices_.erase(it);
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = Find(voice);
  return it != voices_.end() && it->playing;
}

void RecordingAudioBackend::Pause(VoiceId voice) {
  auto it = Find(voice);
  if (it == voices_.end() || !it->playing || it->paused) return;
  it->paused = true;
  Record(EventKind::Pause, *it);
}

void RecordingAudioBackend::Resume(VoiceId voice) {
  auto it = Find(voice);
  // Only a playing voice can be paused, and a paused one never advances to its end, so paused
  // implies playing and needs no second check.
  if (it == voices_.end() || !it->paused) return;
  it->paused = false;
  Record(EventKind::Resume, *it);
}

bool RecordingAudioBackend::IsPaused(VoiceId voice) const {
  auto it = Find(voice);
  return it != voices_.end() && it->paused;
}

float RecordingAudioBackend::Time(VoiceId voice) const {
  auto it = Find(voice);
  if (it == voices_.end()) return 0.0f;
  return static_cast<float>(it->position / it->clip->frequency());
}

void RecordingAudioBackend::EndFrame(float realDt) {
  for (VoiceState& v : voices_) {
    if (!v.playing || v.paused) continue;
    const double frames = v.clip->samples();
    v.position += static_cast<double>(realDt) * v.params.pitch * v.clip->frequency();
    if (v.position < frames) continue;
    // Keeps the overshoot so a loop stays in time: position 2300 in a 1000-frame clip becomes 300.
    // An empty clip ends even when looping, as there is no length to wrap by.
    if (v.params.loop && frames > 0) {
      v.position = std::fmod(v.position, frames);
    } else {
      v.position = frames;
      v.playing = false;
      Record(EventKind::End, v);
    }
  }
  // The clock moves after the voices, so an End event bears the time at which the frame began.
  clock_ += realDt;
  ++frame_;
}

// The pointers lead into the voice table, so a later Start or Stop can leave them dangling.
std::vector<const RecordingAudioBackend::VoiceState*> RecordingAudioBackend::Playing() const {
  std::vector<const VoiceState*> out;
  for (const VoiceState& v : voices_)
    if (v.playing) out.push_back(&v);
  return out;
}

const RecordingAudioBackend::VoiceState* RecordingAudioBackend::Voice(VoiceId voice) const {
  auto it = Find(voice);
  return it == voices_.end() ? nullptr : &*it;
}

int RecordingAudioBackend::CountPlays(const std::string& clip) const {
  int n = 0;
  for (auto& e : events_)
    if (e.kind == EventKind::Play && e.clip == clip) ++n;
  return n;
}

void RecordingAudioBackend::Record(EventKind kind, const VoiceState& v) {
  // A full record drops its oldest event (nothing is kept with no room at all).
  if (events_.full()) ++dropped_;
  events_.push_back(Event{kind, clock_, frame_, v.voice, v.info, Keep(v.clip->name()), v.params});
}

}  // namespace engine
