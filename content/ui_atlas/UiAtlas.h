#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SpriteAtlas;
class UiModule;
}  // namespace engine

namespace content {

// The game's UI atlas, drawn at start-up: a flat icon for every weapon picture name of the
// catalogue ("glock" ... "fist"), the action buttons ("jump", "sprint", "kick", "attack",
// "get in", "get out", "throttle", "brake", "fly", "climb", "descend", "aircraft gun",
// "aircraft rocket"), HUD symbols ("pause", "close", "star", "coin", "heart", "energy") and
// frames ("panel", "panel frame", "button", "round button", "bar", "bar track",
// "joystick ring", "joystick knob", "crosshair", "map marker", "white"). Panels, buttons and
// bars are white or neutral so widgets tint them; the sliced ones carry their edges.
inline constexpr const char* kUiAtlasPath = "Images/ui/uiAll";

std::unique_ptr<engine::SpriteAtlas> BuildUiAtlas();
// Every picture name, in atlas order (the weapon button's first sprite is "glock").
std::vector<std::string> UiAtlasPictureNames();
// Makes the UI module draw the atlas the first time it is asked for.
void RegisterUiAtlas(engine::UiModule& ui);

}  // namespace content
