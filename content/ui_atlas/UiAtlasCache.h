#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/SpriteAtlas.h"

namespace content {

// The painted pictures of the UI atlas on disk, so a start reads them instead of painting every
// icon again. One file per key; a file that is cut short, altered, of another format or written
// for another key is refused with the reason and the caller paints afresh. Native-endian, like
// the navmesh cache: a cache belongs to the device that wrote it.
class UiAtlasCache {
 public:
  enum class ReadResult { Loaded, Missing, Rejected };

  // Raise whenever a picture is drawn differently: names, sizes and borders are in the key
  // already, the strokes are not.
  static constexpr std::uint32_t kPictureVersion = 1;

  // Hash of the picture version and every picture's name, size and border, in atlas order.
  static std::uint64_t Key(const std::vector<engine::SpriteAtlas::Picture>& layout);
  static std::filesystem::path FilePath(const std::filesystem::path& folder, std::uint64_t key);

  static ReadResult Read(const std::filesystem::path& file, std::uint64_t key,
                         std::vector<engine::SpriteAtlas::Picture>& out, std::string& why);
  // Deletes the files of other keys in `folder` (only one key is ever current, so they are
  // pictures an older build painted); other files are left alone.
  static void RemoveOthers(const std::filesystem::path& folder, std::uint64_t key);
  // Writes beside the target and renames, so a crash never leaves half a file under the name.
  static bool Write(const std::filesystem::path& file, std::uint64_t key,
                    const std::vector<engine::SpriteAtlas::Picture>& pictures, std::string& why);
};

}  // namespace content
