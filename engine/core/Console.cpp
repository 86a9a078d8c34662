#include "engine/core/Console.h"

namespace engine {

void Console::Register(const std::string& name, const std::string& help, Handler fn) {
  commands_[name] = Command{help, std::move(fn)};
}

std::vector<std::string> Console::Split(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, have = false;
  for (char ch : line) {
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
  auto words = Split(line);
  if (words.empty()) return {false, "empty command"};
  auto it = commands_.find(words[0]);
  Result r;
  if (it == commands_.end()) {
    r = {false, "unknown console command '" + words[0] + "' (try 'help')"};
  } else {
    std::vector<std::string> args(words.begin() + 1, words.end());
    r = it->second.fn(args);
  }
  history_.push_back("> " + line);
  if (!r.output.empty()) history_.push_back(r.output);
  if (history_.size() > 200) history_.erase(history_.begin(), history_.begin() + 100);
  return r;
}

std::vector<std::string> Console::Names() const {
  std::vector<std::string> n;
  for (auto& [k, v] : commands_) n.push_back(k);
  return n;
}

const std::string& Console::Help(const std::string& name) const {
  static const std::string none;
  auto it = commands_.find(name);
  return it == commands_.end() ? none : it->second.help;
}

}  // namespace engine
