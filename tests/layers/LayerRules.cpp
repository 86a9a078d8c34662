#include "layers/LayerRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace layers {

namespace {

const std::vector<std::string> kLayers = {"engine", "game", "content", "app"};

int LayerRank(const std::string& top) {
  auto it = std::find(kLayers.begin(), kLayers.end(), top);
  return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

// The library a path belongs to: "engine/physics", "game/core", "content", "app".
std::string LibraryOf(const std::string& rel) {
  size_t a = rel.find('/');
  if (a == std::string::npos) return rel;
  std::string top = rel.substr(0, a);
  if (top == "engine" || top == "game") {
    size_t b = rel.find('/', a + 1);
    if (b == std::string::npos) return top;
    return rel.substr(0, b);
  }
  return top;
}

int GameRank(const std::string& library) {
  const auto& stack = GameStack();
  auto it = std::find(stack.begin(), stack.end(), library);
  return it == stack.end() ? -1 : static_cast<int>(it - stack.begin());
}

struct Include {
  std::string file;
  int line;
  std::string included;
};

std::vector<Include> ScanIncludes(const fs::path& root) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Include> out;
  for (const std::string& top : kLayers) {
    fs::path dir = root / top;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inl") continue;
      std::ifstream in(entry.path());
      std::string text;
      int n = 0;
      const std::string rel = fs::relative(entry.path(), root).generic_string();
      while (std::getline(in, text)) {
        ++n;
        std::smatch m;
        if (std::regex_search(text, m, kInclude)) out.push_back({rel, n, m[1].str()});
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return out;
}

}  // namespace

const std::vector<std::string>& GameStack() {
  static const std::vector<std::string> stack = {
      "game/platform",  // the bridge to the phone's host
      "game/core",      // vocabulary, input record, catalogue, pool, save data, sound, the facade's services
      "game/touch",     // virtual joysticks, touch router, touchable objects
      "game/boot",      // start-up notice, title and loading, quit, advertisement timer
      "game/character", // physics base, locomotion, camera, animation drivers, the role
      "game/combat",    // weapons, projectiles and beams, the automatic gunner, pickups
      "game/vehicles",  // cars and aircraft
      "game/ai",        // brains, path following, spawners, police
      "game/missions",  // mission givers, mission points, dialogue
      "game/ui",        // HUD, action buttons, menus, shop
      "game/facade",    // the concrete facade wiring all of it
  };
  return stack;
}

std::vector<Violation> FindViolations(const fs::path& root) {
  std::vector<Violation> out;
  for (const Include& inc : ScanIncludes(root)) {
    const std::string fromLib = LibraryOf(inc.file);
    const std::string fromTop = inc.file.substr(0, inc.file.find('/'));
    const std::string toTop = inc.included.substr(0, inc.included.find('/'));
    const int toRank = LayerRank(toTop);
    if (toRank < 0 || inc.included.find('/') == std::string::npos) continue;  // a file beside it
    if (toRank > LayerRank(fromTop)) {
      out.push_back({inc.file, inc.line, inc.included, fromTop + "/ never includes from " + toTop + "/"});
      continue;
    }
    if (fromTop == "game" && toTop == "game") {
      const std::string toLib = LibraryOf(inc.included);
      const int from = GameRank(fromLib), to = GameRank(toLib);
      if (from < 0)
        out.push_back({inc.file, inc.line, inc.included, fromLib + " is not in the game's library stack"});
      else if (to < 0)
        out.push_back({inc.file, inc.line, inc.included, toLib + " is not in the game's library stack"});
      else if (to > from)
        out.push_back({inc.file, inc.line, inc.included, fromLib + " sits below " + toLib + " in the game's stack"});
    }
  }
  return out;
}

std::vector<std::string> FindLibraryCycle(const fs::path& root) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& inc : ScanIncludes(root)) {
    if (LayerRank(inc.included.substr(0, inc.included.find('/'))) < 0) continue;
    const std::string from = LibraryOf(inc.file), to = LibraryOf(inc.included);
    if (from != to) edges[from].insert(to);
    edges[to];
  }
  // Depth-first search with the path kept, so a cycle can be named.
  std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
  std::vector<std::string> path, cycle;
  std::function<bool(const std::string&)> visit = [&](const std::string& lib) {
    state[lib] = 1;
    path.push_back(lib);
    for (const std::string& next : edges[lib]) {
      if (state[next] == 1) {
        cycle.assign(std::find(path.begin(), path.end(), next), path.end());
        cycle.push_back(next);
        return true;
      }
      if (state[next] == 0 && visit(next)) return true;
    }
    path.pop_back();
    state[lib] = 2;
    return false;
  };
  for (const auto& [lib, _] : edges)
    if (state[lib] == 0 && visit(lib)) break;
  return cycle;
}

}  // namespace layers
