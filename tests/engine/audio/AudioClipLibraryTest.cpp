/*
 * Checks how a clip path becomes a clip: registered clips are tried first, then providers, then
 * .wav files under the search folders, and a miss is remembered. The fixture gives each test a new
 * library and its own empty temporary folder. Tests set up the places to look in, call Load, and
 * tell from pointers, names, provider call counts or captured warnings what happened. The last
 * test goes through the static AudioClip::Load instead.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "TestClips.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/WavCodec.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

class AudioClipLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files. An
    // earlier run may have left a folder with the same id, so it is removed first.
    dir = std::filesystem::temp_directory_path() / ("cliplib-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Log::Reset();
    Log::StartCapture();
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    Log::Reset();
  }
  void WriteWav(const std::string& rel, const AudioClip& c) {
    std::string error;
    ASSERT_TRUE(WavCodec::WriteFile(dir / (rel + ".wav"), c, error)) << error;
  }
  std::filesystem::path dir;
  AudioClipLibrary lib;
};

TEST_F(AudioClipLibraryTest, ResolvesRegisteredThenProvidedThenFiles) {
  auto registered = testclips::Sine("Sounds/a", 100.0f, 0.1f);
  lib.Register("Sounds/a", registered);
  int made = 0;
  lib.AddProvider(
      "Sounds/",
      [&](const std::string& path) -> AudioClipPtr {
        ++made;
        return path == "Sounds/a" || path == "Sounds/b" ? testclips::Sine(path, 200.0f, 0.1f) : nullptr;
      },
      [] { return std::vector<std::string>{"Sounds/a", "Sounds/b"}; });
  WriteWav("Sounds/b", *testclips::Sine("file b", 300.0f, 0.1f));
  WriteWav("Sounds/c", *testclips::Sine("file c", 300.0f, 0.2f));
  lib.AddSearchFolder(dir);

  EXPECT_EQ(lib.Load("Sounds/a"), registered);
  EXPECT_EQ(made, 0) << "a registered clip wins";
  AudioClipPtr b = lib.Load("Sounds/b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->name(), "Sounds/b") << "the provider wins over a file";
  AudioClipPtr c = lib.Load("Sounds/c");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name(), "Sounds/c") << "a file clip is named by its asset path";
  // 0.2 s at 48000 samples per second gives 9600; the 0.1 s clips would give 4800.
  EXPECT_EQ(c->samples(), 9600);
  EXPECT_FALSE(lib.Load("Sounds/none"));
  // The path that is both registered and offered by the provider is listed once, and Sounds/c,
  // found only as a file, is not listed even after it was loaded.
  EXPECT_EQ(lib.KnownPaths(), (std::vector<std::string>{"Sounds/a", "Sounds/b"}));
}

TEST_F(AudioClipLibraryTest, RepeatedRequestsAreMapLookUpsAndMissesAreRemembered) {
  int made = 0;
  lib.AddProvider("Sounds/", [&](const std::string& p) -> AudioClipPtr {
    ++made;
    return p == "Sounds/x" ? testclips::Sine(p, 200.0f, 0.1f) : nullptr;
  });
  AudioClipPtr first = lib.Load("Sounds/x");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lib.Load("Sounds/x"), first);
    EXPECT_FALSE(lib.Load("Sounds/missing"));
  }
  // Eleven loads reach the provider twice: once for Sounds/x and once for Sounds/missing.
  EXPECT_EQ(made, 2);
  EXPECT_TRUE(lib.IsCached("Sounds/missing"));

  // A provider registered later gets its chance at a remembered miss.
  lib.AddProvider("Sounds/missing", [](const std::string& p) { return testclips::Sine(p, 50.0f, 0.1f); });
  EXPECT_TRUE(lib.Load("Sounds/missing"));
}

TEST_F(AudioClipLibraryTest, ADamagedFileIsReportedOnceAndPlaysNothing) {
  std::filesystem::create_directories(dir / "Sounds");
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // Load reads them.
  std::ofstream(dir / "Sounds/broken.wav") << "RIFF....WAVEjunk";
  lib.AddSearchFolder(dir);
  EXPECT_FALSE(lib.Load("Sounds/broken"));
  EXPECT_FALSE(lib.Load("Sounds/broken"));
  int warnings = 0;
  for (auto& l : Log::CapturedLines()) warnings += l.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(Log::CapturedContains("Sounds/broken", LogLevel::Warning));
  EXPECT_TRUE(std::filesystem::exists(dir / "Sounds/broken.wav")) << "the file is left as it was";
}

TEST_F(AudioClipLibraryTest, PathsNeverLeaveTheSearchFolder) {
  // This file really exists one level above the search folder, so ../outside fails because the
  // path is refused, not because nothing is there.
  WriteWav("outside", *testclips::Sine("o", 300.0f, 0.1f));
  lib.AddSearchFolder(dir / "inner");
  std::filesystem::create_directories(dir / "inner");
  for (const char* p : {"../outside", "Sounds/../../outside", "/etc/passwd", "Sounds//x", ""})
    EXPECT_FALSE(lib.Load(p)) << p;
}

TEST_F(AudioClipLibraryTest, AudioClipLoadGoesThroughTheCurrentEnginesModule) {
  Engine e;
  AudioModule* audio = e.AddModule<AudioModule>();
  auto clip = testclips::Sine("Sounds/ui/hp", 440.0f, 0.1f);
  audio->clips().Register("Sounds/ui/hp", clip);
  EXPECT_EQ(AudioClip::Load("Sounds/ui/hp"), clip);
  EXPECT_FALSE(AudioClip::Load("Sounds/ui/none"));
}

}  // namespace
}  // namespace engine
