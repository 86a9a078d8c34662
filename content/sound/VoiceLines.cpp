/*
 * Keeps a fixed table of shouts, looks them up by name and renders one to audio. Rendering tries
 * the external speech program first, falls back to the built-in voice when that fails, and passes
 * either result through the same shaping.
 */
#include "content/sound/VoiceLines.h"

#include "content/sound/EspeakVoice.h"
#include "content/sound/Synth.h"

namespace content {
namespace {

// Clean edges, a little more bite in the presence band, and full level: these are shouts.
void Shape(SoundBuffer& b) {
  b.Trim(0.01f, 0.02f);
  Synth::Filter(b, Biquad::Type::HighPass, 90.0f, 0.7f);
  Synth::Filter(b, Biquad::Type::Peak, 2500.0f, 1.0f, 4.0f);
  // Levelling before the saturation makes quiet and loud takes distort alike; the second pass is
  // needed because saturation and fades move the peak.
  b.NormalizePeak(-1.0f);
  Synth::SoftClip(b, 1.3f);
  b.FadeIn(0.005f);
  b.FadeOut(0.02f);
  b.NormalizePeak(-1.0f);
}

}  // namespace

// The table is built on the first call and never changes, so pointers from Find stay valid while
// the program runs.
const std::vector<VoiceLines::Line>& VoiceLines::All() {
  // Bystanders: a mix of voices. Gangsters: low and quick. Police: firm and steady.
  static const std::vector<Line> lines = {
      {"speak/Ei1", "Hey!", "en-us+m3", 160, 55, {130.0f, 1.0f, 1.0f, 901}},
      {"speak/Ei2", "Hey, help!", "en-us+f2", 165, 60, {220.0f, 1.0f, 1.17f, 902}},
      {"speak/Ei3", "Help me!", "en-us+m7", 170, 50, {115.0f, 1.0f, 1.0f, 903}},
      {"speak/Hey you", "Hey, you!", "en-us+m2", 175, 30, {95.0f, 1.1f, 0.95f, 911}},
      {"speak/Runaway", "Run away!", "en-us+m4", 185, 35, {100.0f, 1.15f, 0.95f, 912}},
      {"speak/Look out", "Look out!", "en-us+m2", 180, 32, {98.0f, 1.1f, 0.95f, 913}},
      {"speak/Hands up", "Hands up!", "en-us+m1", 160, 40, {110.0f, 0.95f, 1.0f, 921}},
      {"speak/Hold on write there", "Hold it right there!", "en-us+m1", 165, 38, {108.0f, 1.0f, 1.0f, 922}},
      {"speak/Freeze punk", "Freeze, punk!", "en-us+m6", 160, 42, {112.0f, 0.95f, 1.0f, 923}},
  };
  return lines;
}

const VoiceLines::Line* VoiceLines::Find(std::string_view name) {
  for (const Line& l : All())
    if (l.name == name) return &l;
  return nullptr;
}

SoundBuffer VoiceLines::Render(const Line& line, const std::string& espeakProgram, bool& spoken, std::string& why) {
  SoundBuffer out;
  why.clear();
  spoken = EspeakVoice::Speak(espeakProgram, {line.voice, line.speed, line.pitch, line.text}, out, why);
  // Whatever a failed attempt left in out is replaced here.
  if (!spoken) out = FormantVoice::Speak(line.text, line.fallback);
  Shape(out);
  return out;
}

}  // namespace content
