// sound_bank_export [--no-espeak] DIR [NAME...]: writes the bank's sounds (all, or the named
// ones) to DIR/<name>.wav, one line per sound with its length and peak. --no-espeak renders the
// voices with the built-in formant voice, to hear what a machine without espeak-ng plays.
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/sound/SoundBank.h"
#include "engine/audio/WavCodec.h"

int main(int argc, char** argv) {
  int first = 1;
  content::SoundBank::Options options;
  if (argc > 1 && std::string(argv[1]) == "--no-espeak") {
    options.espeakProgram.clear();
    ++first;
  }
  if (argc <= first) {
    std::fprintf(stderr, "usage: sound_bank_export [--no-espeak] DIR [NAME...]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[first];
  content::SoundBank bank(options);
  int failed = 0;
  auto one = [&](const std::string& name) {
    engine::AudioClipPtr clip = bank.Load(content::SoundBank::kPrefix + name);
    std::string error;
    if (!clip) {
      std::fprintf(stderr, "%s: not in the bank or failed to render\n", name.c_str());
      ++failed;
      return;
    }
    std::filesystem::path file = dir / name;
    file += ".wav";
    if (!engine::WavCodec::WriteFile(file, *clip, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failed;
      return;
    }
    std::printf("%-32s %6.2f s  %d Hz  %d ch  peak %.3f\n", name.c_str(), clip->length(), clip->frequency(),
                clip->channels(), clip->Peak());
  };
  if (argc == first + 1)
    for (const auto& e : content::SoundBank::Entries()) one(e.name);
  for (int i = first + 1; i < argc; ++i) one(argv[i]);
  std::printf("voices: %d spoken by espeak-ng, %d synthesised\n", bank.spokenLines(), bank.synthesisedLines());
  return failed == 0 ? 0 : 1;
}
