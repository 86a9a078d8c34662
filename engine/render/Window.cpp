/*
 * Opens an SDL window with a GL context and turns SDL events into input for the engine. Open tries
 * desktop GL and GL ES in the preferred order; ConnectInput then makes the input module pull
 * events through PumpEvents. UpdateSize keeps the window and drawable sizes current and passes the
 * drawable size on to the input. Close undoes all of it, and whatever uses the GL context has to
 * be released before then.
 */
#include "engine/render/Window.h"

#include <cstdlib>

#include <SDL.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/input/SdlPointer.h"

namespace engine {

namespace {

// The three range tests need letters, digits and function keys to be consecutive in both SDL and
// KeyCode: SDLK_c is two past SDLK_a and so gives KeyCode::A + 2. Keys without a match give None,
// which PumpEvents drops.
KeyCode FromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    // Both Enter keys arrive as one key, so game code cannot tell them apart.
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back key
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    default: return KeyCode::None;
  }
}

// GL drivers are loaded behind our back and unloaded again when video shuts down; the few bytes
// they never free then show up in leak reports with no name to recognise them by. Keeping every
// library that is loaded now for the rest of the process keeps those reports readable.
void PinLoadedLibraries() {
#if defined(__linux__) && !defined(__ANDROID__)
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void*) {
        // RTLD_NOLOAD loads nothing new and only finds what is already there; RTLD_NODELETE then
        // keeps it mapped. The main program has an empty name and is skipped. The handle is left
        // open on purpose of pinning, and returning 0 goes on to the next library.
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace

// Read only by LeakSanitizer builds: what the window's system libraries (display connection, GL
// driver, desktop bus) keep until exit is theirs, not ours, whether or not LSAN_OPTIONS names a
// suppression file.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  // One pattern per line; LeakSanitizer drops a leak when a pattern matches a module, function or
  // source file in its stack.
  return "leak:libdbus\nleak:libX11\nleak:libxcb\nleak:libGLX_mesa\nleak:libGL.so\nleak:libEGL\nleak:swrast_dri\n"
         "leak:libgallium\nleak:libLLVM\nleak:libSDL2\n";
}

Window::~Window() { Close(); }

// Tests by really starting SDL video and stopping it again. SDL counts these starts, so a window
// that is already open keeps its video.
bool Window::DisplayAvailable(std::string& reason) {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // These two drivers draw without a display server, so missing display variables must not rule
  // them out.
  bool offscreen = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
  if (!offscreen && (!x || !*x) && (!wl || !*wl)) {
    reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = std::string("no display: ") + SDL_GetError();
    return false;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

// Starts from a closed state, so it can be called again on an open window. On failure window_ and
// context_ are null, SDL video is released again and error holds the reason.
bool Window::Open(const Options& o, std::string& error) {
  Close();
  // We turn the mouse into a finger ourselves in touch mode (so scripts behave the same); SDL's
  // own doubling of touches into mouse events would count every tap twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // By default SDL asks an X11 window manager to stop compositing for its windows; "0" leaves the
  // compositor running.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                 (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  struct Attempt {
    int profile, major, minor;
    bool gles;
  };
  const Attempt core{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true};
  // The second entry is the fallback: with preferGles set, ES 3.0 is tried first and GL 3.3 core
  // after it.
  const Attempt attempts[] = {o.preferGles ? es : core, o.preferGles ? core : es};
  std::string last;
  for (const Attempt& a : attempts) {
    // SDL picks the window's pixel format from these attributes, so they must be set before the
    // window is created, and the reset clears what the previous attempt asked for.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // we draw into our own targets
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
      last = SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      gles_ = a.gles;
      break;
    }
    // The message is copied before SDL_DestroyWindow, since further SDL calls may replace it. The
    // window goes too, because the next attempt needs one made with its own attributes.
    last = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  // A window survives the loop only together with its context, so this one test covers both kinds
  // of failure.
  if (!window_) {
    error = "cannot create a GL 3.3 or GL ES 3.0 window: " + last;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // Has to wait until the context exists, as the driver's libraries are loaded by then.
  PinLoadedLibraries();
  SDL_GL_SetSwapInterval(0);  // the app paces frames itself (and --uncapped does not)
  fullscreen_ = o.fullscreen;
  // SDL may start with text input on; it stays off until SetTextInput asks for it.
  SDL_StopTextInput();
  UpdateSize();
  return true;
}

// The event source captures this window, so it is cut before anything is destroyed. The context
// goes before its window. SDL is released only if a window was open, which matches the start in
// Open and makes a second Close harmless.
void Window::Close() {
  if (input_) input_->SetEventSource(nullptr);
  input_ = nullptr;
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

// Close drops this connection, so it must be made again after reopening. The input module must
// outlive it, as Close still calls into it.
void Window::ConnectInput(InputModule& input) {
  input_ = &input;
  input.SetEventSource([this] { PumpEvents(); });
  UpdateSize();
}

void Window::UpdateSize() {
  if (!window_) return;
  // Drawable pixels are what GL renders to, while window units are what SDL reports the mouse in.
  // On a high-density screen an 800x600 window may have 1600x1200 pixels.
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  if (input_) {
    // Input works in drawable pixels, so its positions match the rendered picture.
    input_->SetScreenSize(drawableW_, drawableH_);
    input_->fullScreen = fullscreen_;
  }
}

void Window::ToggleFullscreen() {
  if (!window_) return;
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // Refreshes the sizes and the input's fullScreen flag at once, without waiting for a resize
  // event.
  UpdateSize();
}

void Window::SetTextInput(bool on) {
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
}

void Window::SwapBuffers() {
  if (window_) SDL_GL_SwapWindow(window_);
}

// Empties SDL's queue in one go and passes events on in the order they came. Without a connected
// input, quit, resize and the key and text hooks still work.
void Window::PumpEvents() {
  if (!window_) return;
  // Window pixels to drawable pixels (they differ on high-density screens), y flipped upwards.
  float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.0f;
  // With the sizes 800x600 and 1600x1200 both factors are 2, so a mouse step of (3, 4) is queued
  // as (6, -8). A zero window size gives 1 instead of a division by zero.
  float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1.0f;
  const glm::ivec2 windowSize(windowW_, windowH_), drawableSize(drawableW_, drawableH_);
  auto toScreen = [&](int x, int y) {
    return SdlPointer::MouseToScreen(static_cast<float>(x), static_cast<float>(y), windowSize, drawableSize);
  };
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        if (onQuit) onQuit();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSize();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = ev.type == SDL_KEYDOWN;
        // Holding a key makes SDL repeat the press; only the first is passed on.
        if (down && ev.key.repeat) break;
        KeyCode k = FromSdl(ev.key.keysym.sym);
        if (k == KeyCode::None) break;
        // Runs before the filter, so F11 works even when the filter takes the key, and the press
        // still travels on as a normal key.
        if (k == KeyCode::F11 && down) ToggleFullscreen();
        // A filter that returns true keeps the event for itself. It sees releases as well as
        // presses.
        if (keyFilter && keyFilter(k, down)) break;
        if (input_) input_->QueueKey(k, down);
        break;
      }
      case SDL_TEXTINPUT:
        // A sink takes the text instead of the input module, never both.
        if (textSink) textSink(ev.text.text);
        else if (input_) input_->QueueText(ev.text.text);
        break;
      case SDL_MOUSEMOTION:
        // Backs up the hints set in Open: mouse events made from touches are dropped, as the
        // finger events below already carry them.
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        if (input_)
          input_->QueueMousePosition(toScreen(ev.motion.x, ev.motion.y),
                                     glm::vec2(static_cast<float>(ev.motion.xrel) * sx, -static_cast<float>(ev.motion.yrel) * sy));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID || !input_) break;
        // The engine counts left 0, right 1 and middle 2, unlike SDL, where the middle comes
        // second. Other buttons become -1 and are ignored.
        int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1
              : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b >= 0) input_->QueueMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (input_) {
          // Keeps fractions of a notch from smooth wheels and touchpads. With flipped scrolling
          // SDL reports the opposite sign, so -0.5 is turned back into 0.5.
          float notches = ev.wheel.preciseY;
          if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
          input_->QueueMouseWheel(notches);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Fingers get the same two sizes as the mouse, so both end up in the same screen
        // coordinates.
        if (input_) SdlPointer::QueueFinger(*input_, ev, windowSize, drawableSize);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace engine
