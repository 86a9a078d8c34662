#include "engine/audio/AudioSpatializer.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioSpatializer::RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
  minDistance = std::max(minDistance, 0.0f);
  if (mode == AudioRolloffMode::Linear) {
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
  }
  // An inverse curve needs a positive reference distance.
  const float ref = std::max(minDistance, 0.01f);
  const float d = std::clamp(distance, ref, std::max(ref, maxDistance));
  return ref / d;
}

AudioSpatializer::Result AudioSpatializer::Compute(const Listener& listener, const Emitter& emitter) {
  Result r;
  const float blend = std::clamp(emitter.spatialBlend, 0.0f, 1.0f);
  if (blend <= 0.0f) return r;

  const glm::vec3 toSource = emitter.position - listener.position;
  const float distance = glm::length(toSource);
  const float rolloff = RolloffGain(emitter.rolloffMode, distance, emitter.minDistance, emitter.maxDistance);
  r.gain = 1.0f + (rolloff - 1.0f) * blend;

  // Spread and blend both pull the sound towards the middle.
  const float spread = std::clamp(emitter.spread, 0.0f, kMaxSpread);
  const float pan = blend * (1.0f - spread / kMaxSpread);
  const glm::vec3 ahead(0.0f, 0.0f, 1.0f);
  if (distance > 1e-5f && pan > 0.0f) {
    const glm::vec3 local = glm::inverse(listener.rotation) * (toSource / distance);
    const glm::vec3 d = local * pan + ahead * (1.0f - pan);
    const float len = glm::length(d);
    r.direction = len > 1e-5f ? d / len : ahead;
  }

  // Physical Doppler along the line between the two; speeds are capped at half the speed of sound
  // so a teleport or a wild velocity cannot drive the pitch to zero or infinity.
  const float level = std::max(emitter.dopplerLevel, 0.0f) * blend;
  if (level > 0.0f && distance > 1e-5f) {
    const glm::vec3 sourceToListener = -toSource / distance;
    const float cap = 0.5f * kSpeedOfSound;
    const float vl = std::clamp(glm::dot(listener.velocity, sourceToListener) * level, -cap, cap);
    const float vs = std::clamp(glm::dot(emitter.velocity, sourceToListener) * level, -cap, cap);
    r.dopplerPitch = (kSpeedOfSound - vl) / (kSpeedOfSound - vs);
  }
  return r;
}

}  // namespace engine
