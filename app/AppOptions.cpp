#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

namespace app {

int ParseOptions(int argc, const char* const* argv, AppOptions& o, std::string& message) {
  CLI::App cli{"Citybreak: an open-world action game in a city"};
  cli.set_help_flag("-h,--help", "Show this help and exit");
  int frames = -1;
  double seconds = -1.0, dt = -1.0;
  cli.add_flag("--headless", o.headless, "Run without a window, audio device or real clock");
  cli.add_option("--scene", o.scene, "Start scene (default: the boot flow)");
  cli.add_option("--frames", frames, "Run this many frames, then exit")->check(CLI::Range(0, 100000000));
  cli.add_option("--seconds", seconds, "Run this many seconds of game time, then exit")->check(CLI::Range(0.0, 1e7));
  cli.add_option("--seed", o.seed, "Random seed");
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress and caches");
  cli.add_option("--dt", dt, "Fixed frame time in seconds (headless default 1/30)")->check(CLI::Range(0.0001, 1.0));
  cli.add_option("--input", o.inputFile, "Scripted input: JSON lines {\"t\": seconds, ...}");
  cli.add_option("--dump", o.dumpFile, "Write the game state as JSON at exit");
  cli.add_option("--dump-every", o.dumpEvery, "With --dump: a JSON-lines series, one state every N frames")
      ->check(CLI::Range(1, 100000000));
  cli.add_flag("--dev", o.dev, "Development console on the backquote key");
  cli.add_flag("--touch", o.touch, "Touch mode: the mouse acts as finger 0");
  cli.add_flag("--uncapped", o.uncapped, "Do not pace frames to the target frame rate");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame at exit (windowed)");
  cli.add_option("--host", o.host, "Host activity behind the platform bridge: none or dev")
      ->check(CLI::IsMember({"none", "dev"}));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    message = cli.help();
    return -1;
  } catch (const CLI::ParseError& e) {
    message = std::string("citybreak: ") + e.what() + "\nRun with --help for the options.";
    return 2;
  }
  if (frames >= 0) o.frames = frames;
  if (seconds >= 0.0) o.seconds = seconds;
  if (dt > 0.0) o.dt = dt;
  if (o.dumpEvery > 0 && o.dumpFile.empty()) {
    message = "citybreak: --dump-every needs --dump FILE";
    return 2;
  }
  return 0;
}

}  // namespace app
