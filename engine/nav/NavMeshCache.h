#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/nav/NavInputGeometry.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavTileSet.h"

namespace engine {

// Baked tiles on disk, one file per (geometry, settings) key. Files are native-endian: a cache
// belongs to the device that wrote it.
class NavMeshCache {
public:
  enum class LoadResult { Loaded, Missing, Damaged, OtherKey };

  // Hash of everything that changes the bake result.
  static std::uint64_t Key(const NavInputGeometry& geometry, const NavMeshSettings& settings);
  static std::filesystem::path FilePath(const std::filesystem::path& folder, std::uint64_t key);

  // Damaged means the file exists but is cut short or altered; OtherKey, that it is sound but was
  // written for another key (`fileKey` gets that key). `why` says which.
  static LoadResult Load(const std::filesystem::path& file, std::uint64_t key, NavTileSet& out, std::string& why,
                         std::uint64_t* fileKey = nullptr);
  // Writes next to the target and renames, so a crash never leaves half a file under the name.
  static bool Save(const std::filesystem::path& file, std::uint64_t key, const NavTileSet& tiles, std::string& why);
};

}  // namespace engine
