/*
 * Turns the bytes of a WAVE file into a clip of 16-bit samples and back. ReadFile loads a whole
 * file and hands it to Decode, which walks the chunks, has ReadFormat check the layout and
 * converts each sample through ReadSample. A failed read puts a message starting with the given
 * name in error and leaves out untouched, since out is assigned only at the end. WriteFile goes
 * the other way through Encode, which puts a fixed 44-byte header before the samples.
 */
#include "engine/audio/WavCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kMaxFileBytes = size_t{512} << 20;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before the shift, because a top byte of 128 or more shifted by 24 would not
// fit a signed int.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// Writes little-endian fields into a buffer sized up front.
struct Writer {
  // The next byte to write. Each call moves it on, so fields must be written in file order and the
  // buffer must already have room for them all.
  uint8_t* p;
  void U16(uint16_t x) {
    *p++ = static_cast<uint8_t>(x & 0xFF);
    *p++ = static_cast<uint8_t>(x >> 8);
  }
  void U32(uint32_t x) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>((x >> (8 * i)) & 0xFF);
  }
  void Tag(const char* tag) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(tag[i]);
  }
};

// Full scale maps to 32767 on both sides, so -1.0 gives -32767 and 0.5 gives 16384. NaN and
// infinities become silence; NaN would pass through the clamp and has no integer value.
int16_t FromFloatSample(double f) {
  if (!std::isfinite(f)) return 0;
  return static_cast<int16_t>(std::lround(std::clamp(f, -1.0, 1.0) * 32767.0));
}

struct Format {
  uint16_t code = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

// Needs size bytes readable at p, which Decode checks first. On success blockAlign is the size of
// one frame and never zero, so Decode can divide by it; 16-bit stereo must give 2 * 2 = 4. On
// failure f may be partly filled and must not be used.
bool ReadFormat(const uint8_t* p, uint32_t size, Format& f, std::string& why) {
  if (size < 16) {
    why = "the format chunk is " + std::to_string(size) + " bytes (needs 16)";
    return false;
  }
  f.code = Le16(p);
  f.channels = Le16(p + 2);
  f.rate = Le32(p + 4);
  f.blockAlign = Le16(p + 12);
  f.bits = Le16(p + 14);
  if (f.code == kFormatExtensible) {
    if (size < 40) {
      why = "the extensible format chunk is " + std::to_string(size) + " bytes (needs 40)";
      return false;
    }
    // The sub-format GUID starts with the plain format code.
    f.code = Le16(p + 24);
  }
  if (f.code != kFormatPcm && f.code != kFormatFloat) {
    why = "sample format " + std::to_string(f.code) + " is not PCM or float";
    return false;
  }
  if (f.channels < 1 || f.channels > AudioClip::kMaxChannels) {
    why = std::to_string(f.channels) + " channels (only mono and stereo play)";
    return false;
  }
  if (f.rate < 1000 || f.rate > 384000) {
    why = "sample rate " + std::to_string(f.rate) + " Hz is out of range";
    return false;
  }
  const bool intOk = f.code == kFormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool floatOk = f.code == kFormatFloat && (f.bits == 32 || f.bits == 64);
  if (!intOk && !floatOk) {
    why = std::to_string(f.bits) + "-bit " + (f.code == kFormatFloat ? "float" : "integer") +
          " samples are not supported";
    return false;
  }
  if (f.blockAlign != f.channels * (f.bits / 8)) {
    why = "block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
          " channels of " + std::to_string(f.bits) + " bits";
    return false;
  }
  return true;
}

// Reduces a sample to 16 bits. The format must have passed ReadFormat, since the default case
// takes whatever is left to be a 32-bit integer and keeps its top two bytes.
int16_t ReadSample(const uint8_t* p, const Format& f) {
  if (f.code == kFormatFloat) {
    if (f.bits == 32) {
      float v;
      uint32_t u = Le32(p);
      std::memcpy(&v, &u, 4);
      return FromFloatSample(v);
    }
    uint64_t u = static_cast<uint64_t>(Le32(p)) | (static_cast<uint64_t>(Le32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &u, 8);
    return FromFloatSample(v);
  }
  switch (f.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
      // becomes 32512.
      return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16:
      return static_cast<int16_t>(Le16(p));
    case 24:
      // The top two bytes of a 24-bit sample are its 16-bit value.
      return static_cast<int16_t>(p[1] | (p[2] << 8));
    default:
      return static_cast<int16_t>(Le16(p + 2));
  }
}

}  // namespace

bool WavCodec::Decode(std::span<const uint8_t> bytes, const std::string& name, AudioClipPtr& out,
                      std::string& error) {
  auto fail = [&](const std::string& why) {
    error = name + ": " + why;
    return false;
  };
  if (bytes.size() < 12) return fail("too short for a WAVE file (" + std::to_string(bytes.size()) + " bytes)");
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");

  Format fmt;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  size_t pos = 12;
  // This condition keeps bodyAt within the buffer, so the subtractions from bytes.size() below
  // cannot wrap around.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    uint32_t size = Le32(chunk + 4);
    const size_t bodyAt = pos + 8;
    // A writer that streams (a pipe from a speech synthesiser) cannot know the length and puts a
    // placeholder near 2^31 or 2^32 in the data chunk: the data then runs to the end of the file.
    if (std::memcmp(chunk, "data", 4) == 0 && size >= 0x7FFFF000u && size > bytes.size() - bodyAt)
      size = static_cast<uint32_t>(bytes.size() - bodyAt);
    if (size > bytes.size() - bodyAt) {
      return fail("chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' claims " +
                  std::to_string(size) + " bytes but only " + std::to_string(bytes.size() - bodyAt) + " remain");
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      std::string why;
      if (!ReadFormat(chunk + 8, size, fmt, why)) return fail(why);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("the data chunk comes before the format chunk");
      data = chunk + 8;
      dataSize = size;
      // The first data chunk ends the walk; whatever follows it is not looked at.
      break;
    }
    // Chunks are padded to an even length.
    pos = bodyAt + size + (size & 1u);
  }
  if (!haveFormat) return fail("no format chunk");
  // The pointer, not the size, tells a missing chunk from an empty one; an empty one gives a clip
  // without samples.
  if (!data) return fail("no data chunk");
  if (dataSize % fmt.blockAlign != 0)
    return fail("the data chunk ends inside a frame (" + std::to_string(dataSize) + " bytes, frames of " +
                std::to_string(fmt.blockAlign) + ")");

  // Counts samples over all channels, not frames: 8 bytes of 16-bit stereo are 4 samples in 2
  // frames.
  const size_t count = dataSize / (fmt.bits / 8);
  std::vector<int16_t> samples(count);
  const size_t step = fmt.bits / 8;
  for (size_t i = 0; i < count; ++i) samples[i] = ReadSample(data + i * step, fmt);
  out = std::make_shared<AudioClip>(name, static_cast<int>(fmt.rate), fmt.channels, std::move(samples));
  return true;
}

std::vector<uint8_t> WavCodec::Encode(const AudioClip& clip) {
  const uint32_t dataBytes = static_cast<uint32_t>(clip.data().size() * 2);
  // The RIFF header takes 12 bytes, the format chunk 8 + 16 and the data chunk's own header 8,
  // which makes 44.
  std::vector<uint8_t> v(44 + static_cast<size_t>(dataBytes));
  Writer w{v.data()};
  w.Tag("RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 bytes: 16000 bytes of samples
  // give 16036 here and a file of 16044.
  w.U32(36 + dataBytes);
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(16);
  w.U16(kFormatPcm);
  w.U16(static_cast<uint16_t>(clip.channels()));
  w.U32(static_cast<uint32_t>(clip.frequency()));
  w.U32(static_cast<uint32_t>(clip.frequency() * clip.channels() * 2));
  w.U16(static_cast<uint16_t>(clip.channels() * 2));
  w.U16(16);
  w.Tag("data");
  w.U32(dataBytes);
  for (int16_t s : clip.data()) w.U16(static_cast<uint16_t>(s));
  return v;
}

bool WavCodec::ReadFile(const std::filesystem::path& file, const std::string& name, AudioClipPtr& out,
                        std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = name + ": cannot read " + file.string() + ": " + ec.message();
    return false;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxFileBytes) {
    error = name + ": " + file.string() + " is " + std::to_string(size) + " bytes, more than a sound may be";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A read that comes up short, as when the file shrank after its size was taken, puts the stream
  // in a failed state and is refused.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = name + ": cannot read " + file.string();
    return false;
  }
  return Decode(bytes, name, out, error);
}

bool WavCodec::WriteFile(const std::filesystem::path& file, const AudioClip& clip, std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    error = "cannot create " + file.parent_path().string() + ": " + ec.message();
    return false;
  }
  const auto bytes = Encode(clip);
  std::filesystem::path tmp = file;
  tmp += ".part";
  {
    // The inner scope closes the stream before the rename, which Windows may refuse for an open
    // file.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
      error = "cannot write " + tmp.string();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    // The message is built before the cleanup, since remove overwrites ec.
    error = "cannot rename " + tmp.string() + " to " + file.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
