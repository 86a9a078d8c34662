#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "content/sound/FormantVoice.h"
#include "content/sound/SoundBuffer.h"

namespace content {

// The shouts of the street: bystanders calling for help, gangsters, police.
class VoiceLines {
 public:
  struct Line {
    std::string name;   // sound name below "Sounds/"
    std::string text;   // what is said
    std::string voice;  // espeak-ng voice
    int speed;
    int pitch;
    FormantVoice::Params fallback;
  };
  static const std::vector<Line>& All();
  static const Line* Find(std::string_view name);

  // Spoken by espeak-ng when it runs (`spoken` true, `why` empty), else by the formant voice
  // (`why` says what went wrong with espeak-ng).
  static SoundBuffer Render(const Line& line, const std::string& espeakProgram, bool& spoken, std::string& why);
};

}  // namespace content
