#pragma once
#include <string>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// The two scenes before play: "Init" (the health notice over a blank screen, plus the host bridge
// and the advertisement timer that live for the whole run) and "GameScene" (the title screen with
// the start and quit buttons and the loading bar).
class BootScenes {
 public:
  static constexpr const char* kInit = "Init";
  static constexpr const char* kTitle = "GameScene";
  // The notice text, shown in full on the start-up panel.
  static const std::string& NoticeText();

  static void Register(engine::Engine& e);
  static void BuildInit(engine::Scene& s);
  static void BuildTitle(engine::Scene& s);
};

}  // namespace content
