#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Decoded sound: 16-bit samples, one or two channels interleaved. Clips are immutable once made,
// so one clip is shared by every source that plays it.
class AudioClip {
 public:
  static constexpr int kMaxChannels = 2;

  // Asserts on a channel count other than 1 or 2, a rate of 0 or a sample count that is not a
  // whole number of frames: the decoders and the synthesiser check those before they get here.
  AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> data);

  // The asset path it was loaded under ("Sounds/foot/boot1").
  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Frames (one sample per channel each).
  int samples() const { return static_cast<int>(data_.size() / static_cast<size_t>(channels_)); }
  // Seconds at pitch 1.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
  const std::vector<int16_t>& data() const { return data_; }

  // Largest absolute sample, 0…1.
  float Peak() const;

  // A clip from float samples in −1…1 (clamped); false with a message for NaN or infinity.
  static bool FromFloat(std::string name, int frequency, int channels, const std::vector<float>& samples,
                        AudioClipPtr& out, std::string& error);

  // The clip at an asset path through the current engine's audio module; empty when the path is
  // unknown or there is no audio module.
  static AudioClipPtr Load(std::string_view path);

 private:
  std::string name_;
  int frequency_;
  int channels_;
  std::vector<int16_t> data_;
};

}  // namespace engine
