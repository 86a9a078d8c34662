#pragma once
#include <cstdint>

namespace engine {

// The engine's clocks. Scaled values stop when the time scale is 0; unscaled ones go on.
struct GameTime {
  float deltaTime = 0.0f;          // scaled, capped at maximumDeltaTime
  float unscaledDeltaTime = 0.0f;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double realtimeSinceStartup = 0.0;  // with a fixed frame time: the sum of unscaled frame times
  double fixedTime = 0.0;
  double fixedAccumulator = 0.0;
  uint64_t frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedStep = false;
};

// Static access to the current engine's clocks, as game code reads them everywhere.
class Time {
 public:
  // Inside a physics step this is the fixed step, as the physics hooks expect.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static uint64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static GameTime& Get();
};

}  // namespace engine
