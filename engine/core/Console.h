#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// The development console: named commands any module can add, run from the keyboard or a script.
class Console {
 public:
  struct Result {
    bool ok = true;
    std::string output;
  };
  using Handler = std::function<Result(const std::vector<std::string>& args)>;
  // How many arguments a command takes. Other counts are refused before the command runs, and a
  // script line with one is refused when the script is read.
  struct Args {
    int min = 0;
    int max = 0;
  };

  // A command that takes no arguments.
  void Register(const std::string& name, const std::string& help, Handler fn) {
    Register(name, help, Args{}, std::move(fn));
  }
  void Register(const std::string& name, const std::string& help, Args args, Handler fn);
  bool Has(const std::string& name) const { return commands_.count(name) != 0; }
  // A known command with an argument count it takes; false with a one-line message. Runs nothing.
  bool Check(const std::string& line, std::string& error) const;
  // Splits on spaces (double quotes group words), checks and runs the command.
  Result Execute(const std::string& line);
  std::vector<std::string> Names() const;
  const std::string& Help(const std::string& name) const;
  // Told each command line that ran and what it gave, from the keyboard or a script; a command
  // that a command runs is part of the outer one and told no more.
  std::function<void(const std::string& line, const Result& result)> onExecuted;
  // True while a command runs (what it causes is its own doing, not the player's).
  bool executing() const { return depth_ > 0; }
  // Lines the console printed, newest last; the windowed console draws them.
  const std::vector<std::string>& history() const { return history_; }

  static std::vector<std::string> Split(const std::string& line);

 private:
  struct Command {
    std::string help;
    Args args;
    Handler fn;
  };
  std::map<std::string, Command> commands_;
  std::vector<std::string> history_;
  int depth_ = 0;
};

}  // namespace engine
