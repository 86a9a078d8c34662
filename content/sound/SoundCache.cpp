/*
 * Stores rendered clips as WAV files with a 32-byte trailer that ties each file to a sound and its
 * recipe version and lets damage be noticed. Write encodes the clip, appends the trailer, corrects
 * the RIFF length, computes the checksum and moves the finished file into place. Read checks the
 * same fields and decodes only when all of them hold. The byte offsets in the two must be changed
 * together, along with the format number.
 */
#include "content/sound/SoundCache.h"

#include <cstring>
#include <fstream>
#include <span>
#include <system_error>
#include <vector>

#include "engine/audio/WavCodec.h"
#include "engine/core/ByteStream.h"

namespace content {
namespace {

// Raise when the trailer's layout changes.
constexpr std::uint32_t kFormat = 1;
// The trailer is laid out as one more RIFF chunk, a tag followed by a size, placed after the
// encoded WAV data.
constexpr char kTag[4] = {'c', 'b', 'c', 'k'};
// Tag, size, format, reserved, key, checksum.
constexpr std::size_t kTrailer = 4 + 4 + 4 + 4 + 8 + 8;
// A sound of the bank is seconds long; anything near this size is not one of ours.
constexpr std::uintmax_t kMaxBytes = std::uintmax_t{64} << 20;

// Lowest byte first whatever the machine's byte order, as RIFF wants: 0x01020304 is written as 04
// 03 02 01.
void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put64(unsigned char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
// Reads from the highest byte down, shifting each time, which undoes Put32.
std::uint32_t Get32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
std::uint64_t Get64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

// The version's checksum seeds the name's, so a change to either gives a different key.
std::uint64_t SoundCache::Key(const std::string& name, int recipeVersion) {
  const std::uint64_t seed = engine::Checksum64(&recipeVersion, sizeof(recipeVersion));
  return engine::Checksum64(name.data(), name.size(), seed);
}

SoundCache::ReadResult SoundCache::Read(const std::filesystem::path& file, std::uint64_t key,
                                        const std::string& clipName, engine::AudioClipPtr& out, std::string& why) {
  out.reset();
  why.clear();
  std::error_code ec;
  // An error while looking also counts as missing here, and the sound is simply rendered.
  if (!std::filesystem::exists(file, ec)) return ReadResult::Missing;
  const auto rejected = [&](std::string reason) {
    why = file.string() + " " + std::move(reason);
    out.reset();
    return ReadResult::Rejected;
  };
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return rejected("cannot be read: " + ec.message());
  // Tested before the buffer is allocated, so a huge file costs no memory.
  if (size > kMaxBytes) return rejected("is too large for a cached sound");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return rejected("cannot be read");

  // At least 12 + 32 = 44 bytes: a RIFF header and the trailer. This must come first, as the
  // pointer below counts back from the end.
  if (bytes.size() < 12 + kTrailer || std::memcmp(bytes.data(), "RIFF", 4) != 0)
    return rejected("is not a cached sound");
  const unsigned char* t = bytes.data() + bytes.size() - kTrailer;
  // A RIFF chunk size leaves out its own tag and size field, so it is 32 − 8 = 24.
  if (std::memcmp(t, kTag, 4) != 0 || Get32(t + 4) != kTrailer - 8)
    return rejected("has no cache check (cut short, or not written by the sound bank)");
  if (Get32(t + 8) != kFormat) return rejected("has another cache format");
  if (Get64(t + 16) != key) return rejected("was written by another version of the sound or for another sound");
  // The RIFF length leaves out the first 8 bytes but counts the trailer: a 1044-byte file holds
  // 1036.
  if (Get32(bytes.data() + 4) != bytes.size() - 8) return rejected("has a wrong length in its header");
  // Covers everything except the last 8 bytes, which hold the checksum itself.
  if (engine::Checksum64(bytes.data(), bytes.size() - 8) != Get64(t + 24)) return rejected("fails its checksum (altered)");

  std::string error;
  if (!engine::WavCodec::Decode(std::span<const std::uint8_t>(bytes.data(), bytes.size() - kTrailer), clipName, out,
                                error))
    return rejected("does not decode: " + error);
  return ReadResult::Loaded;
}

bool SoundCache::Write(const std::filesystem::path& file, std::uint64_t key, const engine::AudioClip& clip,
                       std::string& why) {
  why.clear();
  std::vector<unsigned char> bytes = engine::WavCodec::Encode(clip);
  const std::size_t at = bytes.size();
  bytes.resize(at + kTrailer);
  unsigned char* t = bytes.data() + at;
  std::memcpy(t, kTag, 4);
  Put32(t + 4, static_cast<std::uint32_t>(kTrailer - 8));
  Put32(t + 8, kFormat);
  Put32(t + 12, 0);
  Put64(t + 16, key);
  // The encoder's length did not count the trailer. It must be corrected before the next line,
  // because the checksum covers it.
  Put32(bytes.data() + 4, static_cast<std::uint32_t>(bytes.size() - 8));
  Put64(t + 24, engine::Checksum64(bytes.data(), bytes.size() - 8));

  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    why = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  // Written under a temporary name and then renamed, so a write that breaks off does not leave
  // half a file under the real name.
  std::filesystem::path part = file;
  part += ".part";
  {
    // The enclosing block closes the stream before the rename.
    std::ofstream outFile(part, std::ios::binary | std::ios::trunc);
    if (!outFile ||
        !outFile.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
      why = "cannot write " + part.string();
      // Closed before removal, since Windows does not delete a file that is still open this way.
      outFile.close();
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    why = "cannot rename " + part.string() + " to " + file.string() + ": " + ec.message();
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace content
