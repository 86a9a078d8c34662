#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// RIFF/WAVE files: reads integer PCM (8, 16, 24, 32 bit) and float PCM (32, 64 bit), plain or
// "extensible", mono or stereo, also streamed with a placeholder length; writes 16-bit PCM. A damaged file is refused with a message that
// says what is wrong, never half read.
class WavCodec {
 public:
  static bool Decode(std::span<const uint8_t> bytes, const std::string& name, AudioClipPtr& out, std::string& error);
  static std::vector<uint8_t> Encode(const AudioClip& clip);

  static bool ReadFile(const std::filesystem::path& file, const std::string& name, AudioClipPtr& out,
                       std::string& error);
  // Writes beside the target and renames, so a reader never sees half a file under the name.
  static bool WriteFile(const std::filesystem::path& file, const AudioClip& clip, std::string& error);
};

}  // namespace engine
