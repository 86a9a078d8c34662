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

  void Register(const std::string& name, const std::string& help, Handler fn);
  bool Has(const std::string& name) const { return commands_.count(name) != 0; }
  // Splits on spaces (double quotes group words) and runs the command.
  Result Execute(const std::string& line);
  std::vector<std::string> Names() const;
  const std::string& Help(const std::string& name) const;
  // Lines the console printed, newest last; the windowed console draws them.
  const std::vector<std::string>& history() const { return history_; }

  static std::vector<std::string> Split(const std::string& line);

 private:
  struct Command {
    std::string help;
    Handler fn;
  };
  std::map<std::string, Command> commands_;
  std::vector<std::string> history_;
};

}  // namespace engine
