#pragma once
#include <string>
#include <vector>

namespace engine {

// Graphics quality levels, switchable while running: 0 draws no shadows, 1 a 1024 shadow map,
// 2 a 2048 shadow map with softer filtering and 4x multisampling. Kept by the render module, so
// headless runs remember the level the game chose.
class QualitySettings {
 public:
  static constexpr int kLevels = 3;
  static constexpr int kDefaultLevel = 1;
  static const std::vector<std::string>& names();
  // The current level; the default with no render module.
  static int GetQualityLevel();
  // Clamped to 0..2. The window's buffers follow at the next frame (the "expensive changes").
  static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

  static bool ShadowsAt(int level) { return level >= 1; }
  static int ShadowMapSizeAt(int level) { return level >= 2 ? 2048 : 1024; }
  static int MsaaSamplesAt(int level) { return level >= 2 ? 4 : 0; }
  static int ShadowFilterTapsAt(int level) { return level >= 2 ? 9 : 4; }
};

}  // namespace engine
