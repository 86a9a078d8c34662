/*
 * Adds a decaying tail to a sound in place, one channel at a time. A quiet copy of each sample
 * feeds the combs in parallel, their sum runs through the all-passes in series, and the result is
 * mixed with the dry sample. The delay lines are built anew for each channel, so no state carries
 * over between channels or calls.
 */
#include "content/sound/Reverb.h"

#include <algorithm>
#include <vector>

namespace content {
namespace {

struct Comb {
  std::vector<float> line;
  size_t pos = 0;
  float store = 0;
  float Process(float x, float feedback, float damp) {
    const float y = line[pos];
    // A one-pole low-pass inside the feedback path: the larger damp is, the sooner highs fade
    // compared with lows.
    store = y * (1 - damp) + store * damp;
    line[pos] = x + store * feedback;
    // A compare, not a modulo: this runs a dozen times per sample.
    if (++pos == line.size()) pos = 0;
    return y;
  }
};

struct AllPass {
  std::vector<float> line;
  size_t pos = 0;
  float Process(float x) {
    const float b = line[pos];
    line[pos] = x + b * 0.5f;
    if (++pos == line.size()) pos = 0;
    return b - x;
  }
};

}  // namespace

void Reverb::Apply(SoundBuffer& buffer, const Settings& s) {
  static const int kComb[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kAllPass[] = {556, 441, 341, 225};
  const float scale = static_cast<float>(buffer.rate) / 44100.0f;
  // Growing comes first: the added frames read as zero, and the loop below fills them with what
  // the delay lines still hold.
  buffer.Resize(buffer.seconds() + s.tail);
  const float feedback = std::clamp(s.room, 0.0f, 0.98f);
  for (int c = 0; c < buffer.channels; ++c) {
    // The right channel's lines are a little longer: a wider room in stereo.
    const int spread = c == 0 ? 0 : 23;
    std::vector<Comb> combs;
    // Lengths are given for 44100 Hz: at 22050 Hz, 1116 becomes 558 + 1 = 559 samples. The extra
    // one keeps a line from being empty.
    for (int n : kComb) combs.push_back(Comb{std::vector<float>(static_cast<size_t>((n + spread) * scale) + 1, 0.0f)});
    std::vector<AllPass> passes;
    for (int n : kAllPass) passes.push_back(AllPass{std::vector<float>(static_cast<size_t>((n + spread) * scale) + 1, 0.0f)});
    for (int i = 0; i < buffer.frames(); ++i) {
      const float dry = buffer.at(i, c);
      const float in = dry * 0.015f;
      float out = 0.0f;
      for (auto& comb : combs) out += comb.Process(in, feedback, s.damp);
      for (auto& ap : passes) out = ap.Process(out);
      buffer.at(i, c) = dry * (1.0f - s.wet * 0.5f) + out * s.wet * 3.0f;
    }
  }
}

}  // namespace content
