#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace engine {
class Engine;
class Window;
}  // namespace engine

namespace app {

// The windowed side of a run: the SDL window and GL renderer, F11, the backquote console drawn
// over the game, frame pacing and the --screenshot at exit. A headless run never makes one.
class WindowedHost {
 public:
  explicit WindowedHost(const AppOptions& options);
  ~WindowedHost();

  // False with the one-line reason when no display can be reached.
  static bool DisplayAvailable(std::string& reason);

  // Opens the window and hands drawing and input to it; false with a message.
  bool Start(engine::Engine& engine, std::string& error);
  // After every frame: waits for the next frame's time at the target frame rate (60 when the game
  // sets none) unless --uncapped.
  void Pace();
  // At the end of the run: writes --screenshot FILE of the last frame; false with a message.
  bool Finish(std::string& error);

  // The window's key filter: true when the keyboard console takes the key from the game (only
  // with --dev, while the console is open, or the backquote that opens it).
  bool OnKey(int key, bool down);
  bool consoleOpen() const { return consoleOpen_; }

 private:
  void OnText(const std::string& utf8);
  void SetConsoleOpen(bool open);

  AppOptions options_;
  engine::Engine* engine_ = nullptr;
  std::unique_ptr<engine::Window> window_;
  int overlayId_ = 0;
  bool consoleOpen_ = false;
  std::string line_;
  int recall_ = 0;  // how far back the up key has walked through typed commands
  int scroll_ = 0;  // lines scrolled back from the newest
  struct ShownLine {
    std::string text;
    bool command = false;
  };
  std::vector<ShownLine> shown_;  // the overlay's lines, rebuilt in place each frame it shows
  std::chrono::steady_clock::time_point nextFrame_;
  bool pacing_ = false;
};

}  // namespace app
