#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace layers {

// One include that breaks the layering: the file, its line, what it includes and why that is wrong.
struct Violation {
  std::string file;  // relative to the root
  int line = 0;
  std::string included;
  std::string rule;
};

// The source tree's layers, lowest first: a file may include its own layer and those below it.
//   engine  <  game  <  content  <  app
// Inside game/ the libraries form a one-way stack, lowest first; a game library includes only
// itself and the libraries below it.
const std::vector<std::string>& GameStack();

// Every wrong #include "…" in the sources under root (engine/, game/, content/, app/).
std::vector<Violation> FindViolations(const std::filesystem::path& root);

// Library-level include graph (engine/core, game/character, content, app ...): a cycle among the
// libraries, as the list of libraries on it, or empty when there is none.
std::vector<std::string> FindLibraryCycle(const std::filesystem::path& root);

}  // namespace layers
