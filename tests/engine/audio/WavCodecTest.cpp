/*
 * Checks the WAV decoder against byte arrays assembled by hand, then a write and read through the
 * file system, and last the float conversion in AudioClip. A test sets the header fields of
 * WavBytes and calls Build, which lays out the chunks, so one field can be made wrong while the
 * rest stay consistent. WavCodec::Decode then yields either a clip, whose 16-bit samples are
 * compared exactly, or an error text, which is searched for a fragment.
 */
#include "engine/audio/WavCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// A hand-built WAVE file, so the decoder is checked against bytes it did not write itself.
struct WavBytes {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  // A value of 0 or more replaces the computed block align. With -1 it is channels * bits / 8, so
  // 16-bit stereo gives 4.
  int blockAlignOverride = -1;
  bool extensible = false;
  std::vector<uint8_t> payload;
  bool junkBeforeFmt = false;

  // Low byte first, as RIFF stores numbers: 0xFFFE becomes FE FF.
  static void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  }
  static void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  }
  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> v = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    if (junkBeforeFmt) {
      v.insert(v.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});  // odd size, padded
    }
    v.insert(v.end(), {'f', 'm', 't', ' '});
    // The plain format body is 16 bytes. The extensible one adds a 2-byte size field and the 22
    // bytes it counts, 40 in all.
    Put32(v, extensible ? 40 : 16);
    Put16(v, extensible ? 0xFFFE : format);
    Put16(v, channels);
    Put32(v, rate);
    const uint16_t align =
        blockAlignOverride >= 0 ? static_cast<uint16_t>(blockAlignOverride) : static_cast<uint16_t>(channels * bits / 8);
    Put32(v, rate * align);
    Put16(v, align);
    Put16(v, bits);
    if (extensible) {
      // 22 covers what follows: 2 bytes of valid bits, 4 of channel mask and 16 of GUID.
      Put16(v, 22);
      Put16(v, bits);
      Put32(v, channels == 2 ? 3u : 4u);
      Put16(v, format);  // the sub-format GUID begins with the plain code
      const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
      v.insert(v.end(), rest, rest + 14);
    }
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    Put32(v, static_cast<uint32_t>(payload.size()));
    v.insert(v.end(), payload.begin(), payload.end());
    // The RIFF size leaves out its own tag and size field, 8 bytes, and can be filled in only once
    // the chunks are in place.
    const uint32_t riff = static_cast<uint32_t>(v.size() - 8);
    std::memcpy(v.data() + 4, &riff, 4);
    return v;
  }
};

// Copies the host's own float bytes, which match the file's order on a little-endian machine.
std::vector<uint8_t> Floats(std::initializer_list<float> xs) {
  std::vector<uint8_t> out;
  for (float x : xs) {
    uint8_t b[4];
    std::memcpy(b, &x, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}
std::vector<uint8_t> Doubles(std::initializer_list<double> xs) {
  std::vector<uint8_t> out;
  for (double x : xs) {
    uint8_t b[8];
    std::memcpy(b, &x, 8);
    out.insert(out.end(), b, b + 8);
  }
  return out;
}

TEST(WavCodecTest, DecodesEverySupportedSampleFormat) {
  struct Case {
    const char* what;
    uint16_t format, bits, channels;
    bool extensible;
    std::vector<uint8_t> payload;
    std::vector<int16_t> expected;
  };
  // Unsigned 8-bit samples are centred on 128 and scaled by 256, so 255 gives 127 * 256 = 32512.
  // Wider integers keep their high 16 bits: AA 34 12 is 0x1234AA and gives 0x1234. Floats are
  // clamped to -1..1, scaled by 32767 and rounded, so 0.25 gives 8191.75, then 8192, and -1 gives
  // -32767 rather than -32768.
  const Case cases[] = {
      {"8-bit unsigned", 1, 8, 1, false, {0, 128, 255}, {-32768, 0, 32512}},
      {"16-bit", 1, 16, 1, false, {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80}, {1, 32767, -32768}},
      {"24-bit keeps the top 16 bits", 1, 24, 1, false, {0xAA, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}},
      {"32-bit integer", 1, 32, 1, false, {0xFF, 0xFF, 0x00, 0x40, 0, 0, 0, 0xC0}, {0x4000, -16384}},
      {"32-bit float, clamped", 3, 32, 1, false, Floats({0.5f, -1.0f, 2.0f}), {16384, -32767, 32767}},
      {"64-bit float", 3, 64, 1, false, Doubles({-0.5, 0.25}), {-16384, 8192}},
      {"extensible 16-bit stereo", 1, 16, 2, true, {0x10, 0x00, 0xF0, 0xFF}, {16, -16}},
      {"extensible float", 3, 32, 1, true, Floats({0.25f}), {8192}},
  };
  for (const Case& c : cases) {
    WavBytes w;
    w.format = c.format;
    w.bits = c.bits;
    w.channels = c.channels;
    w.extensible = c.extensible;
    w.payload = c.payload;
    AudioClipPtr clip;
    std::string error;
    // An assertion, not an expectation, because the clip is dereferenced right after.
    ASSERT_TRUE(WavCodec::Decode(w.Build(), "t", clip, error)) << c.what << ": " << error;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_EQ(clip->frequency(), 8000) << c.what;
    EXPECT_EQ(clip->data(), c.expected) << c.what;
  }
}

// The LIST chunk claims 3 bytes but takes up 4. A decoder that skipped just 3 would look for the
// next tag one byte early and miss the format chunk.
TEST(WavCodecTest, SkipsUnknownChunksWithTheirPadding) {
  WavBytes w;
  w.junkBeforeFmt = true;
  w.payload = {0x02, 0x00};
  AudioClipPtr clip;
  std::string error;
  ASSERT_TRUE(WavCodec::Decode(w.Build(), "t", clip, error)) << error;
  EXPECT_EQ(clip->data(), std::vector<int16_t>{2});
}

TEST(WavCodecTest, AStreamedFileWithAPlaceholderLengthRunsToItsEnd) {
  for (uint32_t placeholder : {0x7FFFF000u, 0xFFFFFFFFu}) {
    WavBytes w;
    w.payload = {1, 0, 2, 0, 3, 0};
    auto b = w.Build();
    // The data length sits at byte 40: 12 for the RIFF header, 8 for the format chunk's header, 16
    // for its body and 4 for the data tag.
    std::memcpy(b.data() + 40, &placeholder, 4);
    AudioClipPtr clip;
    std::string error;
    ASSERT_TRUE(WavCodec::Decode(b, "t", clip, error)) << std::hex << placeholder << ": " << error;
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{1, 2, 3}));
  }
}

TEST(WavCodecTest, RefusesDamagedFilesWithAMessageThatSaysWhy) {
  // A valid file of two mono 16-bit frames. Most cases below damage one thing in it, so the
  // message can be tied to that damage.
  auto base = [] {
    WavBytes w;
    w.payload = {1, 0, 2, 0};
    return w;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "too short"});
  {
    auto b = base().Build();
    b[0] = 'X';
    cases.push_back({"not RIFF", b, "not a RIFF/WAVE"});
  }
  {
    auto b = base().Build();
    // 44 header bytes and 4 of payload make 48. Cutting 3 leaves one payload byte, hence the
    // numbers in the message.
    b.resize(b.size() - 3);
    cases.push_back({"cut short", b, "claims 4 bytes but only 1 remain"});
  }
  {
    WavBytes w = base();
    w.channels = 3;
    // Six bytes are one whole frame of three 16-bit channels, so the channel count is the sole
    // reason to refuse.
    w.payload = {0, 0, 0, 0, 0, 0};
    cases.push_back({"surround", w.Build(), "3 channels"});
  }
  {
    WavBytes w = base();
    w.format = 2;
    cases.push_back({"ADPCM", w.Build(), "not PCM or float"});
  }
  {
    WavBytes w = base();
    w.bits = 12;
    cases.push_back({"12-bit", w.Build(), "12-bit integer"});
  }
  {
    WavBytes w = base();
    // Mono 16-bit needs a block align of 2, so 4 contradicts the other fields.
    w.blockAlignOverride = 4;
    cases.push_back({"wrong block align", w.Build(), "block align 4"});
  }
  {
    WavBytes w = base();
    w.rate = 0;
    cases.push_back({"no rate", w.Build(), "sample rate 0"});
  }
  {
    WavBytes w = base();
    // Three bytes at 2 per frame leave one and a half frames.
    w.payload = {1, 0, 2};
    cases.push_back({"half a frame", w.Build(), "ends inside a frame"});
  }
  {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    cases.push_back({"no chunks", b, "no format chunk"});
  }
  {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0};
    cases.push_back({"data first", b, "before the format chunk"});
  }
  {
    auto b = base().Build();
    b.resize(36);  // format chunk only
    cases.push_back({"no data", b, "no data chunk"});
  }
  for (const Case& c : cases) {
    AudioClipPtr clip;
    std::string error;
    EXPECT_FALSE(WavCodec::Decode(c.bytes, "Sounds/x", clip, error)) << c.what;
    EXPECT_FALSE(clip) << c.what;
    // The message must also carry the name passed to Decode, so that a failure can be traced to
    // its clip.
    EXPECT_NE(error.find("Sounds/x: "), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(WavCodecTest, WritesFilesThatReadBackSampleForSample) {
  // Both ends of the 16-bit range are here, so scaling or clamping on the way out or back would
  // show. Six values in two channels make three frames.
  const std::vector<int16_t> data = {0, 1, -1, 32767, -32768, 1234};
  AudioClip clip("Sounds/a", 22050, 2, data);
  // The process id keeps test processes running side by side apart. The "sub" folder does not
  // exist yet, so WriteFile has to create it.
  const auto dir = std::filesystem::temp_directory_path() / ("wavcodec-" + std::to_string(::getpid()));
  const auto file = dir / "sub" / "a.wav";
  std::string error;
  ASSERT_TRUE(WavCodec::WriteFile(file, clip, error)) << error;
  // No partial file may stay beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
  AudioClipPtr back;
  ASSERT_TRUE(WavCodec::ReadFile(file, "Sounds/a", back, error)) << error;
  EXPECT_EQ(back->data(), data);
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->frequency(), 22050);
  EXPECT_EQ(back->samples(), 3);

  EXPECT_FALSE(WavCodec::ReadFile(dir / "missing.wav", "Sounds/m", back, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

TEST(AudioClipTest, FromFloatRefusesNaNAndOddFrameCounts) {
  AudioClipPtr clip;
  std::string error;
  EXPECT_FALSE(AudioClip::FromFloat("n", 44100, 1, {0.0f, std::nanf("")}, clip, error));
  EXPECT_NE(error.find("sample 1 is not a number"), std::string::npos) << error;
  // Three samples cannot be split into stereo frames.
  EXPECT_FALSE(AudioClip::FromFloat("s", 44100, 2, {0.0f, 0.1f, 0.2f}, clip, error));
  EXPECT_FALSE(AudioClip::FromFloat("c", 44100, 6, {}, clip, error));
  ASSERT_TRUE(AudioClip::FromFloat("ok", 44100, 1, {0.5f, -2.0f}, clip, error)) << error;
  EXPECT_EQ(clip->data(), (std::vector<int16_t>{16384, -32767}));
  // -32767 must read as a peak of 1 to within 1e-6, so the divisor is 32767; 32768 would give
  // about 0.99997.
  EXPECT_NEAR(clip->Peak(), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace engine
