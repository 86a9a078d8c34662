#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSpatializer.h"
#include "engine/core/EngineModule.h"

namespace engine {

class Engine;
class AudioSource;
class AudioListener;
class RecordingAudioBackend;

// The audio subsystem: owns the backend, the clip library and the mixers, and once a frame
// (after the cameras moved) brings every playing source up to date with its object, its group
// and the listener.
class AudioModule : public EngineModule {
 public:
  // The backend a run should use: the recorder when headless; otherwise the default sound device,
  // or the recorder (silent) with one line in the log when there is none.
  static std::unique_ptr<AudioBackend> CreateBackend(bool headless, const std::string& deviceName = "");

  // A null backend means the recorder.
  explicit AudioModule(std::unique_ptr<AudioBackend> backend = nullptr);
  // The same, and adds the "audio" section to the engine's state dump.
  explicit AudioModule(Engine& engine, std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioModule() override;
  AudioModule(const AudioModule&) = delete;
  AudioModule& operator=(const AudioModule&) = delete;

  AudioBackend& backend() const { return *backend_; }
  // The backend when it is the recorder, else null.
  RecordingAudioBackend* recording() const { return recording_; }
  AudioClipLibrary& clips() { return clips_; }

  // Mixers by name, alive as long as the module.
  AudioMixer* AddMixer(const std::string& name);
  AudioMixer* GetMixer(const std::string& name) const;

  // Holds every source that does not ignore it (AudioListener::SetPause); a sound started while
  // it holds waits at its start.
  void SetListenerPause(bool paused);
  bool listenerPause() const { return listenerPaused_; }
  // Sources held by a pause, their own or the listener's.
  size_t pausedCount() const;

  AudioListener* activeListener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
  size_t sourceCount() const { return sources_.size(); }
  size_t playingCount() const;

  nlohmann::json Dump() const;

  void EndFrame() override;

 private:
  friend class AudioSource;
  friend class AudioListener;

  void AddSource(AudioSource& s);
  void RemoveSource(AudioSource& s);
  void StartSource(AudioSource& s);
  void StopSource(AudioSource& s);
  // Tells the backend whether the source's voice is held, when that changed.
  void SyncPause(AudioSource& s);
  void AddListener(AudioListener& l);
  void RemoveListener(AudioListener& l);

  AudioSpatializer::Listener ListenerPose() const;
  VoiceParams ParamsFor(const AudioSource& s, const AudioSpatializer::Listener& listener) const;

  std::unique_ptr<AudioBackend> backend_;
  RecordingAudioBackend* recording_ = nullptr;
  AudioClipLibrary clips_;
  std::map<std::string, std::unique_ptr<AudioMixer>> mixers_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  glm::vec3 listenerLastPosition_{0.0f};
  glm::vec3 listenerVelocity_{0.0f};
  AudioListener* velocityListener_ = nullptr;
  bool warnedNoVoice_ = false;
  bool listenerPaused_ = false;
};

}  // namespace engine
