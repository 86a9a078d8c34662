#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/sound/SoundBuffer.h"
#include "engine/audio/AudioClip.h"

namespace engine {
class AudioClipLibrary;
class Engine;
}  // namespace engine

namespace content {

// Every sound the game plays, made procedurally on first use: "Sounds/" + name resolves to the
// entry of that name. Rendered clips are kept as checked WAV files (SoundCache) in a cache folder
// (when there is one) so later runs read them instead of synthesising again.
//
// Threads: everything here is called from the main thread. RenderAhead hands sounds to a worker
// that reads or renders them with nothing but its own copies; Load takes the finished clip over
// (waiting for it if need be), so a clip reaches the audio system only from the main thread, and
// a sound is the same whichever thread made it.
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
  // Waits for sounds still rendering ahead (their files are kept for the next run).
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // What the game asks for as soon as its first scene is built (the music AudioManager starts).
  static const std::vector<std::string>& OpeningSounds();
  // Starts reading or rendering these names on a worker thread, one after the other; unknown
  // names and voice lines (espeak-ng runs in its own process) are left to Load.
  void RenderAhead(const std::vector<std::string>& names);

  // The float render of a name, bypassing the cache; false with a message for an unknown name or
  // a render that went wrong (NaN, silence).
  bool Synthesise(const std::string& name, SoundBuffer& out, std::string& error);
  // The clip of an asset path ("Sounds/foot/boot1"); empty for a path the bank does not know.
  engine::AudioClipPtr Load(const std::string& assetPath);
  std::filesystem::path CacheFile(const std::string& name) const;

  // Clips Load read from the cache, rendered, and cache files it refused (and rendered again).
  int clipsFromCache() const { return fromCache_; }
  int clipsRendered() const { return rendered_; }
  int cacheFilesRejected() const { return rejected_; }
  // The "sounds" dump section: the counts above and what was rendered ahead.
  nlohmann::json Dump() const;

  // How the voice lines were made so far.
  int spokenLines() const { return spoken_; }
  int synthesisedLines() const { return synthesised_; }

  // Resolves "Sounds/..." on a clip library and lists the bank's paths there.
  static void Install(const std::shared_ptr<SoundBank>& bank, engine::AudioClipLibrary& library);
  // The game's set-up: the mixer and the bank on the engine's audio module, the cache under the
  // data folder, the dump section "sounds"; with a data folder the opening sounds start rendering
  // ahead at once, so a first start makes its music while the city bakes. False (with a log
  // line) when the engine has no audio module.
  static bool Register(engine::Engine& engine);

  // What a worker or Load hands back for one sound.
  struct Made {
    engine::AudioClipPtr clip;
    bool fromCache = false;
    std::string rejected;   // why a cache file was refused (and the sound rendered again)
    std::string notKept;    // why the render could not be written to the cache
    std::string error;      // set when there is no clip
  };

 private:
  void Report(const Made& made);
  engine::AudioClipPtr Take(const std::string& name);

  Options options_;
  std::map<std::string, std::shared_future<Made>, std::less<>> ahead_;
  std::future<void> worker_;
  std::vector<std::string> renderedAhead_;
  int fromCache_ = 0;
  int rendered_ = 0;
  int rejected_ = 0;
  int spoken_ = 0;
  int synthesised_ = 0;
  bool lastSpoken_ = false;
  bool warnedSpeech_ = false;
  bool warnedCache_ = false;
};

}  // namespace content
