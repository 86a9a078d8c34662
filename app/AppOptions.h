#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What the command line asked for.
struct AppOptions {
  bool headless = false;
  std::string scene;  // empty: the boot flow
  std::optional<int> frames;
  std::optional<double> seconds;
  uint32_t seed = 1;
  bool seedGiven = false;  // a replayed recording brings its own seed otherwise
  std::string dataDir;  // empty: the default data folder
  std::optional<std::string> contentDir;  // unset: generated/ beside the program
  std::optional<double> dt;
  std::string inputFile;
  std::string dumpFile;
  int dumpEvery = 0;
  bool dev = false;
  bool touch = false;
  bool uncapped = false;
  std::string screenshot;
  bool gles = false;          // --gles: draw on an OpenGL ES 3.0 context, as a phone does
  std::string recordFile;     // --record: what the game consumed, as a replayable script
  bool forceVersion = false;  // replay a recording made by another version of the game
  std::string host = "none";  // "dev": a stand-in phone activity that logs to <data dir>/host.log
};

// Parses argv. Returns 0 to run, 2 on bad input, -1 after --help (print and exit 0);
// `message` holds what to print.
int ParseOptions(int argc, const char* const* argv, AppOptions& out, std::string& message);

}  // namespace app
