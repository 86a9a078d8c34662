/*
 * Turns argv into an AppOptions, or into a message and a code that tells the caller to stop. CLI11
 * splits the arguments and fills in the text and flag options directly, while numbers arrive as
 * strings and go through WholeNumber or FiniteNumber, which check the form first and the range
 * second. Checks that concern the host name or several options at once come last, when each value
 * is known.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/MessageText.h"

namespace app {

namespace {

constexpr const char* kHelpHint = "; run with --help for the options";

std::string Said(const std::string& option, const std::string& value, const std::string& what) {
  return "citybreak: " + option + " " + engine::MessageText::Quote(value) + " " + what + kHelpHint;
}

// The whole text as a whole number in [lo, hi]; CLI11 would take "1e3" or "0x10" for an int.
bool WholeNumber(const std::string& option, const std::string& text, long long lo, long long hi, long long& out,
                 std::string& message) {
  long long v = 0;
  // from_chars does not accept a leading plus sign, so it is skipped here: "+5" gives 5. A lone
  // "+" is not skipped and fails as no number.
  const char* begin = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
  // from_chars stops at the first character it cannot use, so the end must be compared too: "1e3"
  // parses as 1 with "e3" left over and is refused.
  if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) {
    message = Said(option, text, "is not a whole number");
    return false;
  }
  // A number too long for long long still has all its digits consumed, so it passes the form check
  // above and is reported here as out of range.
  if (ec == std::errc::result_out_of_range || v < lo || v > hi) {
    message = Said(option, text, "is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return false;
  }
  out = v;
  return true;
}

// A finite number in [lo, hi]: "nan" would never end a run and "inf" never start one.
bool FiniteNumber(const std::string& option, const std::string& text, double lo, double hi, double& out,
                  std::string& message) {
  double v = 0.0;
  const char* begin = text.data() + (text.size() > 1 && text[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
  if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) {
    message = Said(option, text, "is not a number");
    return false;
  }
  // from_chars reads "nan" and "inf" without an error, so isfinite has to catch them; "1e999" is
  // caught by the error code instead.
  if (ec == std::errc::result_out_of_range || !std::isfinite(v)) {
    message = Said(option, text, "is not a finite number");
    return false;
  }
  if (!(v >= lo && v <= hi)) {
    // A stream prints the limits briefly, as 0.0001 or 1e+07, where std::to_string would give six
    // decimals for both.
    std::ostringstream range;
    range << lo << " to " << hi;
    message = Said(option, text, "is out of range (" + range.str() + ")");
    return false;
  }
  out = v;
  return true;
}

}  // namespace

int ParseOptions(int argc, const char* const* argv, AppOptions& o, std::string& message) {
  CLI::App cli{"Citybreak: an open-world action game in a city"};
  cli.set_help_flag("-h,--help", "Show this help and exit");
  // Numbers are taken as text and read here, so every one is checked the same way.
  std::string frames, seconds, seed, dt, dumpEvery;
  cli.add_flag("--headless", o.headless, "Run without a window, audio device or real clock");
  cli.add_option("--scene", o.scene, "Start scene (default: the boot flow)");
  cli.add_option("--frames", frames, "Run this many frames (0 to 100000000), then exit")->type_name("N");
  cli.add_option("--seconds", seconds, "Run this many seconds of game time (0 to 1e7), then exit")->type_name("S");
  cli.add_option("--seed", seed, "Random seed (0 to 4294967295)")->type_name("N");
  cli.add_option("--data-dir", o.dataDir, "Folder for saved progress and caches");
  cli.add_option("--content-dir", o.contentDir,
                 "Folder of the content the build generated (default: generated/ beside the program)")
      ->type_name("DIR");
  cli.add_option("--dt", dt, "Fixed frame time in seconds, 0.0001 to 1 (headless default 1/30)")->type_name("S");
  cli.add_option("--input", o.inputFile, "Scripted input: JSON lines {\"t\": seconds, ...}");
  cli.add_option("--dump", o.dumpFile, "Write the game state as JSON at exit");
  cli.add_option("--dump-every", dumpEvery, "With --dump: a JSON-lines series, one state every N frames")->type_name("N");
  cli.add_flag("--dev", o.dev, "Development console on the backquote key");
  cli.add_flag("--touch", o.touch, "Touch mode: the mouse acts as finger 0");
  cli.add_flag("--uncapped", o.uncapped, "Do not pace frames to the target frame rate");
  cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame at exit (windowed)");
  cli.add_flag("--gles", o.gles, "Draw on an OpenGL ES 3.0 context, as a phone does (windowed)");
  cli.add_option("--record", o.recordFile,
                 "Write every input the game takes, replayable with --input FILE (with --dump-every N: "
                 "the state's hashes every N frames)");
  cli.add_flag("--force-version", o.forceVersion, "Replay a recording made by another version of the game");
  cli.add_option("--host", o.host, "Host activity behind the platform bridge: none or dev");
  // What CLI11 does not know is reported here, quoted like every other bad argument.
  cli.allow_extras();
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // The help exception derives from ParseError, so its handler has to stand first; otherwise
    // --help would end as bad input with code 2.
    message = cli.help();
    return -1;
  } catch (const CLI::ParseError& e) {
    message = "citybreak: " + engine::MessageText::OneLine(e.what(), 200) + kHelpHint;
    return 2;
  }
  const std::vector<std::string> extras = cli.remaining();
  if (!extras.empty()) {
    const std::string& first = extras.front();
    // rfind with position 0 looks at the first character alone, so "-x" is called an unknown
    // option and "x" an unexpected argument. Just the first leftover is reported.
    message = "citybreak: " + std::string(first.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") +
              engine::MessageText::Quote(first) + kHelpHint;
    return 2;
  }

  long long whole = 0;
  double number = 0.0;
  // Asking for the count keeps "not given" apart from a given value: --frames 0 stores 0 and runs
  // no frame, while leaving it out keeps the optional unset and sets no limit. An option given
  // with empty text is still checked and refused.
  if (cli.count("--frames")) {
    if (!WholeNumber("--frames", frames, 0, 100000000, whole, message)) return 2;
    o.frames = static_cast<int>(whole);
  }
  if (cli.count("--seconds")) {
    if (!FiniteNumber("--seconds", seconds, 0.0, 1e7, number, message)) return 2;
    o.seconds = number;
  }
  if (cli.count("--seed")) {
    // The upper bound is the largest uint32_t, so the cast below cannot lose anything.
    if (!WholeNumber("--seed", seed, 0, std::numeric_limits<uint32_t>::max(), whole, message)) return 2;
    o.seed = static_cast<uint32_t>(whole);
    o.seedGiven = true;
  }
  if (cli.count("--dt")) {
    if (!FiniteNumber("--dt", dt, 0.0001, 1.0, number, message)) return 2;
    o.dt = number;
  }
  if (cli.count("--dump-every")) {
    // The lower bound of 1 leaves 0 free to mean that no series was asked for.
    if (!WholeNumber("--dump-every", dumpEvery, 1, 100000000, whole, message)) return 2;
    o.dumpEvery = static_cast<int>(whole);
  }
  if (o.host != "none" && o.host != "dev") {
    message = Said("--host", o.host, "is not a host (none or dev)");
    return 2;
  }
  if (o.dumpEvery > 0 && o.dumpFile.empty() && o.recordFile.empty()) {
    message = std::string("citybreak: --dump-every needs --dump FILE or --record FILE") + kHelpHint;
    return 2;
  }
  return 0;
}

}  // namespace app
