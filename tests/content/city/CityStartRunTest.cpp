// Whole headless starts of the city on one data folder: the first start fills it, later starts
// read it, and damaged files in it are reported, rebuilt and never played or shown.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/RunProcess.h"

namespace fs = std::filesystem;

namespace {

// The processors this process may run on (taskset and containers allow fewer than are online).
int ProcessorsWeMayUse() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

class CityStart : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("citybreak_city_start_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Start {
    nlohmann::json dump;
    std::string errors;
  };
  // `shipped`: with the content the build generated beside the program; without it, a start on a
  // device the build shipped nothing for.
  Start Run(const std::string& name, bool shipped = false) {
    const std::string out = (dir_ / (name + ".json")).string();
    std::vector<std::string> args = {CITYBREAK_BIN, "--headless", "--scene", "Game", "--frames", "1",
                                     "--data-dir",  Data().string(), "--dump", out};
    if (!shipped) {
      fs::create_directories(dir_ / "nothing-shipped");
      args.insert(args.end(), {"--content-dir", (dir_ / "nothing-shipped").string()});
    }
    testutil::ProcessResult r = testutil::RunProcess(args, dir_.string());
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.stderrText;
    std::ifstream in(out);
    Start s{nlohmann::json::parse(in, nullptr, false), r.stderrText};
    EXPECT_TRUE(s.dump.is_object()) << "no dump from " << name;
    return s;
  }
  fs::path Data() const { return dir_ / "data"; }
  // The one file below `folder` (recursively) whose name ends in `suffix`.
  static fs::path Only(const fs::path& folder, const std::string& suffix) {
    std::vector<fs::path> found;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      const std::string n = e.path().filename().string();
      if (e.is_regular_file() && n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        found.push_back(e.path());
    }
    EXPECT_EQ(found.size(), 1u) << suffix << " under " << folder;
    return found.empty() ? fs::path() : found.front();
  }
  static void FlipByte(const fs::path& file, double at) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    const auto size = static_cast<std::streamoff>(fs::file_size(file));
    f.seekg(static_cast<std::streamoff>(static_cast<double>(size) * at));
    char c = 0;
    f.read(&c, 1);
    f.seekp(static_cast<std::streamoff>(static_cast<double>(size) * at));
    c = static_cast<char>(c ^ 0x21);
    f.write(&c, 1);
  }

  fs::path dir_;
};

// The first start reads the navmesh the build shipped and bakes nothing: the data folder gets the
// atlas and the music but no navmesh, and the city is the one a bake makes.
TEST_F(CityStart, TheFirstStartReadsTheShippedNavmeshAndKeepsNoneInTheDataFolder) {
  const Start cold = Run("shipped", /*shipped=*/true);
  ASSERT_TRUE(cold.dump.is_object());
  const nlohmann::json& nav = cold.dump["world"]["navmesh"];
  EXPECT_EQ(nav["fromShipped"], true);
  EXPECT_EQ(nav["shippedStale"], false);
  EXPECT_EQ(nav["fromCache"], false);
  EXPECT_EQ(nav["threads"], 0) << "nothing baked";
  EXPECT_FALSE(fs::exists(Data() / "navmesh")) << "nothing of the navmesh in the data folder";
  EXPECT_EQ(cold.dump["uiAtlas"]["made"], true);

  fs::remove_all(Data());
  const Start baked = Run("baked");
  ASSERT_TRUE(baked.dump.is_object());
  EXPECT_EQ(baked.dump["world"]["navmesh"]["fromShipped"], false);
  EXPECT_EQ(baked.dump["world"]["navmesh"]["polygons"], nav["polygons"]);
  EXPECT_EQ(baked.dump["world"]["navmesh"]["tiles"], nav["tiles"]);
  for (const char* section : {"audio", "player", "ui", "scene"}) EXPECT_EQ(baked.dump[section], cold.dump[section]) << section;
  EXPECT_EQ(cold.errors.find("navigation mesh"), std::string::npos) << cold.errors;
}

TEST_F(CityStart, TheFirstStartFillsTheDataFolderLaterOnesReadItDamageIsRebuilt) {
  const Start cold = Run("cold");
  ASSERT_TRUE(cold.dump.is_object());
  const nlohmann::json& nav = cold.dump["world"]["navmesh"];
  EXPECT_EQ(nav["fromCache"], false);
  const int cores = ProcessorsWeMayUse();
  EXPECT_EQ(nav["threads"], std::min(cores, nav["tiles"].get<int>())) << "the bake takes every core";
  EXPECT_EQ(cold.dump["uiAtlas"]["made"], true);
  EXPECT_EQ(cold.dump["uiAtlas"]["fromCache"], false);
  EXPECT_EQ(cold.dump["sounds"]["renderedAhead"], nlohmann::json({"music/Theme"}));
  EXPECT_EQ(cold.dump["sounds"]["fromCache"], 0);
  ASSERT_EQ(cold.dump["audio"]["playing"].size(), 1u);
  EXPECT_EQ(cold.dump["audio"]["playing"][0]["clip"], "Sounds/music/Theme");

  const Start warm = Run("warm");
  ASSERT_TRUE(warm.dump.is_object());
  EXPECT_EQ(warm.dump["world"]["navmesh"]["fromCache"], true);
  EXPECT_EQ(warm.dump["world"]["navmesh"]["threads"], 0);
  EXPECT_EQ(warm.dump["uiAtlas"]["fromCache"], true);
  EXPECT_EQ(warm.dump["sounds"]["fromCache"], 1);
  EXPECT_EQ(warm.dump["sounds"]["rendered"], 0);
  // Read or made, the start is the same.
  for (const char* section : {"audio", "player", "ui", "scene"}) EXPECT_EQ(warm.dump[section], cold.dump[section]) << section;
  EXPECT_EQ(warm.dump["world"]["hash"], cold.dump["world"]["hash"]);
  EXPECT_EQ(warm.dump["world"]["navmesh"]["polygons"], nav["polygons"]);

  // One file of each cache damaged: cut short, altered, replaced by something else.
  const fs::path navFile = Only(Data() / "navmesh", ".bin");
  const fs::path atlasFile = Only(Data() / "cache" / "ui", ".bin");
  const fs::path musicFile = Only(Data() / "cache" / "sounds", "Theme.wav");
  fs::resize_file(navFile, fs::file_size(navFile) / 3);
  FlipByte(atlasFile, 0.6);
  std::ofstream(musicFile, std::ios::binary | std::ios::trunc) << "RIFF and nothing a player could play";

  const Start damaged = Run("damaged");
  ASSERT_TRUE(damaged.dump.is_object());
  EXPECT_EQ(damaged.dump["world"]["navmesh"]["cacheDamaged"], true);
  EXPECT_EQ(damaged.dump["uiAtlas"]["cacheRejected"], true);
  EXPECT_EQ(damaged.dump["sounds"]["cacheRejected"], 1);
  for (const fs::path& f : {navFile, atlasFile, musicFile})
    EXPECT_NE(damaged.errors.find(f.filename().string()), std::string::npos) << f << " is not reported:\n" << damaged.errors;
  for (const char* section : {"audio", "player", "ui"}) EXPECT_EQ(damaged.dump[section], cold.dump[section]) << section;

  const Start again = Run("again");
  ASSERT_TRUE(again.dump.is_object());
  EXPECT_EQ(again.dump["world"]["navmesh"]["fromCache"], true);
  EXPECT_EQ(again.dump["uiAtlas"]["fromCache"], true);
  EXPECT_EQ(again.dump["sounds"]["fromCache"], 1);
  for (const fs::path& f : {navFile, atlasFile, musicFile})
    EXPECT_EQ(again.errors.find(f.filename().string()), std::string::npos) << f << " rebuilt, so quiet now";
}

}  // namespace
