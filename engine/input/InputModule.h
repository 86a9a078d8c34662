#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/EngineModule.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScreenInsets.h"
#include "engine/input/Touch.h"

namespace engine {

class Engine;

// Keys, axes, mouse and touches of the current frame. Whatever feeds it (the window's SDL events,
// a script, a test) queues events; the input phase applies them in order. Every edge (a key or
// button going down or up, a finger beginning or ending) is visible for exactly one frame: a second
// edge on the same key or finger within one frame waits for the next frame, so a tap shorter than
// a frame is never lost.
// Registers the script events "key", "mouse", "finger" and "screen", the console command
// "safearea" and the dump section "screen"; add it after the ScriptPlayer.
class InputModule : public EngineModule {
 public:
  // Where a finger comes from; device fingers get the lowest free finger id.
  enum class FingerSource { Device, Script, Mouse };

  struct AxisSettings {
    float sensitivity = 3.0f;  // units per second towards a pressed direction
    float gravity = 3.0f;      // units per second back to 0
    float deadZone = 0.001f;
    float pointerScale = 0.1f;  // "Mouse X"/"Mouse Y" per pixel
    float wheelScale = 0.1f;    // "Mouse ScrollWheel" per notch
  };

  explicit InputModule(Engine& engine);
  ~InputModule() override;
  InputModule(const InputModule&) = delete;
  InputModule& operator=(const InputModule&) = delete;

  // The input module of the current engine, or null.
  static InputModule* Current();

  void PollInput() override;

  // ---- feeding ----
  // Called at the start of every input phase to queue the platform's events (the window's pump).
  void SetEventSource(std::function<void()> pump) { pump_ = std::move(pump); }
  void QueueKey(KeyCode key, bool down);
  // Pointer moved by delta pixels (y up); the position follows, kept on the screen.
  void QueueMouseDelta(const glm::vec2& delta);
  // Pointer at an absolute position (pixels, bottom-left origin) after moving by delta.
  void QueueMousePosition(const glm::vec2& position, const glm::vec2& delta);
  void QueueMouseButton(int button, bool down);
  void QueueMouseWheel(float notches);
  // Moved and Stationary keep the finger down; Ended and Canceled lift it.
  void QueueFinger(FingerSource source, int64_t sourceId, TouchPhase phase, const glm::vec2& position);
  void QueueText(const std::string& utf8);
  // Told every event as it is queued (and every change of the screen's size), written as the
  // scripted input line that queues it again, less "t": what a recording of the run holds. Device
  // fingers are numbered in the order they came down, and marked "device".
  std::function<void(const char* kind, const nlohmann::json& event)> onQueued;
  // A game controller: sticks -1..1 (y up), triggers 0..1; buttons like keys. Only the first pad
  // plugged in plays.
  void QueueGamepadAxis(GamepadAxis axis, float value);
  void QueueGamepadButton(GamepadButton button, bool down);
  void SetGamepadConnected(bool connected);
  // Called after the main event source at every input phase (the game controllers' reader); the
  // id takes it out again.
  int AddEventSource(std::function<void()> pump);
  void RemoveEventSource(int id);

  // ---- settings ----
  AxisSettings axisSettings;
  // Touch mode: the left mouse button and pointer act as finger 0 (as well as the mouse).
  void SetTouchMode(bool on) { touchMode_ = on; }
  bool touchMode() const { return touchMode_; }
  // With multi-touch off only the first finger is reported.
  bool multiTouchEnabled = true;
  void SetScreenSize(int width, int height);
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  bool fullScreen = false;

  // ---- the safe area ----
  // The edges a phone's cut-out takes, as its host reported them (the Android activity, from the
  // display's cut-out); once the host has told them they win over the setting.
  void SetHostSafeInsets(const ScreenInsets& insets);
  bool hostSafeInsetsKnown() const { return hostInsetsKnown_; }
  // The player's setting for a screen whose host does not tell its cut-out, kept in the prefs under
  // kSafeInsetsPref as ScreenInsets::Text(). A damaged entry is reported once and reads as none.
  static constexpr const char* kSafeInsetsPref = "screenSafeInsets";
  void SetSafeInsetsSetting(const ScreenInsets& insets);
  void ClearSafeInsetsSetting();
  ScreenInsets safeInsetsSetting() const;
  // What the UI keeps clear of now, trimmed to the screen; and where it came from: "host",
  // "setting" or "none".
  ScreenInsets safeInsets() const;
  const char* safeInsetsSource() const;

  // ---- state of this frame ----
  bool GetKey(KeyCode k) const { return key(k).held; }
  bool GetKeyDown(KeyCode k) const { return key(k).down; }
  bool GetKeyUp(KeyCode k) const { return key(k).up; }
  bool anyKey() const;
  bool anyKeyDown() const;
  // "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"; an unknown name logs an
  // error once and reads 0.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;
  // Sets the smoothed axes back to 0 (after a menu closes, so a held key does not carry on).
  void ResetInputAxes();
  bool GetMouseButton(int b) const { return button(b).held; }
  bool GetMouseButtonDown(int b) const { return button(b).down; }
  bool GetMouseButtonUp(int b) const { return button(b).up; }
  glm::vec2 mousePosition() const { return mousePos_; }
  glm::vec2 mouseDelta() const { return mouseDelta_; }
  float mouseWheel() const { return wheel_; }
  int touchCount() const;
  // Index 0 .. touchCount()-1, in the order the fingers came down.
  Touch GetTouch(int index) const;
  // This frame's touches; the list is the module's own, refilled in place (no allocation a frame).
  const std::vector<Touch>& touches() const;
  // The pad: its axes (0 with none), buttons held, pressed and released this frame.
  bool gamepadConnected() const { return padConnected_; }
  float GetGamepadAxis(GamepadAxis a) const;
  bool GetGamepadButton(GamepadButton b) const { return pad(b).held; }
  bool GetGamepadButtonDown(GamepadButton b) const { return pad(b).down; }
  bool GetGamepadButtonUp(GamepadButton b) const { return pad(b).up; }
  // Text typed this frame (UTF-8), for the console's line editor.
  const std::string& inputString() const { return text_; }

 private:
  struct ButtonState {
    bool held = false, down = false, up = false;
    bool edge = false;  // an edge was applied or deferred this frame
  };
  struct TouchRec {
    FingerSource source;
    int64_t sourceId;
    Touch touch;
    glm::vec2 framePos{0.0f};  // position at the start of the frame
    double lastMove = 0.0;
    bool blocked = false;      // an event of this finger waits for the next frame
  };
  enum class Kind { Key, MouseDelta, MousePos, MouseButton, Wheel, Finger, Text, PadAxis, PadButton, PadConnected };
  struct Event {
    Kind kind;
    KeyCode key = KeyCode::None;
    bool down = false;
    int button = 0;
    glm::vec2 pos{0.0f}, delta{0.0f};
    float wheel = 0.0f;
    FingerSource source = FingerSource::Device;
    int64_t sourceId = 0;
    TouchPhase phase = TouchPhase::Began;
    std::string text;
    GamepadAxis padAxis = GamepadAxis::LeftX;
    GamepadButton padButton = GamepadButton::A;
  };

  const ButtonState& key(KeyCode k) const;
  const ButtonState& button(int b) const;
  const ButtonState& pad(GamepadButton b) const;
  void BeginFrame();
  // False when the event has to wait for the next frame.
  bool Apply(const Event& e);
  bool ApplyEdge(ButtonState& s, bool down);
  bool ApplyFinger(FingerSource src, int64_t id, TouchPhase phase, const glm::vec2& pos);
  void UpdateAxes(float dt);
  int FreeFingerId(int preferred) const;
  TouchRec* FindTouch(FingerSource src, int64_t id);
  float Raw(KeyCode pos1, KeyCode pos2, KeyCode neg1, KeyCode neg2) const;
  glm::vec2 ClampToScreen(glm::vec2 p) const;
  void RegisterScriptEvents();
  bool ScriptKey(const nlohmann::json& e, std::string& error);
  bool ScriptMouse(const nlohmann::json& e, std::string& error);
  bool ScriptFinger(const nlohmann::json& e, std::string& error);
  void TellQueued(const char* kind, const nlohmann::json& event) const;
  void RegisterSafeArea();
  void LoadSafeInsetsSetting() const;
  int TappedDeviceFinger(int64_t sourceId, TouchPhase phase);
  bool ScriptPad(const nlohmann::json& e, std::string& error);

  Engine& engine_;
  std::function<void()> pump_;
  std::vector<std::pair<int, std::function<void()>>> extraPumps_;
  int nextPumpId_ = 1;
  std::array<ButtonState, static_cast<size_t>(GamepadButton::Count)> padButtons_{};
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> padAxes_{};
  bool padConnected_ = false;
  std::vector<Event> queue_, deferred_;
  std::array<ButtonState, static_cast<size_t>(KeyCode::Count)> keys_{};
  std::array<ButtonState, 3> buttons_{};
  std::vector<TouchRec> touches_;
  mutable std::vector<Touch> touchList_;
  glm::vec2 mousePos_{0.0f}, mouseDelta_{0.0f};
  float wheel_ = 0.0f;
  float horizontal_ = 0.0f, vertical_ = 0.0f;
  std::string text_;
  bool touchMode_ = false;
  int screenW_;
  int screenH_;
  static constexpr int64_t kScriptDeviceFingers = int64_t{1} << 32;  // keys of a script's device fingers below
  // Fingers the script holds down so far and where, to check its next events against.
  std::vector<std::pair<int64_t, glm::vec2>> scriptFingers_;
  mutable std::vector<std::string> unknownAxes_;
  std::vector<std::pair<int64_t, int>> tappedDeviceFingers_;  // device finger -> id told to onQueued
  int nextTappedDeviceFinger_ = 0;
  ScreenInsets hostInsets_;
  bool hostInsetsKnown_ = false;
  mutable ScreenInsets settingInsets_;
  mutable bool settingLoaded_ = false;
};

}  // namespace engine
