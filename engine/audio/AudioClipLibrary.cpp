/*
 * Resolves asset paths to clips and remembers each answer, including failures. Load consults the
 * cache first and falls back to Resolve, which tries registrations, providers and folders in turn.
 * Because misses are cached, each method that adds a source also drops the entries it could
 * change.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/audio/WavCodec.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Asset paths never climb out of a search folder or name an absolute file.
bool SafeRelative(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // Using <= lets a trailing slash produce one last empty part, so "a/" is refused like "a//b".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

void AudioClipLibrary::Register(const std::string& path, AudioClipPtr clip) {
  registered_[path] = std::move(clip);
  // Drops a cached clip or miss, so that the next Load sees the new registration.
  cache_.erase(path);
}

void AudioClipLibrary::AddProvider(const std::string& prefix, Provider provider, Lister lister) {
  providers_.push_back({prefix, std::move(provider), std::move(lister)});
  // A miss remembered before this provider came may now resolve.
  for (auto it = cache_.begin(); it != cache_.end();) it = it->second ? std::next(it) : cache_.erase(it);
}

void AudioClipLibrary::AddSearchFolder(const std::filesystem::path& folder) {
  folders_.push_back(folder);
  // Only misses go; clips already found keep their cached answer.
  for (auto it = cache_.begin(); it != cache_.end();) it = it->second ? std::next(it) : cache_.erase(it);
}

AudioClipPtr AudioClipLibrary::Load(std::string_view path) {
  // A null clip in the cache is a remembered miss and returns at once.
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  std::string key(path);
  AudioClipPtr clip = Resolve(key);
  cache_.emplace(std::move(key), clip);
  return clip;
}

AudioClipPtr AudioClipLibrary::Resolve(const std::string& path) {
  // A path registered with a null clip ends the search here, hiding providers and files.
  if (auto it = registered_.find(path); it != registered_.end()) return it->second;
  for (auto& p : providers_) {
    // An empty prefix matches every path. A provider that returns nothing passes the path on to
    // the next one.
    if (path.compare(0, p.prefix.size(), p.prefix) != 0) continue;
    if (AudioClipPtr clip = p.make(path)) return clip;
  }
  if (!SafeRelative(path)) return nullptr;
  for (auto& folder : folders_) {
    std::filesystem::path file = folder / path;
    // Appends rather than replacing an extension, so "a.b" looks for "a.b.wav".
    file += ".wav";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    AudioClipPtr clip;
    std::string error;
    if (WavCodec::ReadFile(file, path, clip, error)) return clip;
    // A file that fails to decode does not end the search; a later folder may still supply the
    // path.
    Log::Warning("audio: " + error);
  }
  return nullptr;
}

std::vector<std::string> AudioClipLibrary::KnownPaths() const {
  std::set<std::string> all;
  for (auto& [path, clip] : registered_)
    if (clip) all.insert(path);
  for (auto& p : providers_)
    if (p.list)
      for (auto& path : p.list()) all.insert(path);
  // Files in search folders are not listed, though Load can find them.
  return {all.begin(), all.end()};
}

void AudioClipLibrary::Reset() {
  registered_.clear();
  providers_.clear();
  folders_.clear();
  cache_.clear();
}

}  // namespace engine
