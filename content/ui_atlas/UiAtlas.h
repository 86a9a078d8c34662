#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/SpriteAtlas.h"

namespace engine {
class Engine;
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

// Every picture painted, in atlas order.
std::vector<engine::SpriteAtlas::Picture> PaintUiPictures();
// Names, sizes and borders of the pictures without painting them (the cache key's input).
std::vector<engine::SpriteAtlas::Picture> UiPictureLayout();
std::unique_ptr<engine::SpriteAtlas> BuildUiAtlas();
// Every picture name, in atlas order (the weapon button's first sprite is "glock").
std::vector<std::string> UiAtlasPictureNames();

// How the atlas came to be, for the dump and tests.
struct UiAtlasLoad {
  bool made = false;           // the provider has run
  bool fromCache = false;      // read from the cache folder instead of painted
  bool cacheRejected = false;  // a cache file was there but unusable, so it was painted again
  std::filesystem::path cacheFile;
  int pictures = 0;
  double seconds = 0.0;        // reading or painting, and packing
};
// Reads the pictures from `cacheFolder` when a file of the current key is there, else paints
// them and keeps them there (an empty folder: paint, keep nothing).
std::unique_ptr<engine::SpriteAtlas> LoadUiAtlas(const std::filesystem::path& cacheFolder, UiAtlasLoad& info);
// Where the game keeps the pictures under its data folder; empty for an empty data folder.
std::filesystem::path UiAtlasCacheFolder(const std::string& dataDir);

// Makes the UI module draw (or read) the atlas the first time it is asked for.
void RegisterUiAtlas(engine::UiModule& ui, const std::filesystem::path& cacheFolder = {},
                     std::shared_ptr<UiAtlasLoad> info = nullptr);
// The game's set-up: the provider on the engine's UI module with the cache under the data
// folder, and the dump section "uiAtlas"; with a data folder the atlas is read (or painted) on a
// worker from set-up on, ready by the time the first scene asks. Nothing without a UI module.
void RegisterUiAtlas(engine::Engine& e);

}  // namespace content
