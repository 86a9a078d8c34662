#include "content/sound/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "content/sound/EspeakVoice.h"
#include "content/sound/FormantVoice.h"
#include "content/sound/GameMixer.h"
#include "content/sound/ImpactSounds.h"
#include "content/sound/VoiceLines.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/WavCodec.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace content {
namespace {

// Every sound name the game's tables and behaviour use, written out here on purpose: the bank's
// own list must not be the judge of its completeness.
const std::vector<std::string>& NamesTheGameUses() {
  static const std::vector<std::string> names = {
      // Named sounds of the audio service.
      "foot/Breath", "ui/hp", "ui/buttle", "ui/menuChange", "ui/Qwest Complete Sound", "ui/win",
      "hit/body_punch_impact_20_lt", "car/Skid",
      // Crash, wall-hit and horn tables, by index.
      "hit/car_crash01", "hit/car_crash02", "vcar_crash03", "hit/car_crash04", "hit/b1", "hit/b2", "hit/b3", "hit/b4",
      "car/car19", "car/car20", "car/car21",
      // Shot table (every weaponSound of the catalogue is in it) and the melee swing.
      "attack/m4_shoot", "attack/ShotgunBoosted5", "attack/shotgun", "attack/airplane+hellfire",
      "attack/Impact laser sound", "attack/laser-active", "attack/laserShot1", "attack/plasma", "attack/Rocket Shot",
      "attack/ShootRopeCut", "attack/RTCTankShot", "attack/emptyhit",
      // Empty-magazine cues (RangedWeaponSound).
      "attack/choosegun_d1", "attack/Colt45-rld", "attack/choosegun",
      // Hit sounds of the catalogue.
      "hit/bullet_hit_body01", "hit/hitblood02", "hit/hitblood05",
      // Footsteps and shouts.
      "foot/boot1", "foot/boot2", "foot/boot3", "foot/boot4", "speak/Ei1", "speak/Ei2", "speak/Ei3", "speak/Hey you",
      "speak/Runaway", "speak/Look out", "speak/Hands up", "speak/Hold on write there", "speak/Freeze punk",
      // The death panel.
      "ui/DeadSound",
      // What the templates carry: engines, the second vehicle sound, explosions, music.
      "car/Engine", "car/EngineSport", "car/EngineDiesel", "car/EngineBike", "car/EngineHeli", "car/Siren",
      "car/Radio", "effect/bobm", "effect/bobmCar", "music/Theme", "music/Menu",
  };
  return names;
}

std::filesystem::path TempDir(const std::string& tag) {
  auto d = std::filesystem::temp_directory_path() / ("soundbank-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  return d;
}

bool HaveEspeak() {
  SoundBuffer b;
  std::string error;
  return EspeakVoice::Speak("espeak-ng", {"en-us", 170, 50, "Hey"}, b, error);
}

// The largest step between neighbouring samples that is still ordinary for this sound.
float TypicalStep(const SoundBuffer& b, int channel) {
  std::vector<float> steps;
  for (int i = 1; i < b.frames(); ++i) steps.push_back(std::fabs(b.at(i, channel) - b.at(i - 1, channel)));
  std::sort(steps.begin(), steps.end());
  return steps[steps.size() * 999 / 1000];
}

TEST(SoundBankTest, EverySoundRendersCleanly) {
  SoundBank bank({});
  std::set<std::string> seen;
  for (const SoundBank::Entry& e : SoundBank::Entries()) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(seen.insert(e.name).second) << "listed twice";
    SoundBuffer b;
    std::string error;
    ASSERT_TRUE(bank.Synthesise(e.name, b, error)) << error;
    ASSERT_TRUE(b.AllFinite()) << "NaN or infinity";
    EXPECT_GE(b.seconds(), 0.15f);
    EXPECT_LE(b.seconds(), 30.0f);
    EXPECT_LE(b.Peak(), 0.99f) << "clips";
    EXPECT_GE(b.Peak(), 0.25f) << "too quiet next to the rest of the bank";
    EXPECT_GE(b.Rms(), 0.01f) << "hardly anything there";
    for (int c = 0; c < b.channels; ++c) {
      double mean = 0;
      for (int i = 0; i < b.frames(); ++i) mean += b.at(i, c);
      EXPECT_LT(std::fabs(mean / b.frames()), 0.01) << "DC offset on channel " << c;
      if (e.loop) {
        const float seam = std::fabs(b.at(0, c) - b.at(b.frames() - 1, c));
        EXPECT_LE(seam, 1.5f * TypicalStep(b, c)) << "the loop clicks where it joins, channel " << c;
      } else {
        EXPECT_LT(std::fabs(b.at(b.frames() - 1, c)), 0.01f) << "a one-shot ends abruptly";
      }
    }
    engine::AudioClipPtr clip;
    ASSERT_TRUE(b.ToClip(SoundBank::kPrefix + e.name, clip, error)) << error;
    EXPECT_EQ(clip->samples(), b.frames());
  }
  EXPECT_EQ(bank.spokenLines() + bank.synthesisedLines(), static_cast<int>(VoiceLines::All().size()));
}

TEST(SoundBankTest, EveryNameTheGameUsesLoadsThroughTheEngine) {
  engine::Engine e;
  e.AddModule<engine::AudioModule>();
  ASSERT_TRUE(SoundBank::Register(e));
  for (const std::string& name : NamesTheGameUses()) {
    engine::AudioClipPtr clip = engine::AudioClip::Load("Sounds/" + name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name(), "Sounds/" + name);
    EXPECT_GT(clip->samples(), 0) << name;
    EXPECT_GT(clip->Peak(), 0.25f) << name;
    EXPECT_LT(clip->Peak(), 0.99f) << name;
    // Positional sources need mono; only the music group's own tracks may be stereo.
    if (name.rfind("music/", 0) != 0) {
      EXPECT_EQ(clip->channels(), 1) << name;
    }
  }
  const auto known = e.GetModule<engine::AudioModule>()->clips().KnownPaths();
  EXPECT_EQ(known.size(), SoundBank::Entries().size());
  EXPECT_EQ(known.size(), NamesTheGameUses().size()) << "a sound in the bank that nothing uses, or the reverse";
}

TEST(SoundBankTest, HarderImpactsAreBiggerSounds) {
  auto energy = [](const SoundBuffer& b) { return b.Rms() * b.Rms() * b.seconds(); };
  float lastCrash = 0.0f, lastWall = 0.0f;
  for (int level = 0; level < 4; ++level) {
    const float crash = energy(ImpactSounds::CarCrash(level, 7));
    const float wall = energy(ImpactSounds::WallHit(level));
    EXPECT_GT(crash, lastCrash) << "crash level " << level;
    EXPECT_GT(wall, lastWall) << "wall level " << level;
    lastCrash = crash;
    lastWall = wall;
  }
}

class SoundBankCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TempDir("cache");
    engine::Log::Reset();
    engine::Log::StartCapture();
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    engine::Log::Reset();
  }
  std::filesystem::path dir;
};

TEST_F(SoundBankCacheTest, RendersAreKeptAndReadBack) {
  SoundBank first({dir, "espeak-ng"});
  engine::AudioClipPtr made = first.Load("Sounds/foot/boot1");
  ASSERT_TRUE(made);
  const auto file = first.CacheFile("foot/boot1");
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  std::string versionFolder = "v";
  versionFolder += std::to_string(SoundBank::kVersion);
  EXPECT_EQ(file.parent_path().parent_path().filename().string(), versionFolder)
      << "each recipe version has its own folder";

  // A second run reads the file: overwrite it with a recognisable clip to prove it.
  engine::AudioClip marker("x", 44100, 1, std::vector<int16_t>(100, 1234));
  std::string error;
  ASSERT_TRUE(engine::WavCodec::WriteFile(file, marker, error)) << error;
  SoundBank second({dir, "espeak-ng"});
  engine::AudioClipPtr read = second.Load("Sounds/foot/boot1");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->data(), marker.data());
  EXPECT_EQ(read->name(), "Sounds/foot/boot1");
}

TEST_F(SoundBankCacheTest, ADamagedCacheFileIsReportedAndRenderedAgain) {
  SoundBank bank({dir, "espeak-ng"});
  const auto file = bank.CacheFile("ui/menuChange");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "RIFF garbage";
  engine::AudioClipPtr clip = bank.Load("Sounds/ui/menuChange");
  ASSERT_TRUE(clip);
  EXPECT_GT(clip->Peak(), 0.25f);
  EXPECT_TRUE(engine::Log::CapturedContains("rendering it again", engine::LogLevel::Warning));
  engine::AudioClipPtr reread;
  std::string error;
  EXPECT_TRUE(engine::WavCodec::ReadFile(file, "x", reread, error)) << "the file was rewritten: " << error;
}

TEST_F(SoundBankCacheTest, WithoutEspeakVoicesAreSynthesisedAndNotKept) {
  SoundBank bank({dir, "/nonexistent/espeak-ng"});
  engine::AudioClipPtr a = bank.Load("Sounds/speak/Hands up");
  engine::AudioClipPtr b = bank.Load("Sounds/speak/Freeze punk");
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(bank.synthesisedLines(), 2);
  EXPECT_EQ(bank.spokenLines(), 0);
  EXPECT_FALSE(std::filesystem::exists(bank.CacheFile("speak/Hands up")));
  int notes = 0;
  for (auto& l : engine::Log::CapturedLines()) notes += l.message.find("without espeak-ng") != std::string::npos;
  EXPECT_EQ(notes, 1) << "said once, not per line";
  EXPECT_GT(a->length(), 0.3f);
  EXPECT_LT(a->length(), 3.0f);
  EXPECT_GT(b->length(), a->length()) << "a longer line takes longer to say";
}

TEST_F(SoundBankCacheTest, EspeakSpeaksTheLinesWhenInstalled) {
  if (!HaveEspeak()) GTEST_SKIP() << "espeak-ng is not installed (scripts/setup installs it)";
  SoundBank bank({dir, "espeak-ng"});
  engine::AudioClipPtr clip = bank.Load("Sounds/speak/Hold on write there");
  ASSERT_TRUE(clip);
  EXPECT_EQ(bank.spokenLines(), 1);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_TRUE(std::filesystem::exists(bank.CacheFile("speak/Hold on write there")));
}

TEST(SoundBankTest, UnknownNamesAndOtherFoldersGiveNothing) {
  SoundBank bank({});
  EXPECT_FALSE(bank.Load("Sounds/attack/nothing"));
  EXPECT_FALSE(bank.Load("Prefab/car/Taxi"));
  EXPECT_FALSE(bank.Load("attack/m4_shoot")) << "names live below Sounds/";
  SoundBuffer b;
  std::string error;
  EXPECT_FALSE(bank.Synthesise("attack/nothing", b, error));
  EXPECT_NE(error.find("attack/nothing"), std::string::npos);
}

TEST(SoundBankTest, RegisterMakesTheGameMixerOnce) {
  engine::Log::Reset();
  engine::Log::StartCapture();
  engine::Engine bare;
  EXPECT_FALSE(SoundBank::Register(bare));
  EXPECT_TRUE(engine::Log::CapturedContains("no audio module", engine::LogLevel::Warning));
  engine::Log::Reset();

  engine::Engine e;
  auto* audio = e.AddModule<engine::AudioModule>();
  ASSERT_TRUE(SoundBank::Register(e));
  engine::AudioMixer* m = audio->GetMixer(GameMixer::kName);
  ASSERT_TRUE(m);
  EXPECT_EQ(GameMixer::Build(*audio), m);
  ASSERT_EQ(m->FindMatchingGroups("music").size(), 1u);
  ASSERT_EQ(m->FindMatchingGroups("sound").size(), 1u);
  EXPECT_EQ(m->FindMatchingGroups("music")[0]->parent(), m->master());
  EXPECT_EQ(m->ExposedParameters(), (std::vector<std::string>{"main", "music", "sound"}));
  ASSERT_TRUE(m->SetFloat("main", -6.0206f));
  ASSERT_TRUE(m->SetFloat("sound", -80.0f));
  EXPECT_NEAR(m->FindMatchingGroups("music")[0]->EffectiveGain(), 0.5f, 1e-4f);
  EXPECT_EQ(m->FindMatchingGroups("sound")[0]->EffectiveGain(), 0.0f);
}

}  // namespace
}  // namespace content
