#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/sound/SoundBuffer.h"
#include "engine/audio/AudioClip.h"

namespace engine {
class AudioClipLibrary;
class Engine;
}  // namespace engine

namespace content {

// Every sound the game plays, made procedurally on first use: "Sounds/" + name resolves to the
// entry of that name. Rendered clips are kept as WAV files in a cache folder (when there is one)
// so later runs read them instead of synthesising again.
class SoundBank {
 public:
  static constexpr const char* kPrefix = "Sounds/";
  // Bumped whenever a recipe changes, so stale cache files are never read.
  static constexpr int kVersion = 1;

  struct Entry {
    std::string name;  // below "Sounds/"
    std::string kind;  // "shot", "laser", "explosion", "impact", "crash", "engine", "horn", ...
    bool loop;         // made to repeat without a seam
    std::function<SoundBuffer()> make;  // empty for a voice line (see VoiceLines)
  };
  static const std::vector<Entry>& Entries();
  static const Entry* Find(std::string_view name);

  struct Options {
    std::filesystem::path cacheDir;  // empty: no cache
    std::string espeakProgram = "espeak-ng";
  };
  explicit SoundBank(Options options);

  // The float render of a name, bypassing the cache; false with a message for an unknown name or
  // a render that went wrong (NaN, silence).
  bool Synthesise(const std::string& name, SoundBuffer& out, std::string& error);
  // The clip of an asset path ("Sounds/foot/boot1"); empty for a path the bank does not know.
  engine::AudioClipPtr Load(const std::string& assetPath);
  std::filesystem::path CacheFile(const std::string& name) const;

  // How the voice lines were made so far.
  int spokenLines() const { return spoken_; }
  int synthesisedLines() const { return synthesised_; }

  // Resolves "Sounds/..." on a clip library and lists the bank's paths there.
  static void Install(const std::shared_ptr<SoundBank>& bank, engine::AudioClipLibrary& library);
  // The game's set-up: the mixer and the bank on the engine's audio module, the cache under the
  // data folder. False (with a log line) when the engine has no audio module.
  static bool Register(engine::Engine& engine);

 private:
  Options options_;
  int spoken_ = 0;
  int synthesised_ = 0;
  bool lastSpoken_ = false;
  bool warnedSpeech_ = false;
  bool warnedCache_ = false;
};

}  // namespace content
