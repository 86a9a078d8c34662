/*
 * Checks the include rules between source folders in two ways: on the real tree, where no
 * violation and no cycle may turn up, and on small throwaway trees written to break the rules.
 * Each fixture test fills its own temporary folder through File and only then scans it, since the
 * scan reads what is on disk. Describe and Join just turn results into text for failure messages.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layers/LayerRules.h"

namespace fs = std::filesystem;

namespace {

std::string Describe(const std::vector<layers::Violation>& vs) {
  std::ostringstream o;
  for (const auto& v : vs) o << "\n  " << v.file << ":" << v.line << " includes " << v.included << " (" << v.rule << ")";
  return o.str();
}

// The arrow goes in only once s holds something, so a, b, a gives "a -> b -> a" and an empty list
// gives an empty string.
std::string Join(const std::vector<std::string>& libs) {
  std::string s;
  for (const auto& l : libs) s += (s.empty() ? "" : " -> ") + l;
  return s;
}

TEST(Layers, TheSourceTreeKeepsItsLayers) {
  const fs::path root = CITYBREAK_SOURCE_DIR;
  // An empty result means little if the root is wrong, so the path is checked before the scan.
  ASSERT_TRUE(fs::is_directory(root / "engine"));
  auto violations = layers::FindViolations(root);
  EXPECT_TRUE(violations.empty()) << "wrong includes:" << Describe(violations);
}

TEST(Layers, TheLibrariesIncludeEachOtherOneWayOnly) {
  auto cycle = layers::FindLibraryCycle(CITYBREAK_SOURCE_DIR);
  EXPECT_TRUE(cycle.empty()) << "libraries include each other: " << Join(cycle);
}

// A small tree with one file per case, so each rule is seen to fire.
class LayerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("citybreak-layers-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void File(const std::string& rel, const std::string& text) {
    // Opening an ofstream creates no missing folders; this makes them, root_ included. The
    // temporary stream closes at the end of its statement, so the text is written before any scan.
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  fs::path root_;
};

TEST_F(LayerFixture, EachWrongIncludeIsNamedWithItsLine) {
  struct Case {
    const char* file;
    const char* include;
    bool wrong;
  };
  // Results are matched by file name, so each case needs its own includer path. The included
  // headers are never created.
  const Case cases[] = {
      {"engine/core/A.cpp", "engine/physics/B.h", false},
      {"engine/core/A2.cpp", "game/core/C.h", true},
      {"engine/render/R.cpp", "content/city/D.h", true},
      {"engine/ui/U.cpp", "app/App.h", true},
      {"game/core/G.cpp", "content/city/D.h", true},
      {"game/core/G2.cpp", "app/App.h", true},
      {"game/core/G3.cpp", "game/character/PlayerInfo.h", true},   // up the stack
      {"game/character/P.cpp", "game/core/FacadeServices.h", false},
      {"game/character/P2.cpp", "game/facade/GameFacade.h", true},
      {"game/facade/F.cpp", "game/character/PlayerInfo.h", false},
      {"game/mystery/M.cpp", "game/core/State.h", true},           // a library the stack does not know
      {"content/city/C.cpp", "game/facade/GameFacade.h", false},
      {"content/city/C2.cpp", "app/App.h", true},
      {"app/App.cpp", "content/Content.h", false},
  };
  // Two lines come before the include, hence the 3 expected below; its indent must not hide it.
  for (const Case& c : cases) File(c.file, std::string("#pragma once\n\n  #include \"") + c.include + "\"\n");
  // Neither a system header nor a file beside the includer is a layer question.
  File("engine/core/Quiet.cpp", "#include <vector>\n#include \"Local.h\"\n// #include is a word\n");

  auto found = layers::FindViolations(root_);
  for (const Case& c : cases) {
    bool reported = false;
    for (const auto& v : found)
      if (v.file == c.file) {
        reported = true;
        EXPECT_EQ(v.line, 3) << c.file;
        EXPECT_EQ(v.included, c.include);
        EXPECT_FALSE(v.rule.empty());
      }
    EXPECT_EQ(reported, c.wrong) << c.file << " including " << c.include << Describe(found);
  }
}

TEST_F(LayerFixture, ALibraryCycleIsNamed) {
  File("engine/core/A.cpp", "#include \"engine/physics/B.h\"\n");
  File("engine/physics/B.cpp", "#include \"engine/anim/C.h\"\n");
  File("engine/anim/C.cpp", "#include \"engine/core/A.h\"\n");
  // Render points into the cycle but nothing includes it, so it must stay out of the result.
  File("engine/render/D.cpp", "#include \"engine/core/A.h\"\n");
  auto cycle = layers::FindLibraryCycle(root_);
  // Three libraries plus the first repeated at the end. The starting library is left open, so
  // membership is checked by search.
  ASSERT_EQ(cycle.size(), 4u) << Join(cycle);
  EXPECT_EQ(cycle.front(), cycle.back());
  for (const char* lib : {"engine/core", "engine/physics", "engine/anim"})
    EXPECT_NE(std::find(cycle.begin(), cycle.end(), lib), cycle.end()) << lib << ": " << Join(cycle);

  // Without this file anim includes nothing, and core to physics to anim no longer closes.
  fs::remove(root_ / "engine/anim/C.cpp");
  EXPECT_TRUE(layers::FindLibraryCycle(root_).empty());
}

}  // namespace
