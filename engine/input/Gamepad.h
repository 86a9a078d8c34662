#pragma once
#include <string>
#include <string_view>

namespace engine {

// A game controller in the common layout (SDL's game controller mapping): two sticks, two
// triggers, four face buttons named by where they sit on an Xbox pad (A at the bottom, B right,
// X left, Y at the top), shoulders, stick clicks, the d-pad and the menu buttons.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

// Script names: "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"; "a", "b",
// "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
// "rightshoulder", "dpup", "dpdown", "dpleft", "dpright". Count when unknown.
GamepadAxis GamepadAxisFromName(std::string_view name);
GamepadButton GamepadButtonFromName(std::string_view name);
std::string GamepadAxisName(GamepadAxis a);
std::string GamepadButtonName(GamepadButton b);

}  // namespace engine
