#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// What the last bake did, for load screens, logs and tests.
struct NavBakeInfo {
  bool ok = false;             // a mesh is (or will be, once adopted) ready
  bool fromShipped = false;    // loaded from the file generated with the game
  bool shippedStale = false;   // that file was there but made for other geometry or settings
  bool fromCache = false;      // loaded from the cache folder instead of baked
  bool cacheDamaged = false;   // a cache file was there but unusable, so it was rebuilt
  bool cancelled = false;      // a newer bake or Clear() stopped it
  std::uint64_t key = 0;       // hash of geometry and settings
  std::filesystem::path cacheFile;
  int tiles = 0;
  int polygons = 0;
  int threads = 0;             // the bake ran on this many threads (0: loaded from the cache)
  double seconds = 0.0;        // wall time of the whole bake or load
  std::string error;           // why ok is false
};

}  // namespace engine
