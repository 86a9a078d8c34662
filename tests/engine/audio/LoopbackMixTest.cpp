/*
 * Measures the sound that OpenAL really mixes for given sources. The loopback device produces
 * samples when RenderSamples asks for them, so the tests control how much audio time passes. A
 * test places and starts a source, then usually calls Listen, which runs one frame to carry the
 * settings to OpenAL, lets it settle and returns the levels of the next stretch of the mix. Later
 * changes to position, pitch, mixer or pause need another Listen to be heard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

constexpr int kRate = 48000;

struct Levels {
  float left = 0.0f, right = 0.0f, peak = 0.0f;
  int crossings = 0;  // rising zero crossings of the left channel
  // Root of the mean power of the two channels: equal channels give their common level, and a
  // sound in one channel alone gives 0.7071 of it.
  float both() const { return std::sqrt(0.5f * (left * left + right * right)); }
};

// Listens to OpenAL Soft's real mix through its loopback device.
class LoopbackMixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto device = OpenALAudioBackend::OpenLoopback(kRate, error);
    ASSERT_TRUE(device) << error;
    // Taken before the move, since the module owns the device afterwards; valid as long as the
    // engine keeps the module.
    al = device.get();
    audio = e.AddModule<AudioModule>(std::move(device));
    mixer = audio->AddMixer("Game");
    music = mixer->AddGroup("music");
    sound = mixer->AddGroup("sound");
    mixer->ExposeParameter("music", music);
    mixer->ExposeParameter("sound", sound);
    e.scene().CreateObject("Main Camera")->AddComponent<AudioListener>();
    // 1000 whole cycles fit into the 1 s clip, so the loop joins without a jump.
    tone = testclips::Sine("Sounds/test/tone", 1000.0f, 1.0f, kRate, 0.5f);
  }

  AudioSource* Source(glm::vec3 at, AudioMixerGroup* group) {
    SceneObject* o = e.scene().CreateObject("src");
    o->transform()->SetPosition(at);
    AudioSource* s = o->AddComponent<AudioSource>();
    s->clip = tone;
    s->loop = true;
    s->outputAudioMixerGroup = group;
    s->spatialBlend = 1.0f;
    s->rolloffMode = AudioRolloffMode::Linear;
    s->minDistance = 1.0f;
    s->maxDistance = 21.0f;
    return s;
  }

  // One frame brings the voices up to date; OpenAL then gets time to ramp to the new gains
  // before a tenth of a second is measured.
  Levels Listen() {
    e.RunFrames(1);
    // Interleaved stereo: 4800 frames are 0.1 s at kRate and take two floats each.
    std::vector<float> buf(2 * 4800);
    // 2048 frames of settling, overwritten by the next call; RenderSamples counts frames, not
    // floats.
    al->RenderSamples(buf.data(), 4096 / 2);
    al->RenderSamples(buf.data(), 4800);
    double l = 0, r = 0;
    Levels out;
    for (int i = 0; i < 4800; ++i) {
      const float a = buf[2 * i], b = buf[2 * i + 1];
      l += a * a;
      r += b * b;
      out.peak = std::max(out.peak, std::max(std::fabs(a), std::fabs(b)));
      // A rise that falls on the window's edge is missed, so the pitch test allows a difference of
      // 2.
      if (i > 0 && buf[2 * (i - 1)] < 0.0f && a >= 0.0f) ++out.crossings;
    }
    out.left = static_cast<float>(std::sqrt(l / 4800));
    out.right = static_cast<float>(std::sqrt(r / 4800));
    return out;
  }

  Engine e;
  OpenALAudioBackend* al = nullptr;
  AudioModule* audio = nullptr;
  AudioMixer* mixer = nullptr;
  AudioMixerGroup* music = nullptr;
  AudioMixerGroup* sound = nullptr;
  AudioClipPtr tone;
};

TEST_F(LoopbackMixTest, LinearRolloffHalfwayPlaysAtHalfGain) {
  AudioSource* s = Source({0, 0, 1}, sound);
  s->Play();
  const Levels near = Listen();
  ASSERT_GT(near.both(), 0.05f) << "nothing reached the mix";
  s->transform()->SetPosition({0, 0, 11});
  const Levels half = Listen();
  EXPECT_NEAR(half.both() / near.both(), 0.5f, 0.03f);
  s->transform()->SetPosition({0, 0, 21});
  EXPECT_LT(Listen().peak, 1e-4f) << "silent at the maximum distance";
}

TEST_F(LoopbackMixTest, ASourceOnTheRightIsLouderOnTheRight) {
  AudioSource* s = Source({5, 0, 0}, sound);
  s->Play();
  const Levels right = Listen();
  EXPECT_GT(right.right, 2.0f * right.left) << right.left << " / " << right.right;
  s->transform()->SetPosition({-5, 0, 0});
  const Levels left = Listen();
  EXPECT_GT(left.left, 2.0f * left.right) << left.left << " / " << left.right;
  s->spread = 360.0f;  // treated as 180: no panning, and certainly not swapped
  const Levels wide = Listen();
  EXPECT_NEAR(wide.left / wide.right, 1.0f, 0.05f);
}

TEST_F(LoopbackMixTest, TheSoundGroupAtMinus80DbIsSilentWhileMusicGoesOn) {
  AudioSource* fx = Source({0, 0, 1}, sound);
  fx->Play();
  mixer->SetFloat("sound", -80.0f);
  // Exactly zero can be asked for because -80 dB turns into gain 0, not into a very small one.
  EXPECT_EQ(Listen().peak, 0.0f);

  AudioSource* bgm = Source({0, 0, 1}, music);
  bgm->spatialBlend = 0.0f;
  bgm->Play();
  EXPECT_GT(Listen().both(), 0.05f) << "only the sound group is muted";
  mixer->SetFloat("music", -80.0f);
  EXPECT_EQ(Listen().peak, 0.0f);
  // The looped effect kept running while muted, so it is heard again without a new Play.
  mixer->SetFloat("sound", 0.0f);
  EXPECT_GT(Listen().both(), 0.05f);
}

TEST_F(LoopbackMixTest, PitchReachesTheMix) {
  AudioSource* s = Source({0, 0, 1}, sound);
  s->spatialBlend = 0.0f;
  s->Play();
  const Levels normal = Listen();
  s->pitch = 1.5f;
  const Levels high = Listen();
  EXPECT_NEAR(normal.crossings, 100, 2);  // 1 kHz over 0.1 s
  EXPECT_NEAR(high.crossings, 150, 2);
}

TEST_F(LoopbackMixTest, APausedSourceFallsSilentAndGoesOnFromWhereItStood) {
  AudioSource* s = Source({0, 0, 1}, sound);
  s->spatialBlend = 0.0f;
  s->loop = false;  // a 1 s clip that would end during a long pause if it ran on
  s->Play();
  EXPECT_GT(Listen().both(), 0.05f);
  s->Pause();
  EXPECT_EQ(Listen().peak, 0.0f);
  const float at = s->time();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Listen().peak, 0.0f);  // 1.2 s of mix held
  EXPECT_FLOAT_EQ(s->time(), at);
  EXPECT_TRUE(s->isPaused());
  s->UnPause();
  EXPECT_GT(Listen().both(), 0.05f) << "it goes on rather than having ended";
  EXPECT_GT(s->time(), at);

  audio->SetListenerPause(true);
  EXPECT_EQ(Listen().peak, 0.0f);
  audio->SetListenerPause(false);
  // An audible Listen uses up 6848 frames, about 0.14 s, so the three in this test stay well
  // inside the 1 s clip.
  EXPECT_GT(Listen().both(), 0.05f);
}

TEST_F(LoopbackMixTest, AShortClipEndsAndItsVoiceIsReused) {
  AudioSource* s = Source({0, 0, 1}, sound);
  s->clip = testclips::Sine("Sounds/test/blip", 1000.0f, 0.02f, kRate);
  s->loop = false;
  // More plays than there are voices: if an ended voice were not given back, Play would run out of
  // them before the loop is over.
  for (int i = 0; i < OpenALAudioBackend::kMaxVoices + 8; ++i) {
    s->Play();
    ASSERT_TRUE(s->isPlaying()) << "play " << i;
    // 2048 frames outlast the clip's 960. No engine frame runs here, so rendering alone brings the
    // voice to its end.
    std::vector<float> buf(2 * 2048);
    al->RenderSamples(buf.data(), 2048);
    EXPECT_FALSE(s->isPlaying()) << "play " << i;
  }
}

}  // namespace
}  // namespace engine
