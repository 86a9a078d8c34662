/*
 * Translates between the controller enums and their script names through two tables indexed by
 * enum value, with Count and "none" standing for no match. The names must stay in the order of the
 * enumerators.
 */
#include "engine/input/Gamepad.h"

#include <array>

namespace engine {

namespace {

constexpr std::array<const char*, static_cast<size_t>(GamepadAxis::Count)> kAxes = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
// The size comes from Count, so a button added to the enum without a name here would leave a null
// entry for the lookup to compare with.
constexpr std::array<const char*, static_cast<size_t>(GamepadButton::Count)> kButtons = {
    "a",          "b",         "x",          "y",           "back",         "guide",  "start",  "leftstick",
    "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};

}  // namespace

GamepadAxis GamepadAxisFromName(std::string_view name) {
  for (size_t i = 0; i < kAxes.size(); ++i)
    if (name == kAxes[i]) return static_cast<GamepadAxis>(i);
  return GamepadAxis::Count;
}

GamepadButton GamepadButtonFromName(std::string_view name) {
  for (size_t i = 0; i < kButtons.size(); ++i)
    if (name == kButtons[i]) return static_cast<GamepadButton>(i);
  return GamepadButton::Count;
}

std::string GamepadAxisName(GamepadAxis a) {
  return a < GamepadAxis::Count ? kAxes[static_cast<size_t>(a)] : "none";
}

std::string GamepadButtonName(GamepadButton b) {
  return b < GamepadButton::Count ? kButtons[static_cast<size_t>(b)] : "none";
}

}  // namespace engine
