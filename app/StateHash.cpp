#include "app/StateHash.h"

#include <cstdint>
#include <cstdio>
#include <set>

#include "app/DumpWriter.h"
#include "engine/core/Engine.h"

namespace app {

const std::vector<std::string>& StateHash::Excluded() {
  static const std::vector<std::string> kExcluded = {
      "/frameCost",             // milliseconds of this machine
      "/allocations",           // the build's allocator and the window's drawing
      "/render",                // a headless replay draws nothing
      "/audio/backend",         // a device in a window, the recording backend headless
      "/sounds",                // rendered now or found in the cache
      "/uiAtlas",               // made now or found in the cache
      "/world/build",           // seconds the city took to build
      "/world/navmesh/seconds",
      "/world/navmesh/threads",
      "/world/navmesh/fromShipped",
      "/world/navmesh/shippedStale",
      "/world/navmesh/fromCache",
      "/world/navmesh/cacheDamaged",
      "/prefs/path",            // the data folder of this run
      "/prefs/movedAside",
      "/record",                // what this run records and replays
  };
  return kExcluded;
}

std::string StateHash::Hex(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

nlohmann::json StateHash::OfSnapshot(nlohmann::json snapshot) {
  for (const std::string& pointer : Excluded()) {
    const nlohmann::json::json_pointer p(pointer);
    if (!snapshot.contains(p)) continue;
    snapshot.at(p.parent_pointer()).erase(p.back());
  }
  nlohmann::json sections = nlohmann::json::object();
  std::string all;
  // Objects keep their keys in name order, so equal states give equal texts.
  for (auto& [name, value] : snapshot.items()) {
    const std::string h = Hex(value.dump());
    sections[name] = h;
    all += name + "=" + h + ";";
  }
  return {{"frame", snapshot.value("frame", uint64_t{0})}, {"hash", Hex(all)}, {"sections", sections}};
}

nlohmann::json StateHash::Of(engine::Engine& e) { return OfSnapshot(DumpWriter::Snapshot(e)); }

std::vector<std::string> StateHash::Differences(const nlohmann::json& recorded, const nlohmann::json& replayed) {
  std::set<std::string> names;
  const nlohmann::json empty = nlohmann::json::object();
  const nlohmann::json& a = recorded.contains("sections") ? recorded["sections"] : empty;
  const nlohmann::json& b = replayed.contains("sections") ? replayed["sections"] : empty;
  for (auto& [k, v] : a.items()) names.insert(k);
  for (auto& [k, v] : b.items()) names.insert(k);
  std::vector<std::string> out;
  for (const std::string& n : names)
    if (!a.contains(n) || !b.contains(n) || a[n] != b[n]) out.push_back(n);
  return out;
}

}  // namespace app
