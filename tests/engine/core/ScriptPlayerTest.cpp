/*
 * Tests how an input script is read and played, and how console commands have their arguments
 * counted. ScriptRig joins an engine, a ScriptPlayer and a few made-up commands and events; a test
 * hands text or a path to the player, then looks at the verdict, the error text or the numbers
 * that the poke event recorded. Playing takes frames run after a successful load. A refused line
 * is expected to be reported with its source and line number first and the quoted line last. The
 * final test uses a Console on its own, without an engine.
 */
#include "engine/core/ScriptPlayer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
namespace {

// An engine with the built-in commands, one command of each argument shape and one event kind
// whose lines may carry a "speed" number.
struct ScriptRig {
  ScriptRig() {
    player = e.AddModule<ScriptPlayer>(e);
    // Registered without a count of arguments, so any argument at all is refused.
    e.console().Register("wave", "wave: waves", [](const std::vector<std::string>&) { return Console::Result{}; });
    e.console().Register("say", "say WORD [WORD]: says one or two words", Console::Args{1, 2},
                         [](const std::vector<std::string>&) { return Console::Result{}; });
    Engine::ScriptEventKind poke;
    poke.fields = {"speed"};
    // Looks only at the types of the values. It indexes "poke" without asking whether it is there,
    // so it relies on being called for lines that have that key.
    poke.check = [](const nlohmann::json& j, std::string& why) {
      if (!j["poke"].is_number_integer()) {
        why = "\"poke\" must be a whole number";
        return false;
      }
      if (j.contains("speed") && !j["speed"].is_number()) {
        why = "\"speed\" must be a number";
        return false;
      }
      return true;
    };
    // Converts without testing the type again, because check has already accepted the line. The
    // lambda holds this, so a rig must stay where it was built: a copy's events would still write
    // to the first rig's pokes.
    poke.play = [this](const nlohmann::json& j, std::string&) {
      pokes.push_back(j["poke"].get<int>());
      return true;
    };
    e.RegisterScriptEvent("poke", poke);
  }
  // Uses EXPECT rather than ASSERT because it has to return a value; if the text is wrongly
  // accepted, the caller goes on with whatever error holds.
  std::string Refusal(const std::string& text) {
    std::string error;
    EXPECT_FALSE(player->LoadText(text, "s.jsonl", error)) << text;
    return error;
  }
  Engine e;
  ScriptPlayer* player;
  std::vector<int> pokes;
};

// The arrays sit inside the line's own object, which is a level too: Nested(7) is 8 levels deep in
// all.
std::string Nested(int levels) {
  return "{\"t\": 0, \"poke\": 1, \"speed\": " + std::string(static_cast<size_t>(levels), '[') +
         std::string(static_cast<size_t>(levels), ']') + "}";
}

// Every line is checked when the script is read: one at t = 50 stops a run of one frame.
TEST(ScriptLines, EveryLineIsCheckedWhenTheScriptIsRead) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {R"({"t": 50, "cmd": "quit --force"})", "quit takes no arguments (got '--force')"},
      {R"({"t": 50, "cmd": "wave at them"})", "wave takes no arguments (got 'at')"},
      {R"({"t": 50, "cmd": "say"})", "say needs at least 1 argument; usage: say WORD [WORD]"},
      {R"({"t": 50, "cmd": "say a b c"})", "say takes at most 2 arguments (got 3; the first extra is 'c')"},
      {R"({"t": 50, "cmd": "timescale"})", "timescale needs 1 argument"},
      {R"({"t": 50, "cmd": "teleport-to-mars"})", "unknown console command 'teleport-to-mars'"},
      {R"({"t": 50, "cmd": ""})", "empty console command"},
      {R"({"t": 50, "cmd": 7})", "\"cmd\" must be a string"},
      {R"({"t": 50, "cmd": "help", "acton": "click"})", "unknown field 'acton' in a cmd event (fields: t, cmd)"},
      {R"({"t": 50, "poke": 1, "sped": 2})", "unknown field 'sped' in a poke event (fields: t, poke, speed)"},
      {R"({"t": 50, "poke": "one"})", "\"poke\" must be a whole number"},
      {R"({"t": 50, "poke": 1, "cmd": "help"})", "more than one event on the line"},
      {R"({"t": 50, "wiggle": 1})", "no known event (known: cmd, poke)"},
      {R"({"t": -1, "poke": 1})", "\"t\" must be a time in seconds"},
      {R"({"t": 1e999, "poke": 1})", "not valid JSON"},
      {R"({"t": 1e300, "poke": 1})", "\"t\" must be a time in seconds"},
      {R"({"t": "soon", "poke": 1})", "missing number \"t\""},
      {R"({"poke": 1})", "missing number \"t\""},
      {R"([1, 2])", "not a JSON object"},
      {R"({"t": 1, "poke": 1)", "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptRig rig;
    // The bad line comes third, after a good event and a comment, so the expected number 3 shows
    // that comment lines are counted as well.
    const std::string error = rig.Refusal(std::string("{\"t\": 0, \"poke\": 1}\n# fine so far\n") + c.line);
    // rfind with start 0 can match only at the very beginning, so this is a "starts with" test.
    EXPECT_EQ(error.rfind("s.jsonl:3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // The line itself closes the message, quoted.
    EXPECT_NE(error.find(": '" + std::string(c.line).substr(0, 10)), std::string::npos) << error;
  }
}

TEST(ScriptLines, AGoodScriptPlaysInTimeOrderWithItsFields) {
  ScriptRig rig;
  std::string error;
  // The lines are out of order on purpose: the poke at 0.1 s is written before the one at 0 s, yet
  // 1 must be recorded before 2. The quoted "two words" reach say as one argument.
  ASSERT_TRUE(rig.player->LoadText("{\"t\": 0.1, \"poke\": 2, \"speed\": 1.5}\n"
                                   "{\"t\": 0, \"poke\": 1}\n"
                                   "{\"t\": 0, \"cmd\": \"say \\\"two words\\\"\"}\n",
                                   "s.jsonl", error))
      << error;
  rig.e.RunFrames(4);
  EXPECT_FALSE(rig.player->failed()) << rig.player->error();
  EXPECT_EQ(rig.pokes, (std::vector<int>{1, 2}));
}

// A deeply nested line is refused before it is parsed: copying or freeing its tree recursively
// overflowed the stack. Levels the format uses still pass.
TEST(ScriptLines, NestingIsLimited) {
  for (int levels : {10000, 150000}) {
    ScriptRig rig;
    const std::string error = rig.Refusal(Nested(levels));
    EXPECT_EQ(error.rfind("s.jsonl:1: nested deeper than 8 levels: '{", 0), 0u) << error.substr(0, 200);
    // The line is at least 20000 characters long here, so this bound also proves that the quote is
    // cut.
    EXPECT_LT(error.size(), 200u);
  }
  // Seven levels pass the limit (and then fail the poke's own check); brackets in strings are text.
  ScriptRig rig;
  // Getting the poke's own message means that the line went through the depth limit and the parser
  // first.
  EXPECT_NE(rig.Refusal(Nested(7)).find("\"speed\" must be a number"), std::string::npos);
  // The brackets follow an escaped quote inside the string. If that quote were taken for the end
  // of the string, the 50 brackets would count as levels and the error would be about nesting
  // instead of field x.
  EXPECT_NE(rig.Refusal("{\"t\": 0, \"cmd\": \"say \\\"" + std::string(50, '[') + "\", \"x\": 1}").find("unknown field 'x'"),
            std::string::npos);
}

// A 16 MB line or an escape sequence never reaches the terminal whole.
TEST(ScriptLines, TheQuotedLineIsCutAndEscaped) {
  ScriptRig rig;
  // 16 << 20 is 16777216 letters; the JSON around them adds 19 bytes, so the message must report
  // 16777235 bytes.
  const std::string huge = "{\"t\": 0, \"cmd\": \"" + std::string(16 << 20, 'x') + "\"}";
  std::string error = rig.Refusal(huge);
  EXPECT_LT(error.size(), 300u);
  EXPECT_NE(error.find("'... (" + std::to_string(huge.size()) + " bytes)"), std::string::npos) << error.substr(0, 300);
  // One control byte is inside the string and one after the closing brace, so both places have to
  // be escaped when the line is quoted.
  error = rig.Refusal("{\"t\": 0, \"cmd\": \"\x1b[2Jwave\"}\x07");
  EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
  EXPECT_EQ(error.find('\x07'), std::string::npos) << error;
  EXPECT_NE(error.find("\\x1b[2J"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(ScriptLines, AFileThatIsNoScriptIsRefusedByTheNameGiven) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char tmpl[] = "/tmp/citybreak-script-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path dir = tmpl;
  ScriptRig rig;
  std::string error;
  EXPECT_FALSE(rig.player->LoadFile(dir.string(), error));
  EXPECT_EQ(error, "'" + dir.string() + "' is a folder, not an input script");
  EXPECT_FALSE(rig.player->LoadFile((dir / "missing.jsonl").string(), error));
  EXPECT_NE(error.find("cannot read the input script '" + (dir / "missing.jsonl").string() + "'"), std::string::npos)
      << error;
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(dir / "ok.jsonl") << "{\"t\": 0, \"poke\": 3}\n";
  EXPECT_TRUE(rig.player->LoadFile((dir / "ok.jsonl").string(), error)) << error;
  // This device never runs out of bytes, so the limit must hold while reading; waiting for the end
  // of the file would never return.
  EXPECT_FALSE(rig.player->LoadFile("/dev/zero", error));
  EXPECT_NE(error.find("larger than 64 MB"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

TEST(ConsoleArgs, CountsAreCheckedBeforeACommandRuns) {
  Console c;
  int runs = 0;
  c.Register("say", "say WORD [WORD]: says", Console::Args{1, 2}, [&](const std::vector<std::string>&) {
    ++runs;
    return Console::Result{};
  });
  c.Register("wave", "wave: waves", [&](const std::vector<std::string>&) {
    ++runs;
    return Console::Result{};
  });
  EXPECT_FALSE(c.Execute("wave now").ok);
  EXPECT_FALSE(c.Execute("say").ok);
  EXPECT_FALSE(c.Execute("say a b c").ok);
  // The three refusals above must not have reached a handler.
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(c.Execute("say a").ok);
  // Quotes group words: "a b" and c are two arguments, which is just within the maximum.
  EXPECT_TRUE(c.Execute("say \"a b\" c").ok);
  EXPECT_TRUE(c.Execute("wave").ok);
  EXPECT_EQ(runs, 3);
  std::string error;
  // Check only judges the line and runs nothing. The message must hold the command's name alone,
  // without the control byte that follows it.
  EXPECT_FALSE(c.Check("nope \x1b", error));
  EXPECT_EQ(error, "unknown console command 'nope' (try 'help')");
}

}  // namespace
}  // namespace engine
