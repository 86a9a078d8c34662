#pragma once

namespace engine {
class AudioModule;
class AudioMixer;
}  // namespace engine

namespace content {

// The game's mixer: groups "music" and "sound" under the master, with their levels (and the
// master's) exposed in dB as "music", "sound" and "main" for the settings sliders.
class GameMixer {
 public:
  static constexpr const char* kName = "GameMixer";
  // Made on first call; later calls return the same mixer.
  static engine::AudioMixer* Build(engine::AudioModule& audio);
};

}  // namespace content
