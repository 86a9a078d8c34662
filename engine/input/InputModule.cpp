/*
 * Collects input events from devices and scripts in a queue and applies them once per frame to the
 * state that gameplay reads. PollInput clears the last frame's edges, lets the event sources fill
 * the queue, applies the events in order and then moves the smoothed axes. An event that would
 * hide an earlier change of the same button or finger waits in deferred_ for the next frame.
 * Script lines are parsed and then go through the same Queue functions as devices, and onQueued
 * hears of most queued events in a form the script parsers read back.
 */
#include "engine/input/InputModule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/MessageText.h"
#include "engine/core/Prefs.h"
#include "engine/input/Screen.h"

namespace engine {

namespace {

// The statics ask for the module many times a frame; remember the last engine's answer.
struct CurrentCache {
  Engine* engine = nullptr;
  InputModule* module = nullptr;
};
// Shared by all engines in the process. It holds one pair, so two engines taking turns as the
// current one replace each other's entry.
CurrentCache g_cache;

}  // namespace

InputModule::InputModule(Engine& engine)
    : engine_(engine), screenW_(Screen::kHeadlessWidth), screenH_(Screen::kHeadlessHeight) {
  RegisterScriptEvents();
  RegisterSafeArea();
  // Forgets the remembered pair, so the next Current() asks the engine again and can find this
  // module.
  g_cache = {};
  // Room for a busy frame's events and ten fingers up front: the first mouse move or touch in the
  // middle of play takes nothing from the heap.
  queue_.reserve(256);
  deferred_.reserve(64);
  touches_.reserve(10);
  touchList_.reserve(10);
}

InputModule::~InputModule() {
  // Otherwise Current() could hand out a pointer to a destroyed module. A pair that belongs to
  // another module stays.
  if (g_cache.module == this) g_cache = {};
}

InputModule* InputModule::Current() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  // A missing module is not remembered: while the pointer is null the engine is asked again, so a
  // module added later is found.
  if (g_cache.engine != e || !g_cache.module) g_cache = {e, e->GetModule<InputModule>()};
  return g_cache.module;
}

// ---- feeding ----

void InputModule::QueueKey(KeyCode key, bool down) {
  // Apply uses the key as an index into keys_ without a check, so values that are not keys have to
  // stop here.
  if (key == KeyCode::None || key == KeyCode::Count) return;
  Event e{Kind::Key};
  e.key = key;
  e.down = down;
  queue_.push_back(std::move(e));
  // The test stands before the call so that no JSON is built when nobody listens.
  if (onQueued) TellQueued("key", {{"key", KeyName(key)}, {"down", down}});
}

void InputModule::QueueMouseDelta(const glm::vec2& delta) {
  Event e{Kind::MouseDelta};
  e.delta = delta;
  queue_.push_back(std::move(e));
  if (onQueued) TellQueued("mouse", {{"mouse", {{"dx", delta.x}, {"dy", delta.y}}}});
}

void InputModule::QueueMousePosition(const glm::vec2& position, const glm::vec2& delta) {
  Event e{Kind::MousePos};
  e.pos = position;
  e.delta = delta;
  queue_.push_back(std::move(e));
  if (onQueued) {
    // The pointer stops at the screen's edge anyway; the line keeps the delta as the window gave it.
    const glm::vec2 on = ClampToScreen(position);
    // Pixels become fractions of the screen, the form ScriptMouse multiplies back: x = 480 on a
    // screen 1920 wide is told as 0.25. The clamp keeps the fraction within the 0 to 1 that
    // ParseMouse accepts.
    TellQueued("mouse", {{"mouse",
                 {{"x", static_cast<double>(on.x) / screenW_},
                  {"y", static_cast<double>(on.y) / screenH_},
                  {"dx", delta.x},
                  {"dy", delta.y}}}});
  }
}

void InputModule::QueueMouseButton(int button, bool down) {
  // The same bound that Apply relies on when it indexes buttons_.
  if (button < 0 || button >= static_cast<int>(buttons_.size())) return;
  Event e{Kind::MouseButton};
  e.button = button;
  e.down = down;
  queue_.push_back(std::move(e));
  if (onQueued) TellQueued("mouse", {{"mouse", {{"button", button}, {"down", down}}}});
}

void InputModule::QueueMouseWheel(float notches) {
  Event e{Kind::Wheel};
  e.wheel = notches;
  queue_.push_back(std::move(e));
  if (onQueued) TellQueued("mouse", {{"mouse", {{"wheel", notches}}}});
}

void InputModule::QueueFinger(FingerSource source, int64_t sourceId, TouchPhase phase, const glm::vec2& position) {
  Event e{Kind::Finger};
  e.source = source;
  e.sourceId = sourceId;
  e.phase = phase;
  e.pos = position;
  queue_.push_back(std::move(e));
  if (onQueued) {
    // Indexed by the value of TouchPhase, so the order must follow that enum. The words are the
    // ones ParseFinger knows.
    static constexpr const char* kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
    // A device's own id can be any 64-bit number, so the line carries a small running number
    // instead. Ids from other sources go out as they are.
    const int id = source == FingerSource::Device ? TappedDeviceFinger(sourceId, phase) : static_cast<int>(sourceId);
    const glm::vec2 on = ClampToScreen(position);
    nlohmann::json line = {{"finger", id},
                           {"phase", kPhases[static_cast<int>(phase)]},
                           {"x", static_cast<double>(on.x) / screenW_},
                           {"y", static_cast<double>(on.y) / screenH_}};
    // Replayed as a device's finger, it gets its finger id the way the device's did.
    if (source == FingerSource::Device) line["device"] = true;
    TellQueued("finger", line);
  }
}

void InputModule::TellQueued(const char* kind, const nlohmann::json& event) const { onQueued(kind, event); }

int InputModule::TappedDeviceFinger(int64_t sourceId, TouchPhase phase) {
  // Each finger a new number: a lifted finger still shows its end for a frame, so a number given
  // again at once would make its successor wait a frame in the replay.
  auto it = std::find_if(tappedDeviceFingers_.begin(), tappedDeviceFingers_.end(),
                         [&](auto& p) { return p.first == sourceId; });
  if (it == tappedDeviceFingers_.end())
    it = tappedDeviceFingers_.insert(tappedDeviceFingers_.end(), {sourceId, nextTappedDeviceFinger_++});
  const int id = it->second;
  // The pair is dropped when the finger lifts, so a device that uses the same id again for the
  // next touch gets a new number for it.
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) tappedDeviceFingers_.erase(it);
  return id;
}

void InputModule::QueueText(const std::string& utf8) {
  Event e{Kind::Text};
  e.text = utf8;
  queue_.push_back(std::move(e));
}

void InputModule::SetScreenSize(int width, int height) {
  // Compares the sizes after raising them to 1, so a width of 0 reported while screenW_ is already
  // 1 is no change and sends no line.
  const bool changed = std::max(1, width) != screenW_ || std::max(1, height) != screenH_;
  // A side of at least 1 keeps the divisions by the screen size defined, even when a window
  // reports 0.
  screenW_ = std::max(1, width);
  screenH_ = std::max(1, height);
  // After the screen shrinks, the pointer would otherwise stay outside it until the next move.
  mousePos_ = ClampToScreen(mousePos_);
  if (changed && onQueued) TellQueued("screen", {{"screen", {screenW_, screenH_}}});
}

// ---- the safe area ----

void InputModule::SetHostSafeInsets(const ScreenInsets& insets) {
  // The first report counts as a change even when all insets are zero, because from then on the
  // host's values replace the setting.
  const bool changed = !hostInsetsKnown_ || !(insets == hostInsets_);
  hostInsets_ = insets;
  hostInsetsKnown_ = true;
  if (changed && onQueued)
    TellQueued("screen", {{"screen", {screenW_, screenH_}}, {"insets", {insets.left, insets.right, insets.top, insets.bottom}}});
}

void InputModule::LoadSafeInsetsSetting() const {
  if (settingLoaded_) return;
  // Set before reading, so a saved text that does not parse is warned about once and not on each
  // later read.
  settingLoaded_ = true;
  const std::string text = Prefs::GetString(kSafeInsetsPref);
  if (text.empty()) return;
  std::string why;
  if (!ScreenInsets::Parse(text, settingInsets_, why))
    Log::Warning("the saved safe area " + MessageText::Quote(text) + " is not used: " + why +
                 " (the console's safearea sets it again)");
}

ScreenInsets InputModule::safeInsetsSetting() const {
  LoadSafeInsetsSetting();
  return settingInsets_;
}

void InputModule::SetSafeInsetsSetting(const ScreenInsets& insets) {
  // Marks the setting as loaded, so a later read does not replace the new value with the saved
  // one. The value holds in memory even if saving fails.
  settingLoaded_ = true;
  settingInsets_ = insets;
  if (!Prefs::SetString(kSafeInsetsPref, insets.Text()))
    Log::Warning("the safe area setting could not be saved; it holds for this run only");
}

void InputModule::ClearSafeInsetsSetting() {
  // As in SetSafeInsetsSetting: without the mark, the first read after a clear could still go to
  // the saved preferences.
  settingLoaded_ = true;
  settingInsets_ = {};
  Prefs::DeleteKey(kSafeInsetsPref);
}

ScreenInsets InputModule::safeInsets() const {
  // Once the host has reported, its insets win, also when they are all zero. Clamping happens on
  // each read and the stored values stay whole, so they apply in full again when the screen grows
  // back.
  const ScreenInsets raw = hostInsetsKnown_ ? hostInsets_ : safeInsetsSetting();
  return raw.Clamped(screenW_, screenH_);
}

const char* InputModule::safeInsetsSource() const {
  if (hostInsetsKnown_) return "host";
  return safeInsetsSetting().None() ? "none" : "setting";
}

void InputModule::RegisterSafeArea() {
  // The command and the dump section below both hold this, so neither may run after the module is
  // gone.
  engine_.console().Register(
      "safearea",
      "safearea [left right [top bottom] | clear]: shows the screen's safe area, or sets the insets (pixels) "
      "kept clear of a camera cut-out when the phone does not tell them",
      Console::Args{0, 4}, [this](const std::vector<std::string>& args) -> Console::Result {
        auto show = [this] {
          const ScreenInsets s = safeInsets();
          return "safe area of " + std::to_string(screenW_) + "x" + std::to_string(screenH_) + ": left " +
                 std::to_string(s.left) + ", right " + std::to_string(s.right) + ", top " + std::to_string(s.top) +
                 ", bottom " + std::to_string(s.bottom) + " (" + safeInsetsSource() + ")";
        };
        if (args.empty()) return {true, show()};
        if (args.size() == 1 && args[0] == "clear") {
          ClearSafeInsetsSetting();
          return {true, show()};
        }
        // The arguments are joined into one text so that the command line and the saved preference
        // go through the same parser.
        std::string joined;
        for (const std::string& a : args) joined += a + " ";
        ScreenInsets in;
        std::string why;
        // Parsed into a local first, so a bad command leaves the present setting as it was.
        if (!ScreenInsets::Parse(joined, in, why)) return {false, "safearea: " + why};
        SetSafeInsetsSetting(in);
        std::string out = show();
        if (hostInsetsKnown_) out += "; the phone's own cut-out wins over the setting";
        return {true, out};
      });
  engine_.RegisterDumpSection("screen", [this] {
    const ScreenInsets s = safeInsets();
    const ScreenInsets set = safeInsetsSetting();
    return nlohmann::json{{"size", {screenW_, screenH_}},
                          {"safeInsets", {{"left", s.left}, {"right", s.right}, {"top", s.top}, {"bottom", s.bottom}}},
                          {"source", safeInsetsSource()},
                          {"setting", set.None() ? nlohmann::json() : nlohmann::json(set.Text())}};
  });
}

// ---- the input phase ----

void InputModule::PollInput() {
  // Has to come before the events are applied, since it clears the down and up flags that they set
  // for this frame.
  BeginFrame();
  if (pump_) pump_();
  for (auto& extra : extraPumps_) extra.second();
  // Works on a list of its own, because Apply and the loop below both append to deferred_. Events
  // held back from the last frame go before the new ones, which keeps each button's presses and
  // releases in order.
  std::vector<Event> events;
  events.swap(deferred_);
  events.insert(events.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
  queue_.clear();
  // A refused event is kept for the next frame while the rest go on. A key queued down, up, down
  // within one frame thus shows down in this frame, up in the next and down in the third.
  for (auto& e : events)
    if (!Apply(e)) deferred_.push_back(std::move(e));
  // Runs after the events, so the smoothed axes aim at the keys as this frame left them.
  UpdateAxes(engine_.time().unscaledDeltaTime);
}

void InputModule::BeginFrame() {
  // held stays as it is; the one-frame flags go, and with edge cleared the button can change
  // again.
  for (auto& k : keys_) k.down = k.up = k.edge = false;
  for (auto& b : buttons_) b.down = b.up = b.edge = false;
  for (auto& b : padButtons_) b.down = b.up = b.edge = false;
  // A lifted finger was kept through the frame that showed its end. It goes now, before new events
  // arrive, so its source id and finger id are free for a new touch.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const TouchRec& t) {
                                  return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
                                }),
                 touches_.end());
  for (auto& t : touches_) {
    // The frame's starting point, from which ApplyFinger measures. For a finger at x = 100 that
    // moves to 110 and then 130 in one frame, deltaPosition.x ends at 30, not at the last step's
    // 20.
    t.framePos = t.touch.position;
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = glm::vec2(0.0f);
    // Lets the finger take events again after the frame that showed it come down.
    t.blocked = false;
  }
  mouseDelta_ = glm::vec2(0.0f);
  wheel_ = 0.0f;
  text_.clear();
}

// Returns false when the button has already changed in this frame, which tells the caller to keep
// the event for the next one. A true result does not mean a change: repeats are taken and dropped.
bool InputModule::ApplyEdge(ButtonState& s, bool down) {
  if (s.edge) return false;  // one edge per frame; the rest keep their order in the next frames
  if (down == s.held) return true;  // a repeat, or an up for a key that is not held
  s.held = down;
  (down ? s.down : s.up) = true;
  s.edge = true;
  return true;
}

// Puts one event into the state. False means nothing was taken from the event and it must be
// applied again next frame, so a case that has already changed something has to return true.
bool InputModule::Apply(const Event& e) {
  switch (e.kind) {
    case Kind::PadAxis:
      // For pad axes the event's wheel field carries the axis value, already limited by
      // QueueGamepadAxis.
      padAxes_[static_cast<size_t>(e.padAxis)] = e.wheel;
      return true;
    case Kind::PadButton:
      return ApplyEdge(padButtons_[static_cast<size_t>(e.padButton)], e.down);
    case Kind::PadConnected:
      padConnected_ = e.down;
      if (!e.down) {
        // Unplugged: nothing stays held or pushed.
        padAxes_.fill(0.0f);
        for (auto& b : padButtons_) {
          // Goes past ApplyEdge, so the release shows in this frame even if the button has already
          // had its edge.
          if (b.held) b.up = true;
          b.held = false;
        }
      }
      return true;
    case Kind::Key: {
      ButtonState& s = keys_[static_cast<size_t>(e.key)];
      return ApplyEdge(s, e.down);
    }
    case Kind::MouseButton: {
      ButtonState& s = buttons_[static_cast<size_t>(e.button)];
      // ApplyEdge also returns true for a repeated state, so the old value is needed to tell a
      // real press or release from a repeat.
      bool wasHeld = s.held;
      if (!ApplyEdge(s, e.down)) return false;
      // In touch mode the left button is a finger: a press begins the touch at the pointer, a
      // release ends it.
      if (touchMode_ && e.button == 0 && wasHeld != s.held)
        if (!ApplyFinger(FingerSource::Mouse, 0, s.held ? TouchPhase::Began : TouchPhase::Ended, mousePos_)) {
          // The button itself has changed by now, so returning false would replay the wrong thing.
          // Only the finger's part is put off, as an event of its own with the position it had
          // here.
          Event f{Kind::Finger};
          f.source = FingerSource::Mouse;
          f.phase = s.held ? TouchPhase::Began : TouchPhase::Ended;
          f.pos = mousePos_;
          deferred_.push_back(f);
        }
      return true;
    }
    case Kind::MouseDelta:
    case Kind::MousePos: {
      glm::vec2 to = e.kind == Kind::MousePos ? e.pos : mousePos_ + e.delta;
      // The reported delta is added in full even where the clamp below stops the pointer, so the
      // mouse axes keep moving when the pointer is at the screen's edge.
      mouseDelta_ += e.delta;
      mousePos_ = ClampToScreen(to);
      if (touchMode_ && buttons_[0].held)
        if (!ApplyFinger(FingerSource::Mouse, 0, TouchPhase::Moved, mousePos_)) {
          // A move in the same frame as the press meets a touch that is still showing its begin.
          // It waits for the next frame, although mousePos_ has already moved.
          Event f{Kind::Finger};
          f.source = FingerSource::Mouse;
          f.phase = TouchPhase::Moved;
          f.pos = mousePos_;
          deferred_.push_back(f);
        }
      return true;
    }
    case Kind::Wheel:
      wheel_ += e.wheel;
      return true;
    case Kind::Finger:
      return ApplyFinger(e.source, e.sourceId, e.phase, e.pos);
    case Kind::Text:
      text_ += e.text;
      return true;
  }
  return true;
}

InputModule::TouchRec* InputModule::FindTouch(FingerSource src, int64_t id) {
  // Matched by source and id together, so the mouse's finger 0, a script's finger 0 and a device's
  // finger 0 are three different touches.
  for (auto& t : touches_)
    if (t.source == src && t.sourceId == id) return &t;
  return nullptr;
}

int InputModule::FreeFingerId(int preferred) const {
  // Gives the preferred id if no touch has it, else the lowest free one: with 0 and 2 in use and 0
  // preferred, the answer is 1. A finger that ended in this frame still holds its id until
  // BeginFrame removes it.
  auto used = [&](int id) {
    for (auto& t : touches_)
      if (t.touch.fingerId == id) return true;
    return false;
  };
  if (!used(preferred)) return preferred;
  int id = 0;
  while (used(id)) ++id;
  return id;
}

// Keeps a touch's begin and its end visible for a frame each. A tap whose down and up arrive
// together shows Began in this frame and Ended in the next, and is gone in the one after. False
// asks for the event to be applied again next frame.
bool InputModule::ApplyFinger(FingerSource src, int64_t id, TouchPhase phase, const glm::vec2& pos) {
  const double now = engine_.time().unscaledTime;
  TouchRec* rec = FindTouch(src, id);
  // The touch began or ended in this frame; a further event would overwrite the phase before
  // gameplay has read it.
  if (rec && rec->blocked) return false;
  bool lifted = rec && (rec->touch.phase == TouchPhase::Ended || rec->touch.phase == TouchPhase::Canceled);
  if (phase == TouchPhase::Began && (!rec || lifted)) {
    if (lifted) return false;  // the old finger shows its end for a frame first
    TouchRec t{src, id, Touch{}};
    // A script chooses its finger ids and keeps them. The mouse and devices get the lowest id that
    // is free.
    t.touch.fingerId = src == FingerSource::Script ? static_cast<int>(id) : FreeFingerId(0);
    t.touch.position = t.touch.rawPosition = t.framePos = pos;
    t.touch.phase = TouchPhase::Began;
    t.lastMove = now;
    t.blocked = true;
    touches_.push_back(t);
    return true;
  }
  if (!rec) return true;  // a finger we never saw come down
  if (rec->touch.phase == TouchPhase::Began) return false;
  Touch& t = rec->touch;
  switch (phase) {
    case TouchPhase::Began:  // a device repeating a down: treat it as a move
    case TouchPhase::Moved:
      t.position = pos;
      // Measured from where the frame began, not from the last event, so several moves in one
      // frame add up.
      t.deltaPosition = pos - rec->framePos;
      t.phase = TouchPhase::Moved;
      t.deltaTime = static_cast<float>(now - rec->lastMove);
      rec->lastMove = now;
      break;
    // Changes nothing: BeginFrame has already set this phase, and a move applied earlier in the
    // frame keeps its Moved.
    case TouchPhase::Stationary:
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      t.position = pos;
      t.deltaPosition = pos - rec->framePos;
      t.phase = phase;
      // Holds back later events for this finger, such as a new begin with the same id, until
      // BeginFrame has removed the ended touch.
      rec->blocked = true;
      break;
  }
  return true;
}

// ---- axes ----

float InputModule::Raw(KeyCode pos1, KeyCode pos2, KeyCode neg1, KeyCode neg2) const {
  // Two keys for the same direction count once, and opposite directions cancel out: D with the
  // right arrow gives 1, D with A gives 0.
  float v = 0.0f;
  if (GetKey(pos1) || GetKey(pos2)) v += 1.0f;
  if (GetKey(neg1) || GetKey(neg2)) v -= 1.0f;
  return v;
}

void InputModule::UpdateAxes(float dt) {
  // Moves the value towards its target by sensitivity while a key is held and by gravity after
  // release. With a sensitivity of 3 and a dt of 1/60, a step is 0.05, so going from 0 to 1 takes
  // about 20 frames.
  auto step = [&](float& value, float target) {
    if (target != 0.0f) {
      // With the value at 0.8 and the opposite key pressed, that same step gives -0.05 at once,
      // not 0.75 and a slow way back through zero.
      if (value != 0.0f && (value > 0.0f) != (target > 0.0f)) value = 0.0f;  // snap through zero on reversal
      value = Mathf::MoveTowards(value, target, axisSettings.sensitivity * dt);
    } else {
      value = Mathf::MoveTowards(value, 0.0f, axisSettings.gravity * dt);
    }
    // This also applies to the first step away from zero: a step smaller than deadZone is set back
    // to 0, so sensitivity * dt has to reach deadZone for the axis to start moving.
    if (std::fabs(value) < axisSettings.deadZone) value = 0.0f;
  };
  step(horizontal_, GetAxisRaw("Horizontal"));
  step(vertical_, GetAxisRaw("Vertical"));
}

// Clears the smoothed values but not the keys. Keys still held build the axes up again from the
// next UpdateAxes, and GetAxisRaw goes on reading them.
void InputModule::ResetInputAxes() { horizontal_ = vertical_ = 0.0f; }

float InputModule::GetAxisRaw(std::string_view name) const {
  if (name == "Horizontal") return Raw(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
  if (name == "Vertical") return Raw(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
  // The mouse axes have no smoothing, so their raw and plain readings are the same.
  return GetAxis(name);
}

float InputModule::GetAxis(std::string_view name) const {
  if (name == "Horizontal") return horizontal_;
  if (name == "Vertical") return vertical_;
  if (name == "Mouse X") return mouseDelta_.x * axisSettings.pointerScale;
  if (name == "Mouse Y") return mouseDelta_.y * axisSettings.pointerScale;
  if (name == "Mouse ScrollWheel") return wheel_ * axisSettings.wheelScale;
  // Remembers names it does not know, so code that asks for a wrong axis each frame logs one error
  // per name.
  if (std::find(unknownAxes_.begin(), unknownAxes_.end(), name) == unknownAxes_.end()) {
    unknownAxes_.emplace_back(name);
    Log::Error("Input: unknown axis '" + std::string(name) + "'");
  }
  return 0.0f;
}

// ---- reading ----

const InputModule::ButtonState& InputModule::key(KeyCode k) const {
  // The result is a reference, so a key out of range needs an idle state that outlives the call.
  static const ButtonState none;
  // A negative value turns into a very large index here, so the single comparison below covers
  // both ends.
  auto i = static_cast<size_t>(k);
  return i < keys_.size() ? keys_[i] : none;
}

const InputModule::ButtonState& InputModule::button(int b) const {
  static const ButtonState none;
  return b >= 0 && b < static_cast<int>(buttons_.size()) ? buttons_[static_cast<size_t>(b)] : none;
}

// Looks at keys and mouse buttons; pad buttons and touches do not count, and the same goes for
// anyKeyDown.
bool InputModule::anyKey() const {
  for (auto& k : keys_)
    if (k.held) return true;
  for (auto& b : buttons_)
    if (b.held) return true;
  return false;
}

bool InputModule::anyKeyDown() const {
  for (auto& k : keys_)
    if (k.down) return true;
  for (auto& b : buttons_)
    if (b.down) return true;
  return false;
}

int InputModule::touchCount() const {
  // Touches stay in the order they came down, so with multi-touch off the one that counts is the
  // oldest. When it ends, the next oldest takes its place.
  int n = static_cast<int>(touches_.size());
  return multiTouchEnabled ? n : std::min(n, 1);
}

Touch InputModule::GetTouch(int index) const {
  // Bounded by touchCount, not by the list, so fingers hidden by the multi-touch switch cannot be
  // read by index either.
  if (index < 0 || index >= touchCount()) return Touch{};
  return touches_[static_cast<size_t>(index)].touch;
}

const std::vector<Touch>& InputModule::touches() const {
  // The list is rebuilt on each call and shared by the callers, so a reference kept from an
  // earlier call shows the new content. Copy it to keep it.
  touchList_.clear();
  for (int i = 0; i < touchCount(); ++i) touchList_.push_back(touches_[static_cast<size_t>(i)].touch);
  return touchList_;
}

glm::vec2 InputModule::ClampToScreen(glm::vec2 p) const {
  // The upper limit is the full width and height, so a pointer at the far edge has x equal to
  // screenW_ and is told as fraction 1.0.
  return glm::clamp(p, glm::vec2(0.0f), glm::vec2(static_cast<float>(screenW_), static_cast<float>(screenH_)));
}

// ---- scripted input ----
//
// Each kind is parsed by one function that the script player calls when the script is read (so a
// bad line at t = 5 stops a 1 s run before it starts) and the event calls again when it plays;
// only what depends on the fingers already down is left to the play.

namespace {

using Json = nlohmann::json;

// The pointer leads into j and holds as long as j does; null means the field is missing, which
// callers tell apart from a field of the wrong type.
const Json* Field(const Json& j, const char* name) {
  auto it = j.find(name);
  return it == j.end() ? nullptr : &*it;
}

// Kept in double, so that a fraction a recording wrote as pixels / width gives back the same pixel.
bool Fraction(const Json& j, const char* name, double& out, std::string& err) {
  const Json* v = Field(j, name);
  if (!v || !v->is_number()) {
    err = std::string("\"") + name + "\" must be a screen fraction from 0 to 1";
    return false;
  }
  const double d = v->get<double>();
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(d >= 0.0 && d <= 1.0)) {
    err = std::string("\"") + name + "\" is " + v->dump() + ", outside the screen (0 to 1)";
    return false;
  }
  out = d;
  return true;
}

bool Number(const Json& j, const char* name, float& out, std::string& err) {
  const Json* v = Field(j, name);
  // Finite as a float too: 1e300 would become infinity.
  if (!v || !v->is_number() || !std::isfinite(v->get<double>()) || std::fabs(v->get<double>()) > 1e9) {
    err = std::string("\"") + name + "\" must be a number (at most 1e9 either way)";
    return false;
  }
  out = v->get<float>();
  return true;
}

struct ScriptKeyEvent {
  KeyCode key = KeyCode::None;
  bool down = false;
};

bool ParseKey(const Json& e, ScriptKeyEvent& out, std::string& err) {
  const Json* key = Field(e, "key");
  if (!key || !key->is_string()) {
    err = "\"key\" must be a key name such as \"w\", \"space\" or \"left shift\"";
    return false;
  }
  out.key = KeyFromName(key->get<std::string>());
  if (out.key == KeyCode::None) {
    err = "unknown key " + MessageText::Quote(key->get<std::string>());
    return false;
  }
  // There is no default for "down": a line that leaves it out is refused rather than taken as a
  // press.
  const Json* down = Field(e, "down");
  if (!down || !down->is_boolean()) {
    err = "a key event needs \"down\": true or false";
    return false;
  }
  out.down = down->get<bool>();
  return true;
}

// {"pad": "a", "down": true} or {"pad": "leftx", "value": -0.5}: the pad plugged in with it.
struct ScriptPadEvent {
  GamepadAxis axis = GamepadAxis::Count;
  GamepadButton button = GamepadButton::Count;
  float value = 0.0f;
  bool down = false;
};

bool ParsePad(const Json& e, ScriptPadEvent& out, std::string& err) {
  const Json* name = Field(e, "pad");
  if (!name || !name->is_string()) {
    err = "\"pad\" must name a pad button (\"a\", \"b\", \"x\", \"y\", \"start\"...) or axis (\"leftx\", \"righttrigger\"...)";
    return false;
  }
  const std::string n = name->get<std::string>();
  // Both lookups run on the same name. No name is in both tables, so at most one result differs
  // from Count, and that decides which fields the line needs.
  out.axis = GamepadAxisFromName(n);
  out.button = GamepadButtonFromName(n);
  if (out.axis != GamepadAxis::Count) {
    const Json* v = Field(e, "value");
    if (!v || !v->is_number() || Field(e, "down")) {
      err = "the pad axis " + MessageText::Quote(n) + " needs \"value\" (a number) and no \"down\"";
      return false;
    }
    out.value = v->get<float>();
    const bool trigger = out.axis == GamepadAxis::TriggerLeft || out.axis == GamepadAxis::TriggerRight;
    // Triggers rest at 0 and sticks in the middle, so -0.5 is accepted for "leftx" and refused for
    // "righttrigger". Checking the float also catches a number too large for one.
    if (!std::isfinite(out.value) || out.value > 1.0f || out.value < (trigger ? 0.0f : -1.0f)) {
      err = "the pad axis " + MessageText::Quote(n) + " is " + v->dump() + ", outside " + (trigger ? "0" : "-1") + " to 1";
      return false;
    }
    return true;
  }
  if (out.button == GamepadButton::Count) {
    err = "unknown pad button or axis " + MessageText::Quote(n);
    return false;
  }
  const Json* down = Field(e, "down");
  if (!down || !down->is_boolean() || Field(e, "value")) {
    err = "the pad button " + MessageText::Quote(n) + " needs \"down\": true or false and no \"value\"";
    return false;
  }
  out.down = down->get<bool>();
  return true;
}

// The flags say which parts the line gave. One line may hold a move, a wheel turn and a button
// together, and ScriptMouse queues them in that order.
struct ScriptMouseEvent {
  bool rel = false, abs = false, wheel = false, button = false;
  float dx = 0, dy = 0, notches = 0;
  double x = 0, y = 0;
  int index = 0;
  bool down = false;
};

bool ParseMouse(const Json& e, ScriptMouseEvent& out, std::string& err) {
  const Json* mp = Field(e, "mouse");
  if (!mp || !mp->is_object() || mp->empty()) {
    err = "\"mouse\" must be an object with dx, dy, x, y, button and down, or wheel";
    return false;
  }
  const Json& m = *mp;
  // An unknown field stops the script, so a misspelt name does not silently lose part of the
  // event.
  for (auto& [k, v] : m.items())
    if (k != "dx" && k != "dy" && k != "x" && k != "y" && k != "button" && k != "down" && k != "wheel") {
      err = "unknown mouse field " + MessageText::Quote(k) + " (known: dx, dy, x, y, button, down, wheel)";
      return false;
    }
  out.rel = m.contains("dx") || m.contains("dy");
  out.abs = m.contains("x") || m.contains("y");
  out.wheel = m.contains("wheel");
  out.button = m.contains("button");
  // Beside a position, the delta replaces the one that would be worked out, so both halves are
  // needed. Without a position a single "dx" is enough and dy stays 0.
  if (out.rel && out.abs && !(m.contains("dx") && m.contains("dy"))) {
    err = "a mouse event moved to x/y by a delta needs both \"dx\" and \"dy\"";
    return false;
  }
  // Refuses the line when just one of the two fields is there; both or neither pass.
  if (out.button != m.contains("down")) {
    err = "a mouse button event needs both \"button\" (0, 1 or 2) and \"down\"";
    return false;
  }
  if (m.contains("dx") && !Number(m, "dx", out.dx, err)) return false;
  if (m.contains("dy") && !Number(m, "dy", out.dy, err)) return false;
  if (out.abs) {
    if (!m.contains("x") || !m.contains("y")) {
      err = "a mouse position needs both \"x\" and \"y\"";
      return false;
    }
    if (!Fraction(m, "x", out.x, err) || !Fraction(m, "y", out.y, err)) return false;
  }
  if (out.wheel && !Number(m, "wheel", out.notches, err)) return false;
  if (out.button) {
    const Json& b = m["button"];
    // The range is tested on the 64-bit value before the cast to int, where a number such as
    // 4294967296 could turn into a valid looking 0.
    if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 2) {
      err = "\"button\" must be 0 (left), 1 (right) or 2 (middle)";
      return false;
    }
    if (!m["down"].is_boolean()) {
      err = "\"down\" must be true or false";
      return false;
    }
    out.index = static_cast<int>(b.get<int64_t>());
    out.down = m["down"].get<bool>();
  }
  return true;
}

struct ScriptFingerEvent {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  std::string phaseName;
  bool hasPos = false;
  double x = 0, y = 0;
  bool device = false;  // a device's finger, as a recording names it: it takes the lowest free id
};

bool ParseFinger(const Json& e, ScriptFingerEvent& out, std::string& err) {
  // Read first, because it decides how large the finger id may be: 31 for a script's own fingers,
  // 1000000000 for a recorded device's.
  if (const Json* device = Field(e, "device")) {
    if (!device->is_boolean()) {
      err = "\"device\" must be true or false";
      return false;
    }
    out.device = device->get<bool>();
  }
  // A device's fingers are numbered as they came, through a whole run.
  const int64_t most = out.device ? 1000000000 : 31;
  const Json* id = Field(e, "finger");
  if (!id || !id->is_number_integer() || id->get<int64_t>() < 0 || id->get<int64_t>() > most) {
    err = "\"finger\" must be a finger id from 0 to " + std::to_string(most);
    return false;
  }
  out.id = static_cast<int>(id->get<int64_t>());
  const Json* phase = Field(e, "phase");
  if (!phase || !phase->is_string()) {
    err = "a finger event needs \"phase\": began, moved, stationary, ended or cancelled";
    return false;
  }
  const std::string ph = phase->get<std::string>();
  if (ph == "began") out.phase = TouchPhase::Began;
  else if (ph == "moved") out.phase = TouchPhase::Moved;
  else if (ph == "stationary") out.phase = TouchPhase::Stationary;
  else if (ph == "ended") out.phase = TouchPhase::Ended;
  else if (ph == "cancelled" || ph == "canceled") out.phase = TouchPhase::Canceled;
  else {
    err = "unknown finger phase " + MessageText::Quote(ph) + " (began, moved, stationary, ended, cancelled)";
    return false;
  }
  out.phaseName = ph;
  // A finger that begins or moves must say where. For the other phases the position is optional,
  // but giving only one of x and y is refused.
  const bool needsPos = out.phase == TouchPhase::Began || out.phase == TouchPhase::Moved;
  out.hasPos = needsPos || e.contains("x") || e.contains("y");
  if (out.hasPos) {
    if (!e.contains("x") || !e.contains("y")) {
      err = "a " + ph + " finger needs \"x\" and \"y\" (screen fractions, origin bottom left)";
      return false;
    }
    if (!Fraction(e, "x", out.x, err) || !Fraction(e, "y", out.y, err)) return false;
  }
  return true;
}

bool ParseScreen(const Json& e, int& w, int& h, std::string& err) {
  const Json* size = Field(e, "screen");
  // Asks for an integer, so 1920.0 is refused, and for at least 1, so a script cannot set an empty
  // screen.
  auto side = [](const Json& v) { return v.is_number_integer() && v.get<int64_t>() >= 1 && v.get<int64_t>() <= 16384; };
  if (!size || !size->is_array() || size->size() != 2 || !side((*size)[0]) || !side((*size)[1])) {
    err = "\"screen\" must be [width, height] in pixels, each from 1 to 16384";
    return false;
  }
  w = static_cast<int>((*size)[0].get<int64_t>());
  h = static_cast<int>((*size)[1].get<int64_t>());
  return true;
}

// "insets": [left, right, top, bottom], what the phone's host reported of its cut-out.
bool ParseHostInsets(const Json& e, bool& given, ScreenInsets& out, std::string& err) {
  const Json* in = Field(e, "insets");
  // Missing insets are no error. given tells the caller whether the host reported, since insets of
  // all zeros are a real report.
  given = in != nullptr;
  if (!in) return true;
  auto px = [](const Json& v) { return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 4096; };
  if (!in->is_array() || in->size() != 4 || !px((*in)[0]) || !px((*in)[1]) || !px((*in)[2]) || !px((*in)[3])) {
    err = "\"insets\" must be [left, right, top, bottom] in pixels, each from 0 to 4096";
    return false;
  }
  out = {static_cast<int>((*in)[0].get<int64_t>()), static_cast<int>((*in)[1].get<int64_t>()),
         static_cast<int>((*in)[2].get<int64_t>()), static_cast<int>((*in)[3].get<int64_t>())};
  return true;
}

}  // namespace

void InputModule::QueueGamepadAxis(GamepadAxis axis, float value) {
  if (axis >= GamepadAxis::Count) return;
  Event e{Kind::PadAxis};
  e.padAxis = axis;
  const bool trigger = axis == GamepadAxis::TriggerLeft || axis == GamepadAxis::TriggerRight;
  // A value that is not finite becomes 0 first, because clamp would let NaN through. Then sticks
  // are held to -1 to 1 and triggers to 0 to 1, so -0.2 on a trigger is queued as 0.
  e.wheel = std::clamp(std::isfinite(value) ? value : 0.0f, trigger ? 0.0f : -1.0f, 1.0f);
  queue_.push_back(e);
  // Tells the limited value, not the one passed in, so the line is within the range ParsePad
  // accepts.
  if (onQueued) TellQueued("pad", {{"pad", GamepadAxisName(axis)}, {"value", e.wheel}});
}

void InputModule::QueueGamepadButton(GamepadButton button, bool down) {
  if (button >= GamepadButton::Count) return;
  Event e{Kind::PadButton};
  e.padButton = button;
  e.down = down;
  queue_.push_back(e);
  if (onQueued) TellQueued("pad", {{"pad", GamepadButtonName(button)}, {"down", down}});
}

void InputModule::SetGamepadConnected(bool connected) {
  // Goes through the queue so that it takes effect in order with the pad's axis and button events.
  Event e{Kind::PadConnected};
  e.down = connected;
  queue_.push_back(e);
}

int InputModule::AddEventSource(std::function<void()> pump) {
  // Sources run in the order they were added, after the main pump. A source must not add or remove
  // sources while it runs, since PollInput is walking this list then.
  extraPumps_.emplace_back(nextPumpId_, std::move(pump));
  return nextPumpId_++;
}

void InputModule::RemoveEventSource(int id) {
  // An id that is not in the list removes nothing.
  extraPumps_.erase(std::remove_if(extraPumps_.begin(), extraPumps_.end(), [id](const auto& p) { return p.first == id; }),
                    extraPumps_.end());
}

float InputModule::GetGamepadAxis(GamepadAxis a) const {
  return a < GamepadAxis::Count ? padAxes_[static_cast<size_t>(a)] : 0.0f;
}

const InputModule::ButtonState& InputModule::pad(GamepadButton b) const {
  static const ButtonState none;
  return b < GamepadButton::Count ? padButtons_[static_cast<size_t>(b)] : none;
}

void InputModule::RegisterScriptEvents() {
  // Each kind registers a check and a play function. The checks parse into locals and touch no
  // input state, so a whole script can be checked before it runs.
  engine_.RegisterScriptEvent(
      "key", {{"down"},
              [](const Json& e, std::string& err) {
                ScriptKeyEvent k;
                return ParseKey(e, k, err);
              },
              [this](const Json& e, std::string& err) { return ScriptKey(e, err); }});
  engine_.RegisterScriptEvent(
      "mouse", {{},
                [](const Json& e, std::string& err) {
                  ScriptMouseEvent m;
                  return ParseMouse(e, m, err);
                },
                [this](const Json& e, std::string& err) { return ScriptMouse(e, err); }});
  engine_.RegisterScriptEvent(
      "finger", {{"phase", "x", "y", "device"},
                 [](const Json& e, std::string& err) {
                   ScriptFingerEvent f;
                   return ParseFinger(e, f, err);
                 },
                 [this](const Json& e, std::string& err) { return ScriptFinger(e, err); }});
  // The window's size changed (a recorded run resized or went full screen), and with "insets" the
  // phone's host told its cut-out.
  engine_.RegisterScriptEvent(
      "screen", {{"insets"},
                 [](const Json& e, std::string& err) {
                   int w = 0, h = 0;
                   bool given = false;
                   ScreenInsets in;
                   return ParseScreen(e, w, h, err) && ParseHostInsets(e, given, in, err);
                 },
                 [this](const Json& e, std::string& err) {
                   int w = 0, h = 0;
                   bool given = false;
                   ScreenInsets in;
                   // Both parts are parsed before either is applied, so a line with bad insets
                   // does not change the size.
                   if (!ParseScreen(e, w, h, err) || !ParseHostInsets(e, given, in, err)) return false;
                   // Applied at once and not queued, so mouse and finger lines played after it
                   // scale to the new size. It comes before the insets because their line to
                   // onQueued also carries the size.
                   SetScreenSize(w, h);
                   if (given) SetHostSafeInsets(in);
                   return true;
                 }});
  engine_.RegisterScriptEvent(
      "pad", {{"down", "value"},
              [](const Json& e, std::string& err) {
                ScriptPadEvent p;
                return ParsePad(e, p, err);
              },
              [this](const Json& e, std::string& err) { return ScriptPad(e, err); }});
}

bool InputModule::ScriptPad(const nlohmann::json& e, std::string& err) {
  ScriptPadEvent p;
  if (!ParsePad(e, p, err)) return false;
  // padConnected_ changes when the event is applied, not here, so several pad lines before the
  // next poll each queue a connect. The repeats just set the flag again.
  if (!padConnected_) SetGamepadConnected(true);
  if (p.axis != GamepadAxis::Count) QueueGamepadAxis(p.axis, p.value);
  else QueueGamepadButton(p.button, p.down);
  return true;
}

bool InputModule::ScriptKey(const nlohmann::json& e, std::string& err) {
  ScriptKeyEvent k;
  if (!ParseKey(e, k, err)) return false;
  QueueKey(k.key, k.down);
  return true;
}

bool InputModule::ScriptMouse(const nlohmann::json& e, std::string& err) {
  ScriptMouseEvent m;
  if (!ParseMouse(e, m, err)) return false;
  // Moves first, so a press in the same line lands where the pointer went.
  if (m.rel && !m.abs) QueueMouseDelta(glm::vec2(m.dx, m.dy));
  if (m.abs) {
    // Multiplied in double and narrowed at the end: x = 0.25 on a screen 1280 wide gives pixel
    // 320.
    glm::vec2 to(static_cast<float>(m.x * screenW_), static_cast<float>(m.y * screenH_));
    // Follows the queued moves to get the delta right. With the pointer at x = 100, a queued delta
    // of 20 and a line that goes to 200, the delta is 80, not 100.
    glm::vec2 from = mousePos_;
    for (auto& q : queue_)  // where the pointer will be once the events before this one apply
      if (q.kind == Kind::MouseDelta) from = ClampToScreen(from + q.delta);
      else if (q.kind == Kind::MousePos) from = q.pos;
    // A recorded move keeps the delta the window reported (it need not be the distance moved).
    QueueMousePosition(to, m.rel ? glm::vec2(m.dx, m.dy) : to - from);
  }
  if (m.wheel) QueueMouseWheel(m.notches);
  if (m.button) QueueMouseButton(m.index, m.down);
  return true;
}

bool InputModule::ScriptFinger(const nlohmann::json& e, std::string& err) {
  ScriptFingerEvent f;
  if (!ParseFinger(e, f, err)) return false;
  // A device's fingers are counted apart from the script's own.
  const int64_t key = f.device ? kScriptDeviceFingers + f.id : f.id;
  // scriptFingers_ follows the script line by line, ahead of touches_, which changes when the
  // queue is applied. So "began" and "ended" can come in one frame and still be checked against
  // each other.
  auto it = std::find_if(scriptFingers_.begin(), scriptFingers_.end(), [&](auto& p) { return p.first == key; });
  bool isDown = it != scriptFingers_.end();
  if (f.phase == TouchPhase::Began && isDown) {
    err = "finger " + std::to_string(f.id) + " began while it is already down";
    return false;
  }
  if (f.phase != TouchPhase::Began && !isDown) {
    err = "finger " + std::to_string(f.id) + " is not down (it needs a \"began\" first)";
    return false;
  }
  // A copy of the last position, used when the line gives none: an "ended" without x and y lifts
  // the finger where it was. It is taken before the entry is erased below.
  glm::vec2 pos = isDown ? it->second : glm::vec2(0.0f);
  if (f.hasPos) pos = glm::vec2(static_cast<float>(f.x * screenW_), static_cast<float>(f.y * screenH_));
  if (f.phase == TouchPhase::Began) scriptFingers_.emplace_back(key, pos);
  else if (f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled) scriptFingers_.erase(it);
  else it->second = pos;
  // Passes the plain id and not the key, because the source already keeps device and script
  // fingers apart.
  QueueFinger(f.device ? FingerSource::Device : FingerSource::Script, f.id, f.phase, pos);
  return true;
}

}  // namespace engine
