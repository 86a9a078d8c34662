#pragma once
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

// Writes state dumps so that a reader never sees half a file: everything goes to a temporary file
// beside FILE, renamed over FILE when the run ends. A run that fails, or a writer dropped unfinished,
// leaves neither; messages name FILE as the user gave it.
class DumpWriter {
 public:
  DumpWriter() = default;
  DumpWriter(const DumpWriter&) = delete;
  DumpWriter& operator=(const DumpWriter&) = delete;
  ~DumpWriter() { Discard(); }

  // False with a message when FILE cannot be written (a folder, a missing folder, no room).
  bool Open(const std::string& path, std::string& error);
  void WriteLine(const nlohmann::json& j);
  // One record of a series: the snapshot, less the static sections that are as last written.
  void WriteRecord(engine::Engine& e);
  bool Finish(std::string& error);
  // Drops what was written: a failed run leaves no dump behind.
  void Discard();
  bool open() const { return out_.is_open(); }

  // The whole state of a run: frame, time, scene, seed, frame costs and every subsystem's section.
  static nlohmann::json Snapshot(engine::Engine& e);

 private:
  std::string path_, tmp_;
  std::ofstream out_;
  std::map<std::string, nlohmann::json> lastStatic_;
};

}  // namespace app
