/*
 * Checks the arithmetic that places a sound in space: distance rolloff, panning direction and
 * Doppler pitch. Compute takes a listener and an emitter as plain values and returns all three
 * results, so no engine or audio device is needed. Directions are in the listener's frame, with x
 * to the right and z ahead. The later tests start from the same linear emitter and vary it.
 */
#include "engine/audio/AudioSpatializer.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

using Sp = AudioSpatializer;

TEST(AudioSpatializerTest, RolloffCurves) {
  struct Case {
    AudioRolloffMode mode;
    float d, min, max, gain;
  };
  const auto lin = AudioRolloffMode::Linear;
  const auto log = AudioRolloffMode::Logarithmic;
  // Linear at 25.5 gives (50 - 25.5) / 49 = 0.5. A maximum below the minimum turns into a step at
  // the minimum: 3 is full, 6 silent. Logarithmic is min / d, so 4 gives 0.25; beyond the maximum
  // it stays at 1/500 = 0.002, and a minimum of 0 counts as 0.01.
  const Case cases[] = {
      {lin, 0.0f, 1.0f, 50.0f, 1.0f},   {lin, 1.0f, 1.0f, 50.0f, 1.0f},  {lin, 25.5f, 1.0f, 50.0f, 0.5f},
      {lin, 50.0f, 1.0f, 50.0f, 0.0f},  {lin, 80.0f, 1.0f, 50.0f, 0.0f}, {lin, 3.0f, 5.0f, 2.0f, 1.0f},
      {lin, 6.0f, 5.0f, 2.0f, 0.0f},    {log, 0.5f, 1.0f, 500.0f, 1.0f}, {log, 4.0f, 1.0f, 500.0f, 0.25f},
      {log, 900.0f, 1.0f, 500.0f, 0.002f}, {log, 1.0f, 0.0f, 10.0f, 0.01f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Sp::RolloffGain(c.mode, c.d, c.min, c.max), c.gain, 1e-5f)
        << (c.mode == lin ? "linear" : "log") << " d=" << c.d << " min=" << c.min << " max=" << c.max;
}

Sp::Emitter Positional(glm::vec3 at) {
  Sp::Emitter e;
  e.position = at;
  e.spatialBlend = 1.0f;
  e.rolloffMode = AudioRolloffMode::Linear;
  e.minDistance = 1.0f;
  e.maxDistance = 21.0f;
  return e;
}

TEST(AudioSpatializerTest, SpatialBlendMixesFlatAndPositional) {
  Sp::Listener l;
  Sp::Emitter e = Positional({11.0f, 0.0f, 0.0f});  // halfway: positional gain 0.5
  struct Case {
    float blend, gain, x;
  };
  // Blend 0.5 gives the gain halfway between 1 and 0.5, and a direction halfway between ahead
  // (0,0,1) and right (1,0,0), brought back to length 1: x = 0.5 / 0.7071 = 0.7071.
  const Case cases[] = {{0.0f, 1.0f, 0.0f}, {0.5f, 0.75f, 0.7071f}, {1.0f, 0.5f, 1.0f}};
  for (const Case& c : cases) {
    e.spatialBlend = c.blend;
    const auto r = Sp::Compute(l, e);
    EXPECT_NEAR(r.gain, c.gain, 1e-5f) << c.blend;
    EXPECT_NEAR(r.direction.x, c.x, 1e-3f) << c.blend;
    EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
  }
}

TEST(AudioSpatializerTest, SpreadNarrowsPanningAndNeverSwapsSides) {
  Sp::Listener l;
  Sp::Emitter e = Positional({5.0f, 0.0f, 0.0f});
  float last = 2.0f;
  for (float spread : {0.0f, 90.0f, 180.0f, 270.0f, 360.0f}) {
    e.spread = spread;
    const float x = Sp::Compute(l, e).direction.x;
    EXPECT_GE(x, 0.0f) << "spread " << spread << " put a source on the right to the left";
    EXPECT_LE(x, last) << spread;
    last = x;
  }
  e.spread = 0.0f;
  EXPECT_NEAR(Sp::Compute(l, e).direction.x, 1.0f, 1e-5f);
  e.spread = 360.0f;
  EXPECT_NEAR(Sp::Compute(l, e).direction.x, 0.0f, 1e-5f) << "360 pans like 180: not at all";
}

TEST(AudioSpatializerTest, DirectionIsInTheListenersFrame) {
  Sp::Listener l;
  l.position = {10.0f, 0.0f, 0.0f};
  l.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // facing +X
  const auto ahead = Sp::Compute(l, Positional({20.0f, 0.0f, 0.0f}));
  EXPECT_NEAR(ahead.direction.z, 1.0f, 1e-5f);
  const auto right = Sp::Compute(l, Positional({10.0f, 0.0f, -5.0f}));  // world −Z is the listener's right
  EXPECT_NEAR(right.direction.x, 1.0f, 1e-5f);
  // At distance zero there is no direction to normalise, so the result falls back to straight
  // ahead.
  const auto onTop = Sp::Compute(l, Positional(l.position));
  EXPECT_EQ(onTop.direction, glm::vec3(0, 0, 1));
  EXPECT_EQ(onTop.gain, 1.0f);
}

TEST(AudioSpatializerTest, DopplerFollowsTheLineBetweenSourceAndListener) {
  struct Case {
    const char* what;
    glm::vec3 sourceVel, listenerVel;
    float level, pitch;
  };
  const float c = Sp::kSpeedOfSound;
  // The pitch is (c + listener speed towards the source) / (c - source speed towards the
  // listener), the source speed multiplied by the level. 34.3 is a tenth of 343 m/s: approaching
  // gives 1 / 0.9 = 1.11 and level 2 gives 1 / 0.8 = 1.25. At 1000 the divisor would be negative,
  // so the pitch is held at 2.
  const Case cases[] = {
      {"still", {0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f},
      {"source approaching", {0, 0, -34.3f}, {0, 0, 0}, 1.0f, c / (c - 34.3f)},
      {"source receding", {0, 0, 34.3f}, {0, 0, 0}, 1.0f, c / (c + 34.3f)},
      {"listener approaching", {0, 0, 0}, {0, 0, 34.3f}, 1.0f, (c + 34.3f) / c},
      {"crossing sideways", {30, 0, 0}, {0, 0, 0}, 1.0f, 1.0f},
      {"level 0", {0, 0, -34.3f}, {0, 0, 0}, 0.0f, 1.0f},
      {"level 2", {0, 0, -34.3f}, {0, 0, 0}, 2.0f, c / (c - 68.6f)},
      {"capped", {0, 0, -1000.0f}, {0, 0, 0}, 1.0f, 2.0f},
  };
  for (const Case& k : cases) {
    Sp::Listener l;
    l.velocity = k.listenerVel;
    Sp::Emitter e = Positional({0, 0, 10});
    e.velocity = k.sourceVel;
    e.dopplerLevel = k.level;
    EXPECT_NEAR(Sp::Compute(l, e).dopplerPitch, k.pitch, 1e-4f) << k.what;
  }
  Sp::Listener l;
  Sp::Emitter flat = Positional({0, 0, 10});
  flat.velocity = {0, 0, -34.3f};
  flat.spatialBlend = 0.0f;
  EXPECT_EQ(Sp::Compute(l, flat).dopplerPitch, 1.0f) << "a flat sound has no Doppler";
}

}  // namespace
}  // namespace engine
