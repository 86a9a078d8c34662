#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

enum class AudioRolloffMode {
  Logarithmic,  // minDistance / distance, held at its value from maxDistance on
  Linear,       // 1 up to minDistance, down to 0 at maxDistance
};

// The pure part of 3D sound: how loud, from where and at which Doppler shift a source is heard.
class AudioSpatializer {
 public:
  static constexpr float kSpeedOfSound = 343.0f;
  // Spread above this pans no more (a wider value would swap left and right).
  static constexpr float kMaxSpread = 180.0f;

  struct Listener {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
  };
  struct Emitter {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float spatialBlend = 0.0f;  // 0 flat, 1 fully positional
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float spread = 0.0f;  // degrees
    float dopplerLevel = 1.0f;
  };
  struct Result {
    float gain = 1.0f;                      // distance attenuation after the spatial blend
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // listener frame, unit length
    float dopplerPitch = 1.0f;
  };

  static float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);
  static Result Compute(const Listener& listener, const Emitter& emitter);
};

}  // namespace engine
