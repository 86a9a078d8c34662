#pragma once

namespace engine {

class Engine;

// Registers the scripted input event "ui": {"t": 2.0, "ui": "<object name>", "action": "down" |
// "up" | "click"} presses finger 9 at the centre of the named UI object (click: down, then up a
// frame later). The app calls it before it loads an input script.
void InstallUiScriptEvents(Engine& engine);

}  // namespace engine
