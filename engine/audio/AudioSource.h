#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSpatializer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioModule;
class AudioMixerGroup;

// Plays one clip at a time from its object's position. Settings take effect at once on Play and
// on a playing sound at the end of each frame; changing `clip` while playing stops the old one.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1.0f;  // 0…1
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled
  float spatialBlend = 0.0f;
  float dopplerLevel = 1.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  float spread = 0.0f;
  // Straight to the listener when empty. Groups live as long as their mixer.
  AudioMixerGroup* outputAudioMixerGroup = nullptr;
  // Goes on through the listener's pause: the menus' own clicks, the music under a pause page.
  bool ignoreListenerPause = false;

  // Starts `clip` from the beginning, cutting off what was playing. Does nothing on a disabled
  // source, an inactive object, or without an audio module; with no clip it only stops.
  void Play();
  void Stop();
  // Holds the playing sound where it is; UnPause goes on from there. Play starts afresh.
  void Pause();
  void UnPause();
  // True from Play until the clip ends or stops, also while the listener's pause holds it (the
  // sound still has its place); false while the source's own Pause holds it.
  bool isPlaying() const;
  // Held, by its own Pause or by the listener's.
  bool isPaused() const;
  // Seconds into the playing clip; 0 when stopped.
  float time() const;

  // Unique for the run; recordings name sources by it.
  uint64_t id() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioModule;
  static uint64_t NextId();

  uint64_t id_ = NextId();
  AudioModule* module_ = nullptr;
  int slot_ = -1;  // index in the module's list while enabled
  AudioBackend::VoiceId voice_ = 0;
  bool paused_ = false;       // its own Pause
  bool voicePaused_ = false;  // what the backend was last told
  AudioClipPtr playing_;
  glm::vec3 lastPosition_{0.0f};
  glm::vec3 velocity_{0.0f};
};

}  // namespace engine
