/*
 * Finds sprite atlases by path and builds them through a provider on first use. Load tries the
 * finished atlases, then the remembered misses, then the providers. Register and AddProvider clear
 * the miss for their path, so an atlas that arrives after a failed look-up is still found.
 */
#include "engine/ui/AtlasLibrary.h"

#include <set>

#include "engine/core/Log.h"

namespace engine {

SpriteAtlas* AtlasLibrary::Register(std::unique_ptr<SpriteAtlas> atlas) {
  if (!atlas) return nullptr;
  std::string key = atlas->name();
  misses_.erase(key);
  auto& slot = atlases_[key];
  if (slot) retired_.push_back(std::move(slot));
  slot = std::move(atlas);
  return slot.get();
}

void AtlasLibrary::AddProvider(const std::string& path, Provider provider) {
  providers_[path] = std::move(provider);
  misses_.erase(path);
}

SpriteAtlas* AtlasLibrary::Load(std::string_view path) {
  // A finished atlas wins: a provider added later for the same path does not replace it.
  if (auto it = atlases_.find(path); it != atlases_.end()) return it->second.get();
  if (misses_.count(path)) return nullptr;
  auto p = providers_.find(path);
  if (p == providers_.end() || !p->second) {
    misses_[std::string(path)] = true;
    return nullptr;
  }
  std::unique_ptr<SpriteAtlas> made = p->second();
  if (!made) {
    Log::Error("atlas " + std::string(path) + ": its provider made nothing");
    misses_[std::string(path)] = true;
    return nullptr;
  }
  // Filed under the path asked for, whatever name the new atlas carries; Register files by name
  // instead.
  auto& slot = atlases_[std::string(path)];
  slot = std::move(made);
  return slot.get();
}

const Sprite* AtlasLibrary::GetSprite(std::string_view path, std::string_view spriteName) {
  SpriteAtlas* a = Load(path);
  return a ? a->Find(spriteName) : nullptr;
}

std::vector<std::string> AtlasLibrary::KnownPaths() const {
  std::set<std::string> all;
  for (auto& [k, v] : atlases_) all.insert(k);
  for (auto& [k, v] : providers_) all.insert(k);
  return {all.begin(), all.end()};
}

void AtlasLibrary::Reset() {
  for (auto& [k, a] : atlases_) retired_.push_back(std::move(a));
  atlases_.clear();
  providers_.clear();
  misses_.clear();
}

}  // namespace engine
