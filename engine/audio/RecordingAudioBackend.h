#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/RingBuffer.h"

namespace engine {

// The backend of headless runs, tests and machines without a sound device: plays nothing, but
// keeps time like a device (a clip ends after its length at its pitch, a loop goes on, a paused
// voice stands still) and keeps a record of what started, paused, resumed and stopped, on which source, at which volume. The record and the voices
// live in storage taken up front, and the names in them are kept once each for the backend's life,
// so playing a sound in a steady frame allocates nothing.
class RecordingAudioBackend : public AudioBackend {
 public:
  enum class EventKind { Play, Stop, End, Pause, Resume };
  struct Event {
    EventKind kind = EventKind::Play;
    double time = 0.0;  // backend clock: the sum of frame times it was given
    uint64_t frame = 0;
    VoiceId voice = 0;
    VoiceInfo info;         // names kept by the backend
    std::string_view clip;  // kept by the backend
    VoiceParams params;     // at the moment of the event
  };
  struct VoiceState {
    VoiceId voice = 0;
    VoiceInfo info;  // names kept by the backend
    AudioClipPtr clip;
    VoiceParams params;
    double position = 0.0;  // frames into the clip
    bool playing = false;   // not ended (a paused voice is still playing)
    bool paused = false;    // held: its position stands still
  };

  // Keeps at most this many events; older ones are dropped and counted.
  explicit RecordingAudioBackend(size_t maxEvents = 10000);

  const char* name() const override { return "recording"; }
  bool silent() const override { return true; }
  VoiceId Start(const AudioClipPtr& clip, const VoiceParams& params, const VoiceInfo& info) override;
  void Update(VoiceId voice, const VoiceParams& params) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  bool IsPaused(VoiceId voice) const override;
  float Time(VoiceId voice) const override;
  void EndFrame(float realDt) override;

  const RingBuffer<Event>& events() const { return events_; }
  size_t droppedEvents() const { return dropped_; }
  void ClearEvents() {
    events_.clear();
    dropped_ = 0;
  }
  // Playing voices (paused ones too) in the order they started.
  std::vector<const VoiceState*> Playing() const;
  const VoiceState* Voice(VoiceId voice) const;
  // Play events of a clip name since the last clear.
  int CountPlays(const std::string& clip) const;

 private:
  void Record(EventKind kind, const VoiceState& v);
  // The backend's own copy of a name, made at its first use.
  std::string_view Keep(std::string_view name);
  std::vector<VoiceState>::iterator Find(VoiceId voice);
  std::vector<VoiceState>::const_iterator Find(VoiceId voice) const;

  RingBuffer<Event> events_;
  size_t dropped_ = 0;
  std::vector<VoiceState> voices_;  // by voice id, so in the order they started
  // Names live in chunks of text taken ahead (a new one only when the last is full), found through
  // a sorted index with room reserved, so the first sound of a new clip or object allocates nothing.
  std::vector<std::unique_ptr<char[]>> nameChunks_;
  size_t chunkUsed_ = 0;
  size_t chunkSize_ = 0;
  std::vector<std::string_view> names_;
  VoiceId next_ = 1;
  double clock_ = 0.0;
  uint64_t frame_ = 0;
};

}  // namespace engine
