#include "engine/core/ScriptPlayer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"

namespace engine {

bool ScriptPlayer::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the input script";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadText(ss.str(), path, error);
}

bool ScriptPlayer::LoadText(const std::string& text, const std::string& sourceName, std::string& error) {
  std::vector<Event> parsed;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) {
    error = sourceName + ":" + std::to_string(lineNo) + ": " + msg;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;  // blank lines and comments
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    if (!j.contains("t") || !j["t"].is_number()) return fail("missing number \"t\" (seconds)");
    double t = j["t"].get<double>();
    if (!(t >= 0.0) || t > 1e7) return fail("\"t\" must be a time in seconds from 0");
    std::string kind;
    for (auto& [k, v] : j.items()) {
      if (k == "t") continue;
      bool known = k == "cmd" || engine_.scriptEvents().count(k) != 0;
      if (!known) continue;
      if (!kind.empty()) return fail("more than one event on the line (\"" + kind + "\" and \"" + k + "\")");
      kind = k;
    }
    if (kind.empty()) {
      std::string keys;
      for (auto& [k, v] : j.items())
        if (k != "t") keys += (keys.empty() ? "" : ", ") + k;
      std::string known = "cmd";
      for (auto& [k, v] : engine_.scriptEvents()) known += ", " + k;
      return fail("no known event" + (keys.empty() ? std::string() : " in {" + keys + "}") + " (known: " + known + ")");
    }
    if (kind == "cmd") {
      if (!j["cmd"].is_string()) return fail("\"cmd\" must be a string");
      auto words = Console::Split(j["cmd"].get<std::string>());
      if (words.empty()) return fail("empty console command");
      if (!engine_.console().Has(words[0])) return fail("unknown console command '" + words[0] + "'");
    }
    parsed.push_back(Event{t, kind, j, lineNo});
  }
  std::stable_sort(parsed.begin(), parsed.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
  source_ = sourceName;
  events_ = std::move(parsed);
  next_ = 0;
  return true;
}

void ScriptPlayer::PollInput() {
  if (failed()) return;
  const double now = engine_.time().unscaledTime + 1e-6;
  while (next_ < events_.size() && events_[next_].t <= now) {
    const Event& e = events_[next_++];
    std::string err;
    bool ok = true;
    if (e.kind == "cmd") {
      auto r = engine_.console().Execute(e.body["cmd"].get<std::string>());
      ok = r.ok;
      err = r.output;
    } else {
      auto it = engine_.scriptEvents().find(e.kind);
      ok = it != engine_.scriptEvents().end() && it->second(e.body, err);
    }
    if (!ok) {
      error_ = source_ + ":" + std::to_string(e.line) + ": " + (err.empty() ? "event rejected" : err);
      return;
    }
  }
}

}  // namespace engine
