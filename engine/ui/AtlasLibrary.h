#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/SpriteAtlas.h"

namespace engine {

// Sprite atlases by asset path ("Images/ui/uiAll"). A path resolves to an atlas registered under
// it or to what its provider makes on first use (content draws the game's icons then); a miss is
// remembered, so asking again costs a map look-up.
class AtlasLibrary {
 public:
  using Provider = std::function<std::unique_ptr<SpriteAtlas>()>;

  // Kept under the atlas's own name. An earlier atlas of that name is retired, not freed: images
  // may still show its sprites until they are given new ones.
  SpriteAtlas* Register(std::unique_ptr<SpriteAtlas> atlas);
  void AddProvider(const std::string& path, Provider provider);

  // Null for an unknown path, or when the provider made nothing (reported once in the log).
  SpriteAtlas* Load(std::string_view path);
  // A sprite of an atlas by name; null when either is unknown.
  const Sprite* GetSprite(std::string_view path, std::string_view spriteName);
  std::vector<std::string> KnownPaths() const;
  // Forgets registrations and providers (their atlases are retired, as above).
  void Reset();

 private:
  std::map<std::string, std::unique_ptr<SpriteAtlas>, std::less<>> atlases_;
  std::map<std::string, Provider, std::less<>> providers_;
  std::map<std::string, bool, std::less<>> misses_;
  std::vector<std::unique_ptr<SpriteAtlas>> retired_;
};

}  // namespace engine
