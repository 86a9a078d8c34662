#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// OpenAL Soft: a sound device, or a loopback device that mixes only when asked (tests listen to
// its output). Distance, panning amount and Doppler arrive already worked out, so OpenAL places
// each mono voice on the unit sphere around a fixed listener with distance attenuation off.
class OpenALAudioBackend : public AudioBackend {
 public:
  static constexpr int kMaxVoices = 64;

  // The named output device (empty: the default); null with a message when there is none.
  static std::unique_ptr<OpenALAudioBackend> OpenDevice(const std::string& deviceName, std::string& error);
  // A stereo float loopback device at the given rate; null with a message without the extension.
  static std::unique_ptr<OpenALAudioBackend> OpenLoopback(int sampleRate, std::string& error);

  ~OpenALAudioBackend() override;
  OpenALAudioBackend(const OpenALAudioBackend&) = delete;
  OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

  const char* name() const override { return loopback_ ? "openal-loopback" : "openal"; }
  bool silent() const override { return false; }
  VoiceId Start(const AudioClipPtr& clip, const VoiceParams& params, const VoiceInfo& info) override;
  void Update(VoiceId voice, const VoiceParams& params) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  bool IsPaused(VoiceId voice) const override;
  float Time(VoiceId voice) const override;
  void EndFrame(float realDt) override;

  const std::string& deviceName() const { return deviceName_; }
  int sampleRate() const { return sampleRate_; }
  // Loopback only: mixes `frames` stereo frames (interleaved left, right) into `out`.
  void RenderSamples(float* out, int frames);

 private:
  OpenALAudioBackend() = default;
  bool InitContext(const int* attributes, std::string& error);
  void MakeCurrent() const;
  unsigned BufferFor(const AudioClipPtr& clip);
  int State(VoiceId voice) const;  // AL_SOURCE_STATE; AL_STOPPED without the voice
  void Apply(unsigned source, const VoiceParams& params);

  struct Voice {
    unsigned source = 0;
    AudioClipPtr clip;
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned buffer = 0;
  };

  // ALCdevice* and ALCcontext*, kept as void* so OpenAL's headers stay out of ours.
  void* device_ = nullptr;
  void* context_ = nullptr;
  bool loopback_ = false;
  int sampleRate_ = 0;
  float maxGain_ = 1.0f;
  std::string deviceName_;
  void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
  std::map<VoiceId, Voice> voices_;
  std::vector<unsigned> freeSources_;
  int sourceCount_ = 0;
  std::map<const AudioClip*, Buffer> buffers_;
  VoiceId next_ = 1;
};

}  // namespace engine
