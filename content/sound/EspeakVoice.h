#pragma once
#include <string>

#include "content/sound/SoundBuffer.h"

namespace content {

// Speaks a line with the espeak-ng program. It is started directly (no shell) with a fixed
// argument list; the text comes only from the game's own voice table.
class EspeakVoice {
 public:
  struct Request {
    std::string voice = "en-us";  // espeak-ng voice, e.g. "en-us+m3"
    int speed = 170;              // words per minute
    int pitch = 50;               // 0…99
    std::string text;
  };
  static constexpr int kTimeoutMs = 10000;

  // False with a message when the program is missing, fails, hangs or writes no sound.
  static bool Speak(const std::string& program, const Request& request, SoundBuffer& out, std::string& error);
};

}  // namespace content
