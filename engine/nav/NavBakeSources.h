#pragma once

#include <filesystem>

namespace engine {

// Where a bake may be read from before it is baked. `shipped` is a file generated with the game
// for the geometry it ships (read-only: never rewritten here); `cacheFolder` is the device's own
// cache, written after a bake. Either may be empty.
struct NavBakeSources {
  std::filesystem::path shipped;
  std::filesystem::path cacheFolder;
};

}  // namespace engine
