#pragma once
#include <functional>
#include <string>

#include "engine/input/KeyCode.h"

struct SDL_Window;

namespace engine {

class InputModule;

// The desktop (and, later, phone) window: SDL video, a GL 3.3 core context (GL ES 3.0 where that is
// all there is), and the translation of SDL's keyboard, mouse and finger events into the input
// module's queue. Only a windowed run creates one; nothing here runs headless.
class Window {
 public:
  struct Options {
    std::string title = "Citybreak";
    int width = 1280;  // landscape
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    // Ask for GL ES 3.0 first, as a phone has it (the desktop can check the ES path this way).
    bool preferGles = false;
  };

  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Whether a display can be reached at all; false with the reason when there is no X server or
  // Wayland compositor (checked before SDL is asked, so no video driver is loaded in vain).
  static bool DisplayAvailable(std::string& reason);

  bool Open(const Options& options, std::string& error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }
  bool isGles() const { return gles_; }

  // From now on every input phase pumps SDL's events into this module. Close the window before the
  // module goes.
  void ConnectInput(InputModule& input);
  // A key the window's owner wants first (the console): return true to keep it from the game.
  std::function<bool(KeyCode key, bool down)> keyFilter;
  // Typed text goes here instead of the game while set (the console's line editor).
  std::function<void(const std::string& utf8)> textSink;
  // The window was closed.
  std::function<void()> onQuit;

  void PumpEvents();
  void SwapBuffers();
  void ToggleFullscreen();
  void SetTextInput(bool on);
  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }

 private:
  void UpdateSize();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool fullscreen_ = false;
  int drawableW_ = 0, drawableH_ = 0;
  int windowW_ = 0, windowH_ = 0;
  InputModule* input_ = nullptr;
};

}  // namespace engine
