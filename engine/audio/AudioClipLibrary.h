#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Clips by asset path ("Sounds/car/Skid"). A path resolves, in this order, to a clip registered
// under it, to what a provider for its prefix makes (the sound bank synthesises on first use), or
// to "<folder>/<path>.wav" in a search folder. Every answer is kept, a miss too, so the game may
// ask again at each play request for the price of a map look-up.
class AudioClipLibrary {
 public:
  // Makes the clip of a path, or nothing when it does not know the path.
  using Provider = std::function<AudioClipPtr(const std::string& path)>;
  // The paths a provider knows, for listings and tests.
  using Lister = std::function<std::vector<std::string>()>;

  void Register(const std::string& path, AudioClipPtr clip);
  void AddProvider(const std::string& prefix, Provider provider, Lister lister = {});
  void AddSearchFolder(const std::filesystem::path& folder);

  // Empty for an unknown path; a damaged file is reported once in the log and stays unknown.
  AudioClipPtr Load(std::string_view path);
  bool IsCached(std::string_view path) const { return cache_.count(std::string(path)) != 0; }

  // Registered paths and every path the providers list, sorted, without duplicates.
  std::vector<std::string> KnownPaths() const;

  // Forgets what was loaded (clips still playing stay alive with their sources).
  void ClearCache() { cache_.clear(); }
  // Forgets everything: registrations, providers, folders and the cache.
  void Reset();

 private:
  struct ProviderEntry {
    std::string prefix;
    Provider make;
    Lister list;
  };
  AudioClipPtr Resolve(const std::string& path);

  std::map<std::string, AudioClipPtr, std::less<>> registered_;
  std::vector<ProviderEntry> providers_;
  std::vector<std::filesystem::path> folders_;
  std::map<std::string, AudioClipPtr, std::less<>> cache_;
};

}  // namespace engine
