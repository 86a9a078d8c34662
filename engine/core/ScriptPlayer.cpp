/*
 * Loads a script of timed JSON lines and plays it back against the engine's console and registered
 * script events. Loading checks every line and swaps the new event list in only when all pass, so
 * a failed load leaves the earlier script and position intact. Polling then walks the time-sorted
 * list with next_, playing whatever is due. The first event that fails sets error_, after which
 * polling does nothing.
 */
#include "engine/core/ScriptPlayer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/MessageText.h"

namespace engine {

namespace {

// How deep the brackets of a JSON text go, counting outside strings; stops past `limit`.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
      // With a limit of 8, the ninth open bracket returns 9 at once and the rest is not scanned.
      if (deepest > limit) return deepest;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

std::string FieldList(const std::string& kind, const std::vector<std::string>& fields) {
  std::string out = "t, " + kind;
  for (const auto& f : fields) out += ", " + f;
  return out;
}

}  // namespace

bool ScriptPlayer::LoadFile(const std::string& path, std::string& error) {
  const std::string shown = MessageText::Quote(path, 4096);
  std::error_code ec;
  // Opening a folder as a stream can succeed on some systems and fail only on reading, so it is
  // told apart first.
  if (std::filesystem::is_directory(path, ec)) {
    error = shown + " is a folder, not an input script";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the input script " + shown + " (" + std::strerror(errno) + ")";
    return false;
  }
  std::string text;
  char buf[1 << 16];
  // The last block usually comes up short, which fails the read; gcount still reports its bytes,
  // so the tail is kept.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
      error = "the input script " + shown + " is larger than " + std::to_string(kMaxBytes >> 20) + " MB";
      return false;
    }
  }
  if (in.bad()) {
    error = "cannot read the input script " + shown + " (" + std::strerror(errno) + ")";
    return false;
  }
  return LoadText(text, path, error);
}

bool ScriptPlayer::LoadText(const std::string& text, const std::string& sourceName, std::string& error) {
  std::vector<Event> parsed;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  const std::string source = MessageText::OneLine(sourceName, 4096);
  // Captures the line and its number by reference, so the message names the line being read at the
  // time of the call.
  auto fail = [&](const std::string& msg) {
    error = source + ":" + std::to_string(lineNo) + ": " + msg + ": " + MessageText::Quote(line);
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;  // blank lines and comments
    // A deep line is refused unparsed: its tree would be copied and freed recursively.
    if (NestingDepth(line, kMaxDepth) > kMaxDepth)
      return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    // With exceptions off, bad JSON comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("not a JSON object");
    auto t = j.find("t");
    if (t == j.end() || !t->is_number()) return fail("missing number \"t\" (seconds)");
    const double seconds = t->get<double>();
    // The negated comparison also turns away NaN, which a plain "less than zero" would let
    // through.
    if (!(seconds >= 0.0) || seconds > 1e7) return fail("\"t\" must be a time in seconds from 0 to 1e7");

    std::string kind;
    // The event is whichever key is "cmd" or registered with the engine; other keys are judged
    // below, once the kind and its fields are known.
    for (auto& [k, v] : j.items()) {
      if (k == "t" || (k != "cmd" && engine_.scriptEvents().count(k) == 0)) continue;
      if (!kind.empty())
        return fail("more than one event on the line (" + MessageText::Quote(kind) + " and " + MessageText::Quote(k) +
                    ")");
      kind = k;
    }
    if (kind.empty()) {
      std::string known = "cmd";
      for (auto& [k, v] : engine_.scriptEvents()) known += ", " + k;
      return fail("no known event (known: " + known + ")");
    }
    static const std::vector<std::string> kNoFields;
    const Engine::ScriptEventKind* def = kind == "cmd" ? nullptr : &engine_.scriptEvents().at(kind);
    const std::vector<std::string>& fields = def ? def->fields : kNoFields;
    for (auto& [k, v] : j.items()) {
      if (k == "t" || k == kind || std::find(fields.begin(), fields.end(), k) != fields.end()) continue;
      return fail("unknown field " + MessageText::Quote(k) + " in a " + kind + " event (fields: " +
                  FieldList(kind, fields) + ")");
    }
    std::string why;
    if (!def) {
      if (!j["cmd"].is_string()) return fail("\"cmd\" must be a string");
      if (!engine_.console().Check(j["cmd"].get<std::string>(), why)) return fail(why);
    } else if (def->check && !def->check(j, why)) {
      return fail(why.empty() ? "malformed " + kind + " event" : why);
    }
    // The line number is stored because sorting loses the file order that errors must refer to.
    parsed.push_back(Event{seconds, kind, std::move(j), lineNo});
  }
  // Stable, so events with equal times keep their file order: lines timed 2, 1, 1 play as second,
  // third, first.
  std::stable_sort(parsed.begin(), parsed.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
  source_ = source;
  events_ = std::move(parsed);
  next_ = 0;
  return true;
}

void ScriptPlayer::PollInput() {
  if (failed()) return;
  // The small allowance absorbs rounding in summed frame times: an event at 0.5 plays when the
  // clock reads 0.4999995.
  const double now = engine_.time().unscaledTime + 1e-6;
  // One call plays all events that are due, so a long frame delays events but skips none.
  while (next_ < events_.size() && events_[next_].t <= now) {
    const Event& e = events_[next_++];
    std::string err;
    bool ok = true;
    playing_ = &e;
    if (e.kind == "cmd") {
      const std::string& command = e.body["cmd"].get_ref<const std::string&>();
      auto r = engine_.console().Execute(command);
      ok = r.ok;
      err = r.output;
      if (ok && onReply) onReply(command, r.output);
    } else {
      auto it = engine_.scriptEvents().find(e.kind);
      // A kind no longer registered, or one without a play function, counts as a failure; err is
      // then empty and the message becomes "event rejected".
      ok = it != engine_.scriptEvents().end() && it->second.play && it->second.play(e.body, err);
    }
    playing_ = nullptr;
    // Runs before error_ is set, so failed() is still false inside the callback even when ok is
    // false.
    if (onPlayed) onPlayed(e, ok);
    if (!ok) {
      // What a command or an event said may quote anything the script held.
      error_ = source_ + ":" + std::to_string(e.line) + ": " + MessageText::OneLine(err.empty() ? "event rejected" : err);
      return;
    }
  }
}

}  // namespace engine
