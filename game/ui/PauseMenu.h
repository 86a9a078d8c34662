#pragma once

namespace engine {
class SceneObject;
}

namespace game {

class UImanage;

// The pause panel and its three pages (upgrade, settings, quest list): the game and its sounds
// stand still (time scale 0, the listener's pause) while any of them is open, and only one page is open at a time. Opening and
// closing save the progress.
class PauseMenu {
 public:
  enum class Page { Upgrade, Settings, Quest };

  static engine::SceneObject* PageObject(UImanage& ui, Page page);
  // A page's button: back to the plain pause panel when the page is open already (false);
  // otherwise the game stops and only that page shows (true).
  static bool TogglePage(UImanage& ui, Page page);
  // The plain pause panel; nothing while the host hides combat.
  static void PauseGame(UImanage& ui);
  // Resume.
  static void CLosePanle(UImanage& ui);
  // The game running with its sounds, as at start-up.
  static void Run();
  // The legend slides in to (0, 0) and out to (338, 0).
  static void Legend(UImanage& ui, bool show);
};

}  // namespace game
