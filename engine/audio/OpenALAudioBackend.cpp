/*
 * Plays clips through OpenAL, either on a sound device or on a loopback device whose samples the
 * caller fetches with RenderSamples. OpenAL's listener stays fixed at the origin and its distance
 * model is off; a voice's gain, pitch and direction arrive finished in VoiceParams. Start takes a
 * buffer cached per clip and a source from a reused pool, and Stop returns the source. OpenAL
 * calls act on the current context, so the voice operations first make this backend's own current.
 */
#include "engine/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace engine {
namespace {

using LoopbackOpenFn = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using FormatSupportedFn = ALCboolean(ALC_APIENTRY*)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
using RenderFn = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);

#if defined(__linux__) && !defined(__ANDROID__)
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// OpenAL Soft and the ALSA library it loads write their complaints to stderr; on a machine
// without a sound card that is a screenful. The module logs the one line that matters.
void QuietLibraryLog() {
  // The last 0 keeps a level already set in the environment.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
#if defined(__linux__) && !defined(__ANDROID__)
  // A static initializer, so the handler is installed once per process however many backends are
  // opened.
  static const bool quieted = [] {
    // The same library OpenAL will load; it stays loaded for the run.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    return set && set(&IgnoreAlsaError) == 0;
  }();
  (void)quieted;
#endif
}

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenDevice(const std::string& deviceName,
                                                                   std::string& error) {
  QuietLibraryLog();
  std::unique_ptr<OpenALAudioBackend> b(new OpenALAudioBackend());
  b->device_ = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!b->device_) {
    error = deviceName.empty() ? "no default sound device" : "no sound device named '" + deviceName + "'";
    return nullptr;
  }
  if (const ALCchar* n = alcGetString(Dev(b->device_), ALC_DEVICE_SPECIFIER)) b->deviceName_ = n;
  // On failure b is destroyed on return, which closes the device again.
  if (!b->InitContext(nullptr, error)) return nullptr;
  ALCint rate = 0;
  // No rate was requested, so the one the device settled on is read back.
  alcGetIntegerv(Dev(b->device_), ALC_FREQUENCY, 1, &rate);
  b->sampleRate_ = rate;
  return b;
}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenLoopback(int sampleRate, std::string& error) {
  QuietLibraryLog();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  // Extension functions are not linked but looked up at run time; each may come back null.
  auto open = reinterpret_cast<LoopbackOpenFn>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<FormatSupportedFn>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<RenderFn>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) {
    error = "OpenAL lacks the loopback functions";
    return nullptr;
  }
  std::unique_ptr<OpenALAudioBackend> b(new OpenALAudioBackend());
  b->loopback_ = true;
  b->device_ = open(nullptr);
  if (!b->device_) {
    error = "cannot open an OpenAL loopback device";
    return nullptr;
  }
  if (!supported(Dev(b->device_), sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    error = "the loopback device cannot render stereo float at " + std::to_string(sampleRate) + " Hz";
    return nullptr;
  }
  b->deviceName_ = "loopback";
  b->sampleRate_ = sampleRate;
  b->renderSamples_ = reinterpret_cast<void*>(render);
  // Plain stereo panning: a test listens to left against right, not to a head model.
  const ALCint attrs[] = {ALC_FREQUENCY,      sampleRate,     ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_HRTF_SOFT,            ALC_FALSE,
                          0};
  if (!b->InitContext(attrs, error)) return nullptr;
  return b;
}

bool OpenALAudioBackend::InitContext(const int* attributes, std::string& error) {
  context_ = alcCreateContext(Dev(device_), attributes);
  if (!context_) {
    error = "cannot create an OpenAL context on " + deviceName_;
    return false;
  }
  MakeCurrent();
  // The gain already contains the distance falloff, so OpenAL must not add its own.
  alDistanceModel(AL_NONE);
  alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
  alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
  // Looking down -Z with +Y up; Apply flips z to match.
  const ALfloat orientation[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  alListenerfv(AL_ORIENTATION, orientation);
  alListenerf(AL_GAIN, 1.0f);
  // Clears any error left by the setup, so that later checks see only their own.
  alGetError();
  return true;
}

OpenALAudioBackend::~OpenALAudioBackend() {
  if (context_) {
    MakeCurrent();
    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source.
    for (auto& [id, v] : voices_) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    for (unsigned s : freeSources_) alDeleteSources(1, &s);
    for (auto& [ptr, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    // A context must not be current when it is destroyed, and the device closes only after its
    // context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
  }
  if (device_) alcCloseDevice(Dev(device_));
}

void OpenALAudioBackend::MakeCurrent() const {
  if (alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
}

unsigned OpenALAudioBackend::BufferFor(const AudioClipPtr& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) {
    // The cache is keyed by address, so the weak reference has to confirm it is still the same
    // clip.
    if (it->second.clip.lock() == clip) return it->second.buffer;
    // A clip that died left its buffer behind under a reused address; no voice holds it.
    alDeleteBuffers(1, &it->second.buffer);
    buffers_.erase(it);
  }
  ALuint buffer = 0;
  // Empties the error flag; the check below would otherwise blame an older error on this buffer.
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples or 176400 bytes.
  alBufferData(buffer, format, clip->data().data(), static_cast<ALsizei>(clip->data().size() * sizeof(int16_t)),
               clip->frequency());
  if (alGetError() != AL_NO_ERROR) {
    // A failed buffer is not cached, so the next Start of the clip tries again.
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_[clip.get()] = Buffer{clip, buffer};
  return buffer;
}

void OpenALAudioBackend::Apply(unsigned source, const VoiceParams& p) {
  alSourcef(source, AL_GAIN, std::clamp(p.gain, 0.0f, maxGain_));
  alSourcef(source, AL_PITCH, std::max(p.pitch, 0.01f));
  alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  // Our frame looks down +Z, OpenAL's down −Z.
  alSource3f(source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
}

AudioBackend::VoiceId OpenALAudioBackend::Start(const AudioClipPtr& clip, const VoiceParams& params,
                                                const VoiceInfo& /*info*/) {
  if (!clip || !context_) return 0;
  MakeCurrent();
  const ALuint buffer = BufferFor(clip);
  if (!buffer) return 0;
  ALuint source = 0;
  // A reused source keeps the relative, rolloff and maximum gain settings made when it was
  // created.
  if (!freeSources_.empty()) {
    source = freeSources_.back();
    freeSources_.pop_back();
  } else {
    // Counts the sources created, in use or free; they are deleted only in the destructor.
    if (sourceCount_ >= kMaxVoices) return 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    ++sourceCount_;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    // Mixer groups may lift a voice above unity; older OpenAL refuses a maximum above 1.
    alSourcef(source, AL_MAX_GAIN, 16.0f);
    // Two nested groups at +20 dB reach a gain of 100, which Apply cuts to 16, or to 1 where the
    // higher maximum was refused.
    maxGain_ = alGetError() == AL_NO_ERROR ? 16.0f : 1.0f;
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  // Done before alSourcePlay, so a reused source does not begin with the previous voice's gain or
  // direction.
  Apply(source, params);
  alSourcePlay(source);
  const VoiceId id = next_++;
  // 0 means no voice, so the counter skips it when it wraps.
  if (next_ == 0) next_ = 1;
  voices_[id] = Voice{source, clip};
  return id;
}

void OpenALAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  MakeCurrent();
  Apply(it->second.source, params);
}

// A voice that ended by itself also keeps its source until this is called.
void OpenALAudioBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  MakeCurrent();
  alSourceStop(it->second.source);
  // Detaches the buffer, which otherwise could not be deleted once its clip is gone.
  alSourcei(it->second.source, AL_BUFFER, 0);
  freeSources_.push_back(it->second.source);
  voices_.erase(it);
}

int OpenALAudioBackend::State(VoiceId voice) const {
  auto it = voices_.find(voice);
  // An unknown voice reads as stopped, so IsPlaying and IsPaused give false for it.
  if (it == voices_.end()) return AL_STOPPED;
  MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
  return state;
}

bool OpenALAudioBackend::IsPlaying(VoiceId voice) const {
  const int state = State(voice);
  // A paused voice counts as playing; AudioModule::EndFrame would otherwise close it.
  return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenALAudioBackend::Pause(VoiceId voice) {
  auto it = voices_.find(voice);
  // State has made the context current by the time alSourcePause runs.
  if (it == voices_.end() || State(voice) != AL_PLAYING) return;
  alSourcePause(it->second.source);
}

void OpenALAudioBackend::Resume(VoiceId voice) {
  auto it = voices_.find(voice);
  // alSourcePlay on a paused source goes on from its offset; on a stopped one it would restart.
  if (it == voices_.end() || State(voice) != AL_PAUSED) return;
  alSourcePlay(it->second.source);
}

bool OpenALAudioBackend::IsPaused(VoiceId voice) const { return State(voice) == AL_PAUSED; }

float OpenALAudioBackend::Time(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return 0.0f;
  MakeCurrent();
  ALfloat t = 0.0f;
  // This is the offset within the buffer, so a looping voice starts again from 0 on each round.
  alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
  return t;
}

void OpenALAudioBackend::EndFrame(float /*realDt*/) {
  // Buffers of clips nobody holds any more are freed; a voice always holds its own clip.
  MakeCurrent();
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void OpenALAudioBackend::RenderSamples(float* out, int frames) {
  if (!loopback_ || frames <= 0) return;
  MakeCurrent();
  // Writes interleaved left and right samples: 480 frames need room for 960 floats in out.
  reinterpret_cast<RenderFn>(renderSamples_)(Dev(device_), out, frames);
}

}  // namespace engine
