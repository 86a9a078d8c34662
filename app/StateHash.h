#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

// The game's state at the end of a frame reduced to hashes: the dump's fields, each section hashed
// on its own, less what describes the machine, the clock or the run's files. A recording holds
// these, and a replay that reaches the same hashes played the same game.
class StateHash {
 public:
  // {"frame": N, "hash": "16 hex digits", "sections": {"player": "...", ...}}
  static nlohmann::json Of(engine::Engine& e);
  // The same from a whole dump record (as DumpWriter::Snapshot makes it).
  static nlohmann::json OfSnapshot(nlohmann::json snapshot);
  // The dump's fields left out, as JSON pointers: frame costs, allocations, what was drawn, how
  // caches were found and how long the world took to build, where the save file lives.
  static const std::vector<std::string>& Excluded();
  // The sections whose hashes differ (or that only one side has), in name order.
  static std::vector<std::string> Differences(const nlohmann::json& recorded, const nlohmann::json& replayed);
  // FNV-1a, 64 bits, as 16 hex digits.
  static std::string Hex(const std::string& bytes);
};

}  // namespace app
