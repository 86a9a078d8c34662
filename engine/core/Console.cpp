/*
 * Keeps commands by name and runs text lines against them. Execute has Check look up the first
 * word and compare the argument count, then splits the line again and hands the words after the
 * name to the handler. Refusals and results both end in the history, and a depth counter tells an
 * outer command from one its handler runs.
 */
#include "engine/core/Console.h"

#include "engine/core/MessageText.h"

namespace engine {

void Console::Register(const std::string& name, const std::string& help, Args args, Handler fn) {
  commands_[name] = Command{help, args, std::move(fn)};
}

bool Console::Check(const std::string& line, std::string& error) const {
  const auto words = Split(line);
  if (words.empty()) {
    error = "empty console command";
    return false;
  }
  auto it = commands_.find(words[0]);
  if (it == commands_.end()) {
    error = "unknown console command " + MessageText::Quote(words[0]) + " (try 'help')";
    return false;
  }
  const Args& a = it->second.args;
  // The command name is not counted: "timescale 2" gives n = 1.
  const int n = static_cast<int>(words.size()) - 1;
  if (n >= a.min && n <= a.max) return true;
  const std::string& name = words[0];
  // Past the range test, a maximum of 0 means at least one extra word, so words[1] exists.
  if (a.max == 0)
    error = name + " takes no arguments (got " + MessageText::Quote(words[1]) + ")";
  else if (n > a.max)
    error = name + " takes " + (a.min == a.max ? "" : "at most ") + std::to_string(a.max) + " argument" +
            (a.max == 1 ? "" : "s") + " (got " + std::to_string(n) + "; the first extra is " +
            MessageText::Quote(words[static_cast<size_t>(a.max) + 1]) + "); usage: " + it->second.help;
  else
    error = name + " needs " + (a.min == a.max ? "" : "at least ") + std::to_string(a.min) + " argument" +
            (a.min == 1 ? "" : "s") + "; usage: " + it->second.help;
  return false;
}

std::vector<std::string> Console::Split(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, have = false;
  for (char ch : line) {
    // A quote only toggles grouping and is dropped, even inside a word: ab"c d" gives abc d.
    // Setting have lets "" yield an empty argument. An unclosed quote groups the rest of the line.
    if (ch == '"') {
      quoted = !quoted;
      have = true;
    } else if ((ch == ' ' || ch == '\t') && !quoted) {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += ch;
      have = true;
    }
  }
  if (have) out.push_back(cur);
  return out;
}

Console::Result Console::Execute(const std::string& line) {
  Result r;
  std::string error;
  if (!Check(line, error)) {
    r = {false, error};
  } else {
    auto words = Split(line);
    std::vector<std::string> args(words.begin() + 1, words.end());
    // A handler may call Execute itself; the depth then stays above 0 until the outermost handler
    // returns.
    ++depth_;
    r = commands_.at(words[0]).fn(args);
    --depth_;
  }
  history_.push_back("> " + line);
  if (!r.output.empty()) history_.push_back(r.output);
  // Drops the oldest 100 at once: 201 entries become 101.
  if (history_.size() > 200) history_.erase(history_.begin(), history_.begin() + 100);
  if (depth_ == 0 && onExecuted) onExecuted(line, r);
  return r;
}

std::vector<std::string> Console::Names() const {
  std::vector<std::string> n;
  for (auto& [k, v] : commands_) n.push_back(k);
  return n;
}

const std::string& Console::Help(const std::string& name) const {
  // Static, so the reference returned for an unknown name stays valid.
  static const std::string none;
  auto it = commands_.find(name);
  return it == commands_.end() ? none : it->second.help;
}

}  // namespace engine
