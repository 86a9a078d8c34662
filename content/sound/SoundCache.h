#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"

namespace content {

// Rendered sounds on disk: a 16-bit WAV file (any player opens it) closed by a "cbck" chunk that
// holds the cache format, a key for the recipe version and the sound's name, and a checksum of
// the format and sample chunks. A file that is cut short, altered, or written for another key is
// refused with the reason, so the caller renders the sound again instead of playing noise.
class SoundCache {
 public:
  enum class ReadResult { Loaded, Missing, Rejected };

  // What a cache file must carry to stand for `name` under this recipe version.
  static std::uint64_t Key(const std::string& name, int recipeVersion);

  // `clipName` names the clip read ("Sounds/foot/boot1"); `why` says what was wrong when Rejected.
  static ReadResult Read(const std::filesystem::path& file, std::uint64_t key, const std::string& clipName,
                         engine::AudioClipPtr& out, std::string& why);
  // Writes beside the target and renames, so a reader never sees half a file under the name.
  static bool Write(const std::filesystem::path& file, std::uint64_t key, const engine::AudioClip& clip,
                    std::string& why);
};

}  // namespace content
