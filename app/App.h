#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"

namespace engine {
class Engine;
class ScriptPlayer;
}  // namespace engine

namespace app {

class InputRecorder;
class Replay;

// The citybreak program: sets up the engine and the game from the options and runs frames.
class App {
 public:
  explicit App(AppOptions options);
  ~App();
  // The process exit code: 0, or 2 for bad input (after one message on stderr).
  int Run();

  // Adds the subsystems and registers every scene and template; tests call it too.
  static void SetUpEngine(engine::Engine& e);

 private:
  int RunGame();  // headless or windowed
  int Fail(const std::string& message);

  AppOptions options_;
  std::unique_ptr<engine::Engine> engine_;
  engine::ScriptPlayer* script_ = nullptr;
  std::filesystem::path replaySave_;  // the save folder of a replay, removed at exit
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<Replay> replay_;
};

}  // namespace app
