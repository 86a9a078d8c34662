#pragma once
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"

namespace engine {

// What a voice sounds like right now. The module works out distance, groups, panning and Doppler
// itself, so every backend (device, recorder, loopback) plays the same numbers.
struct VoiceParams {
  float gain = 1.0f;   // final linear gain: volume × distance × mixer groups
  float pitch = 1.0f;  // final playback rate: pitch × Doppler
  bool loop = false;
  // Where the sound comes from in the listener's frame (+X right, +Y up, +Z ahead); unit length.
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// Who asked for a voice, for recordings and dumps. The names are views of the caller's strings,
// valid for the call they are given to: a backend that keeps them copies them.
struct VoiceInfo {
  uint64_t sourceId = 0;
  std::string_view object;
  std::string_view group;
  float volume = 1.0f;  // the source's own volume, before distance and groups
};

// Plays clips. Voices are handed out at start and taken back by Stop; a finished voice stays
// allocated (and reports not playing) until stopped. A paused voice holds its place in the clip
// and still counts as playing: it has not ended.
class AudioBackend {
 public:
  using VoiceId = uint32_t;  // 0: no voice

  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // True when nothing reaches a speaker (the recorder).
  virtual bool silent() const = 0;

  // 0 when no voice is free.
  virtual VoiceId Start(const AudioClipPtr& clip, const VoiceParams& params, const VoiceInfo& info) = 0;
  virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Holds a voice where it is, and lets it go on from there.
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual bool IsPaused(VoiceId voice) const = 0;
  // Seconds into the clip.
  virtual float Time(VoiceId voice) const = 0;
  // Once a frame, after every voice is updated, with the real (unscaled) frame time.
  virtual void EndFrame(float /*realDt*/) {}
};

}  // namespace engine
