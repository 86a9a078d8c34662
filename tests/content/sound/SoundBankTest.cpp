/*
 * Checks that the sound bank can render the sounds the game asks for and hand them out as clips
 * under "Sounds/" paths. A sound's recipe is rendered into a buffer and turned into a clip, which
 * is kept as a file under a key made of its name and the recipe version. The cache tests make a
 * second bank on the same folder to stand for the next start of the game. The bank's counters then
 * tell whether a clip was read, rendered or rejected, and the captured log tells what was
 * reported. Both must start fresh for a count to mean anything.
 */
#include "content/sound/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <unistd.h>

#include "content/sound/EspeakVoice.h"
#include "content/sound/FormantVoice.h"
#include "content/sound/GameMixer.h"
#include "content/sound/ImpactSounds.h"
#include "content/sound/SoundCache.h"
#include "content/sound/VoiceLines.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/WavCodec.h"
#include "engine/core/Engine.h"
#include "engine/core/WarmUp.h"
#include "engine/core/Log.h"

namespace content {
namespace {

// Every sound name the game's tables and behaviour use, written out here on purpose: the bank's
// own list must not be the judge of its completeness.
const std::vector<std::string>& NamesTheGameUses() {
  // Each name must stand here once: the number of names is compared with the number of paths the
  // engine knows, so a duplicate would upset that check even with the bank complete.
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

// Gives a path that is free but not yet created, with leftovers of an earlier run removed. The
// process id keeps test processes running side by side out of each other's folders. A test that
// writes into it directly must create it first.
std::filesystem::path TempDir(const std::string& tag) {
  auto d = std::filesystem::temp_directory_path() / ("soundbank-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  return d;
}

// Finds out by really speaking a word, so a program that is present but fails counts as missing
// too. The samples and the error text are thrown away.
bool HaveEspeak() {
  SoundBuffer b;
  std::string error;
  return EspeakVoice::Speak("espeak-ng", {"en-us", 170, 50, "Hey"}, b, error);
}

// The largest step between neighbouring samples that is still ordinary for this sound.
float TypicalStep(const SoundBuffer& b, int channel) {
  // Needs at least two frames, since with fewer there are no steps to pick from.
  std::vector<float> steps;
  for (int i = 1; i < b.frames(); ++i) steps.push_back(std::fabs(b.at(i, channel) - b.at(i - 1, channel)));
  std::sort(steps.begin(), steps.end());
  // Takes the step at 99.9 percent of the sorted list instead of the largest, so a few clicks
  // inside the sound cannot raise the limit. One second at 44100 Hz gives 44099 steps, and index
  // 44054 leaves the 44 largest out.
  return steps[steps.size() * 999 / 1000];
}

// Goes through the bank's own list and renders each entry directly, past any cache, so the limits
// apply to what the recipes produce now.
TEST(SoundBankTest, EverySoundRendersCleanly) {
  SoundBank bank({});
  std::set<std::string> seen;
  for (const SoundBank::Entry& e : SoundBank::Entries()) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(seen.insert(e.name).second) << "listed twice";
    SoundBuffer b;
    std::string error;
    ASSERT_TRUE(bank.Synthesise(e.name, b, error)) << error;
    // Fatal, unlike the limits after it, because peak, loudness and mean say nothing useful about
    // samples that are not numbers.
    ASSERT_TRUE(b.AllFinite()) << "NaN or infinity";
    EXPECT_GE(b.seconds(), 0.15f);
    EXPECT_LE(b.seconds(), 30.0f);
    EXPECT_LE(b.Peak(), 0.99f) << "clips";
    EXPECT_GE(b.Peak(), 0.25f) << "too quiet next to the rest of the bank";
    EXPECT_GE(b.Rms(), 0.01f) << "hardly anything there";
    for (int c = 0; c < b.channels; ++c) {
      // Summed in double, since adding up to 30 seconds of float samples would gather rounding
      // errors that could blur the small limit of 0.01.
      double mean = 0;
      for (int i = 0; i < b.frames(); ++i) mean += b.at(i, c);
      EXPECT_LT(std::fabs(mean / b.frames()), 0.01) << "DC offset on channel " << c;
      if (e.loop) {
        // When a loop repeats, its last sample is followed by its first, so this difference is one
        // more step between neighbours. It may be at most half as large again as the sound's
        // typical step.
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
  // Each voice line was rendered once above and counts either as spoken or as synthesised, so the
  // sum holds whether or not espeak-ng is installed.
  EXPECT_EQ(bank.spokenLines() + bank.synthesisedLines(), static_cast<int>(VoiceLines::All().size()));
}

// Takes the same way as the game: the bank is registered with the engine and clips are asked for
// by path, with no direct call to the bank.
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
  // The loop has shown that the names in the game's list load. With equal counts on top of that,
  // the bank has no spare entry and the game's list has none the bank lacks.
  const auto known = e.GetModule<engine::AudioModule>()->clips().KnownPaths();
  EXPECT_EQ(known.size(), SoundBank::Entries().size());
  EXPECT_EQ(known.size(), NamesTheGameUses().size()) << "a sound in the bank that nothing uses, or the reverse";
}

TEST(SoundBankTest, HarderImpactsAreBiggerSounds) {
  // Mean square times duration gives the total energy, so a harder hit may be louder, longer or
  // both. Peak alone would miss a longer tail.
  auto energy = [](const SoundBuffer& b) { return b.Rms() * b.Rms() * b.seconds(); };
  // Starting from zero makes the softest level prove that it is more than silence.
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

// Gives each cache test an empty place for its files and a log captured from the start, so counts
// of warnings cover that test alone. Resetting the log afterwards keeps the capture from reaching
// the tests that follow.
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
  // Asks for a warning whatever its text. The tests use it negated, to show that a run was quiet.
  static bool AnyWarning() { return engine::Log::CapturedContains("", engine::LogLevel::Warning); }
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
  // The version is part of the path, so raising kVersion makes the bank look in another folder and
  // leaves the old files unread.
  EXPECT_EQ(file.parent_path().parent_path().filename().string(), versionFolder)
      << "each recipe version has its own folder";
  EXPECT_EQ(first.clipsRendered(), 1);

  // A second run reads the file: overwrite it with a recognisable clip to prove it.
  engine::AudioClip marker("x", 44100, 1, std::vector<int16_t>(100, 1234));
  std::string error;
  // The key must match the name and current version, or the second bank would reject the marker
  // and render the sound again.
  ASSERT_TRUE(SoundCache::Write(file, SoundCache::Key("foot/boot1", SoundBank::kVersion), marker, error)) << error;
  SoundBank second({dir, "espeak-ng"});
  engine::AudioClipPtr read = second.Load("Sounds/foot/boot1");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->data(), marker.data());
  // The marker was made under the name "x", so the clip's name has to come from the path asked
  // for.
  EXPECT_EQ(read->name(), "Sounds/foot/boot1");
  EXPECT_EQ(second.clipsFromCache(), 1);
  EXPECT_EQ(second.clipsRendered(), 0);
}

// What the cache gives back is what a fresh render gives, sample for sample, for a stereo loop
// and a mono one-shot alike; a sound rendered ahead on the worker is the same again.
TEST_F(SoundBankCacheTest, CachedAndAheadRendersEqualFreshOnes) {
  const std::vector<std::string> names = {"ui/menuChange", "car/Skid", "foot/boot2"};
  SoundBank fresh({});
  SoundBank ahead({dir, "espeak-ng"});
  ahead.RenderAhead(names);
  // The dump lists the names in the order they were asked for.
  EXPECT_EQ(ahead.Dump()["renderedAhead"], nlohmann::json(names));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SoundBuffer buffer;
    std::string error;
    ASSERT_TRUE(fresh.Synthesise(name, buffer, error)) << error;
    engine::AudioClipPtr expected;
    ASSERT_TRUE(buffer.ToClip(SoundBank::kPrefix + name, expected, error)) << error;

    // This takes over the render begun by RenderAhead. It also has to come before the next bank is
    // made, which relies on the file being in place by the time Load returns.
    engine::AudioClipPtr early = ahead.Load(SoundBank::kPrefix + name);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->data(), expected->data());
    EXPECT_EQ(early->channels(), expected->channels());
    EXPECT_EQ(early->frequency(), expected->frequency());
    EXPECT_EQ(early->name(), SoundBank::kPrefix + name);

    // A new bank for each name starts its counters at zero and holds no clip yet, so a count of
    // one can only be a file read.
    SoundBank later({dir, "espeak-ng"});
    engine::AudioClipPtr cached = later.Load(SoundBank::kPrefix + name);
    ASSERT_TRUE(cached);
    EXPECT_EQ(later.clipsFromCache(), 1) << "read, not rendered";
    EXPECT_EQ(cached->data(), expected->data());
    EXPECT_EQ(cached->channels(), expected->channels());
    EXPECT_EQ(cached->frequency(), expected->frequency());
  }
  // Three names, three renders: loading a sound that was rendered ahead does not render it a
  // second time.
  EXPECT_EQ(ahead.clipsRendered(), static_cast<int>(names.size()));
  EXPECT_FALSE(AnyWarning());
}

// Rendering ahead finds a kept file too, skips what it cannot render on a worker, and a bank
// that goes away before anyone asks still finishes and keeps the file for the next start.
TEST_F(SoundBankCacheTest, RenderAheadReadsTheCacheSkipsVoicesAndFinishesOnExit) {
  {
    SoundBank bank({dir, "espeak-ng"});
    // Of these four only one is queued: the voice line is left for Load, the unknown name is
    // passed over and the repeated footstep is not started twice.
    bank.RenderAhead({"foot/boot3", "speak/Freeze punk", "no/such sound", "foot/boot3"});
    EXPECT_EQ(bank.Dump()["renderedAhead"], nlohmann::json({"foot/boot3"}));
  }
  SoundBank bank({dir, "espeak-ng"});
  // No one called Load on the first bank, so the file can only come from its render ahead,
  // finished before the bank was gone.
  ASSERT_TRUE(std::filesystem::exists(bank.CacheFile("foot/boot3")));
  EXPECT_FALSE(std::filesystem::exists(bank.CacheFile("speak/Freeze punk")));
  bank.RenderAhead({"foot/boot3"});
  ASSERT_TRUE(bank.Load("Sounds/foot/boot3"));
  // Work done ahead is counted by what it was: here the worker read the kept file, so it counts as
  // a read and not as a render.
  EXPECT_EQ(bank.clipsFromCache(), 1);
  EXPECT_EQ(bank.clipsRendered(), 0);
}

// Another recipe version's file, a plain WAV (as the bank kept sounds before files carried their
// check), a damaged one: each is reported, rendered again and rewritten, so the next start reads
// it quietly.
TEST_F(SoundBankCacheTest, StaleOrDamagedFilesAreRenderedAgainAndRewritten) {
  const std::string name = "ui/hp";
  std::vector<uint8_t> good;
  {
    SoundBank bank({dir, "espeak-ng"});
    ASSERT_TRUE(bank.Load(SoundBank::kPrefix + name));
    std::ifstream in(bank.CacheFile(name), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The altered and shortened cases index into these bytes, so the file must have been read with
  // real content before they run.
  ASSERT_GT(good.size(), 1000u);
  const auto otherVersion = [&] {
    SoundBuffer buffer;
    engine::AudioClipPtr clip;
    std::string why;
    // The order matters: the buffer is turned into a clip only if the render succeeded.
    EXPECT_TRUE(SoundBank({}).Synthesise(name, buffer, why) && buffer.ToClip("x", clip, why)) << why;
    const auto file = dir / "other.wav";
    // Written properly and with the right samples, so the version in the key is the only thing
    // wrong with it. It goes to a side file, and its bytes are then put in the place of the real
    // one.
    EXPECT_TRUE(SoundCache::Write(file, SoundCache::Key(name, SoundBank::kVersion + 1), *clip, why)) << why;
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const auto plainWav = [&] {
    // A tenth of a second at a constant 300, which is about 0.009 of full scale. The peak check of
    // 0.25 below therefore tells it apart from the real sound.
    engine::AudioClip clip("x", 44100, 1, std::vector<int16_t>(4410, 300));
    return engine::WavCodec::Encode(clip);
  };
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> bytes;
  };
  const Case cases[] = {
      {"another recipe version", otherVersion},
      {"a plain WAV file", plainWav},
      {"a sample altered", [&] { auto b = good; b[b.size() / 2] ^= 0x10; return b; }},
      {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + good.size() * 2 / 3); }},
      {"empty", [] { return std::vector<uint8_t>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new bank for each case, so that one rejected file and one render are exactly what this
    // case caused.
    SoundBank bank({dir, "espeak-ng"});
    const auto file = bank.CacheFile(name);
    {
      const std::vector<uint8_t> bytes = c.bytes();
      // The inner block closes the stream before the bank loads, otherwise part of the bytes could
      // still be waiting in its buffer. Truncating removes the good file the previous case left
      // behind.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    engine::Log::StartCapture();
    engine::AudioClipPtr clip = bank.Load(SoundBank::kPrefix + name);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->Peak(), 0.25f) << "the real sound, not the file's";
    EXPECT_EQ(bank.cacheFilesRejected(), 1);
    EXPECT_EQ(bank.clipsRendered(), 1);
    EXPECT_TRUE(engine::Log::CapturedContains("rendering it again", engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::CapturedContains(file.filename().string(), engine::LogLevel::Warning));

    // Starts a new capture, because the warning just checked would otherwise make the quiet second
    // start look noisy.
    engine::Log::StartCapture();
    SoundBank next({dir, "espeak-ng"});
    ASSERT_TRUE(next.Load(SoundBank::kPrefix + name));
    EXPECT_EQ(next.clipsFromCache(), 1) << "rewritten by the render";
    EXPECT_FALSE(AnyWarning());
  }
}

TEST_F(SoundBankCacheTest, ADamagedCacheFileIsReportedAndRenderedAgain) {
  SoundBank bank({dir, "espeak-ng"});
  const auto file = bank.CacheFile("ui/menuChange");
  // Nothing has been rendered in this folder yet, so the path for the planted file has to be made
  // by hand.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "RIFF garbage";
  engine::AudioClipPtr clip = bank.Load("Sounds/ui/menuChange");
  ASSERT_TRUE(clip);
  EXPECT_GT(clip->Peak(), 0.25f);
  EXPECT_TRUE(engine::Log::CapturedContains("rendering it again", engine::LogLevel::Warning));
  engine::AudioClipPtr reread;
  std::string error;
  // Reads past the bank with the key it should have used, which shows that the file on disk was
  // replaced and not just the clip in memory.
  EXPECT_EQ(SoundCache::Read(file, SoundCache::Key("ui/menuChange", SoundBank::kVersion), "x", reread, error),
            SoundCache::ReadResult::Loaded)
      << "the file was rewritten: " << error;
  EXPECT_TRUE(engine::WavCodec::ReadFile(file, "x", reread, error)) << "and plays as a WAV file: " << error;
}

// A cache folder that cannot be written still gives every sound, and says so once.
TEST_F(SoundBankCacheTest, AnUnwritableFolderStillGivesTheSoundsWithOneWarning) {
  std::filesystem::create_directories(dir);
  // An ordinary file stands where the folder should be, so no folder can be made below it. This
  // fails for any user, while removed write permission would not stop root.
  const auto notAFolder = dir / "file";
  std::ofstream(notAFolder) << "x";
  SoundBank bank({notAFolder, "espeak-ng"});
  bank.RenderAhead({"foot/boot4"});
  EXPECT_TRUE(bank.Load("Sounds/foot/boot4"));
  EXPECT_TRUE(bank.Load("Sounds/ui/win"));
  // One sound was rendered ahead and one on demand. Both fail to be kept, yet together they may
  // give one warning only.
  EXPECT_EQ(bank.clipsRendered(), 2);
  int warnings = 0;
  // Adds one for each line at Warning level or above, so an error would be counted as well.
  for (auto& l : engine::Log::CapturedLines()) warnings += l.level >= engine::LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(engine::Log::CapturedContains("cannot keep", engine::LogLevel::Warning));
}

TEST_F(SoundBankCacheTest, WithoutEspeakVoicesAreSynthesisedAndNotKept) {
  // The program's path leads nowhere, which forces the built-in voice even on a machine that has
  // espeak-ng.
  SoundBank bank({dir, "/nonexistent/espeak-ng"});
  engine::AudioClipPtr a = bank.Load("Sounds/speak/Hands up");
  engine::AudioClipPtr b = bank.Load("Sounds/speak/Freeze punk");
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(bank.synthesisedLines(), 2);
  EXPECT_EQ(bank.spokenLines(), 0);
  // With no file left behind, a later start that does have espeak-ng cannot pick up the
  // synthesised voice and speaks the line itself.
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
  // The clip keeps the rate espeak-ng speaks at and is not resampled to 44100 Hz.
  EXPECT_EQ(clip->frequency(), 22050);
  // A spoken line is kept like other sounds, in contrast to a synthesised one.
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
  // The error has to name the sound, so that a misspelt name can be found from the message.
  EXPECT_NE(error.find("attack/nothing"), std::string::npos);
}

TEST(SoundBankTest, RegisterMakesTheGameMixerOnce) {
  engine::Log::Reset();
  engine::Log::StartCapture();
  // An engine without an audio module has nowhere to register the sounds, so Register returns
  // false and leaves a warning.
  engine::Engine bare;
  EXPECT_FALSE(SoundBank::Register(bare));
  EXPECT_TRUE(engine::Log::CapturedContains("no audio module", engine::LogLevel::Warning));
  engine::Log::Reset();

  engine::Engine e;
  auto* audio = e.AddModule<engine::AudioModule>();
  ASSERT_TRUE(SoundBank::Register(e));
  engine::AudioMixer* m = audio->GetMixer(GameMixer::kName);
  ASSERT_TRUE(m);
  // Register has already built the mixer, and building again must return that same one, or volumes
  // set on one copy would not reach sources using the other.
  EXPECT_EQ(GameMixer::Build(*audio), m);
  ASSERT_EQ(m->FindMatchingGroups("music").size(), 1u);
  ASSERT_EQ(m->FindMatchingGroups("sound").size(), 1u);
  EXPECT_EQ(m->FindMatchingGroups("music")[0]->parent(), m->master());
  EXPECT_EQ(m->ExposedParameters(), (std::vector<std::string>{"main", "music", "sound"}));
  // -6.0206 dB is a factor of 10^(-6.0206/20) = 0.5. The music group's own level is untouched, so
  // its gain of 0.5 comes from its parent, the master.
  ASSERT_TRUE(m->SetFloat("main", -6.0206f));
  ASSERT_TRUE(m->SetFloat("sound", -80.0f));
  EXPECT_NEAR(m->FindMatchingGroups("music")[0]->EffectiveGain(), 0.5f, 1e-4f);
  // By the formula -80 dB would still leave 0.0001, halved again by the master. The exact zero
  // shows that the bottom of the scale counts as silence.
  EXPECT_EQ(m->FindMatchingGroups("sound")[0]->EffectiveGain(), 0.0f);
}

// With a data folder the game's opening music starts rendering the moment the bank is set up, and
// the scene that asks for it takes that render over; without one nothing is rendered ahead.
TEST_F(SoundBankCacheTest, TheWarmUpRendersTheOpeningSoundsAheadWithADataFolder) {
  {
    // No data folder is configured here, so there is no place to keep a render and the list stays
    // empty.
    engine::Engine bare;
    bare.AddModule<engine::AudioModule>();
    ASSERT_TRUE(SoundBank::Register(bare));
    EXPECT_EQ(bare.DumpSections()["sounds"]["renderedAhead"], nlohmann::json::array());
  }
  engine::EngineConfig cfg;
  cfg.dataDir = dir.string();
  engine::Engine e(cfg);
  e.AddModule<engine::AudioModule>();
  ASSERT_TRUE(SoundBank::Register(e));
  // Nothing is written before the run is known to go ahead.
  EXPECT_EQ(e.DumpSections()["sounds"]["renderedAhead"], nlohmann::json::array());
  EXPECT_FALSE(std::filesystem::exists(dir / "cache"));
  // Rendering ahead begins with this call and not with Register, which is why the list and the
  // folder are checked on both sides of it.
  engine::WarmUp::Start(e);
  nlohmann::json dump = e.DumpSections()["sounds"];
  EXPECT_EQ(dump["renderedAhead"], nlohmann::json(SoundBank::OpeningSounds()));
  EXPECT_EQ(dump["cacheFolder"], (dir / "cache" / "sounds").string());
  for (const std::string& name : SoundBank::OpeningSounds()) ASSERT_TRUE(engine::AudioClip::Load(SoundBank::kPrefix + name)) << name;
  // The dump is a snapshot, so it has to be taken again after the loads to show their counts.
  dump = e.DumpSections()["sounds"];
  // As many renders as opening sounds means that each load took over the waiting render and
  // started none of its own.
  EXPECT_EQ(dump["rendered"], static_cast<int>(SoundBank::OpeningSounds().size()));
  EXPECT_EQ(dump["fromCache"], 0);
  EXPECT_FALSE(AnyWarning());
}

}  // namespace
}  // namespace content
