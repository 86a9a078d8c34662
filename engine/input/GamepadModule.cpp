/*
 * Reads one controller through SDL and turns its state into change events for the input module.
 * The constructor hooks Poll into the input module's event sources; Poll finds or drops the pad,
 * compares its state with the last one seen and queues the differences. The input module must
 * outlive this one, because the destructor still calls it.
 */
#include "engine/input/GamepadModule.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/InputModule.h"

namespace engine {

namespace {

// Both tables are indexed by the engine's own enum values, so their order must follow GamepadAxis
// and GamepadButton.
constexpr SDL_GameControllerAxis kSdlAxes[] = {SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,
                                               SDL_CONTROLLER_AXIS_RIGHTX,      SDL_CONTROLLER_AXIS_RIGHTY,
                                               SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
constexpr SDL_GameControllerButton kSdlButtons[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,           SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,   SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

}  // namespace

GamepadModule::GamepadModule(InputModule& input) : input_(input) {
  // A pad keeps playing while another window has the focus (and with no window at all).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    error_ = std::string("no game controllers: ") + SDL_GetError();
    Log::Warning(error_);
    return;
  }
  started_ = true;
  // Read by polling: no controller events pile up in a queue nobody empties.
  SDL_GameControllerEventState(SDL_IGNORE);
  SDL_JoystickEventState(SDL_IGNORE);
  source_ = input_.AddEventSource([this] { Poll(); });
}

GamepadModule::~GamepadModule() {
  // The source's callback holds this, so it has to go first. The pad is closed next, while SDL's
  // subsystem is still running.
  if (source_) input_.RemoveEventSource(source_);
  Close();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadModule::Close() {
  if (!pad_) return;
  SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
  pad_ = nullptr;
  name_.clear();
  // The remembered state goes back to rest, so the next pad's first poll queues whatever is
  // already pushed or held on it.
  axes_.fill(0.0f);
  buttons_.fill(false);
  input_.SetGamepadConnected(false);
}

void GamepadModule::Poll() {
  if (!started_) return;
  SDL_GameControllerUpdate();
  auto* pad = static_cast<SDL_GameController*>(pad_);
  if (pad && !SDL_GameControllerGetAttached(pad)) {
    Log::Info("gamepad unplugged: " + name_);
    Close();
    pad = nullptr;
  }
  if (!pad) {
    for (int i = 0, n = SDL_NumJoysticks(); i < n && !pad; ++i) {
      if (!SDL_IsGameController(i)) continue;
      // Opening can fail and give null; the loop then goes on to the next joystick.
      pad = SDL_GameControllerOpen(i);
    }
    if (!pad) return;
    pad_ = pad;
    const char* n = SDL_GameControllerName(pad);
    name_ = n ? n : "gamepad";
    Log::Info("gamepad plugged in: " + name_);
    input_.SetGamepadConnected(true);
  }
  for (size_t i = 0; i < axes_.size(); ++i) {
    const float raw = static_cast<float>(SDL_GameControllerGetAxis(pad, kSdlAxes[i]));
    // SDL's range is uneven, -32768 to 32767, so each side has its own divisor and both ends reach
    // exactly -1 and 1.
    float v = raw >= 0.0f ? raw / 32767.0f : raw / 32768.0f;
    // SDL's stick y grows downwards; ours grows upwards, as on the screen.
    if (kSdlAxes[i] == SDL_CONTROLLER_AXIS_LEFTY || kSdlAxes[i] == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
    // A resting pad queues nothing. Without this test each poll would add an event for every axis.
    if (v != axes_[i]) {
      axes_[i] = v;
      input_.QueueGamepadAxis(static_cast<GamepadAxis>(i), v);
    }
  }
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const bool held = SDL_GameControllerGetButton(pad, kSdlButtons[i]) != 0;
    if (held != buttons_[i]) {
      buttons_[i] = held;
      input_.QueueGamepadButton(static_cast<GamepadButton>(i), held);
    }
  }
}

}  // namespace engine
