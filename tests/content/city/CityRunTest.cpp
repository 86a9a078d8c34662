#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/RunProcess.h"

namespace fs = std::filesystem;

namespace {

class CityRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("citybreak_city_run_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  testutil::ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), CITYBREAK_BIN);
    return testutil::RunProcess(args, dir_.string());
  }
  // A headless run of the city with its own data folder; the dump's "world" section.
  nlohmann::json World(const std::string& seed, const std::string& data, const std::string& name,
                       std::string* errors = nullptr) {
    std::string out = (dir_ / (name + ".json")).string();
    auto r = Run({"--headless", "--scene", "Game", "--frames", "30", "--seed", seed, "--data-dir",
                  (dir_ / data).string(), "--dump", out});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    if (errors) *errors = r.stderrText;
    std::ifstream in(out);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_TRUE(j.is_object()) << "no dump from " << name;
    return j.is_object() ? j["world"] : nlohmann::json();
  }

  fs::path dir_;
};

}  // namespace

TEST_F(CityRun, HeadlessRunDumpsTheWorldAndTheSeedDecidesIt) {
  nlohmann::json a = World("1", "data", "a");
  ASSERT_TRUE(a.is_object());
  EXPECT_EQ(a["seed"], 1);
  EXPECT_EQ(a["hash"].get<std::string>().size(), 16u);
  EXPECT_GE(a["extent"]["size"][0].get<double>(), 600.0);
  EXPECT_GE(a["extent"]["size"][2].get<double>(), 600.0);
  EXPECT_TRUE(a["landmarks"].contains("hospital"));
  EXPECT_EQ(a["navmesh"]["ready"], true);
  // The default city's navmesh is the one the build baked beside the program.
  EXPECT_EQ(a["navmesh"]["fromShipped"], true);
  EXPECT_EQ(a["navmesh"]["fromCache"], false);

  // Another seed: another city, baked at start with a word on why, then cached in the data folder.
  std::string errors;
  nlohmann::json c = World("5", "data", "c", &errors);
  ASSERT_TRUE(c.is_object());
  EXPECT_EQ(c["seed"], 5);
  EXPECT_NE(c["hash"], a["hash"]);
  EXPECT_EQ(c["navmesh"]["fromShipped"], false);
  EXPECT_EQ(c["navmesh"]["shippedStale"], true);
  EXPECT_EQ(c["navmesh"]["fromCache"], false);
  EXPECT_NE(errors.find("was made for other geometry or settings"), std::string::npos) << errors;

  // That seed again, on the same data folder: the same city, the navmesh from the cache.
  nlohmann::json d = World("5", "data", "d");
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d["hash"], c["hash"]);
  EXPECT_EQ(d["navmesh"]["fromCache"], true);
  EXPECT_EQ(d["navmesh"]["polygons"], c["navmesh"]["polygons"]);
}

TEST_F(CityRun, ScriptedTeleportToAnUnknownPlaceStopsTheRunWithItsReason) {
  {
    std::ofstream in(dir_ / "ok.jsonl");
    in << R"({"t":0.1,"cmd":"teleport hospital"})"
       << "\n"
       << R"({"t":0.2,"cmd":"teleport 10 2 -30 90"})"
       << "\n";
  }
  auto ok = Run({"--headless", "--scene", "Game", "--seconds", "0.5", "--data-dir", (dir_ / "data").string(), "--input",
                 (dir_ / "ok.jsonl").string()});
  EXPECT_EQ(ok.exitCode, 0) << ok.stderrText;

  {
    std::ofstream in(dir_ / "bad.jsonl");
    in << R"({"t":0.1,"cmd":"teleport atlantis"})"
       << "\n";
  }
  auto bad = Run({"--headless", "--scene", "Game", "--seconds", "0.5", "--data-dir", (dir_ / "data").string(),
                  "--input", (dir_ / "bad.jsonl").string()});
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.stderrText.find("no landmark 'atlantis'"), std::string::npos) << bad.stderrText;
}

// The play scene brings its own bridge to the phone's host, and the back key reaches it: with the
// development host (which acts as a phone) the bridge asks the host to quit; the run ends at once.
TEST_F(CityRun, TheBackKeyReachesThePlatformBridge) {
  std::ofstream(dir_ / "back.jsonl") << R"({"t":0.5,"key":"escape","down":true})" << "\n";
  for (bool phone : {true, false}) {
    SCOPED_TRACE(phone ? "development host" : "no host");
    fs::path data = dir_ / (phone ? "phone" : "desktop");
    std::vector<std::string> args = {"--headless", "--scene", "Game", "--seconds", "3", "--data-dir", data.string(),
                                     "--input", (dir_ / "back.jsonl").string(), "--dump", (dir_ / "out.json").string()};
    if (phone) args.insert(args.end(), {"--host", "dev"});
    auto r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.stderrText;
    std::ifstream dump(dir_ / "out.json");
    nlohmann::json d = nlohmann::json::parse(dump, nullptr, false);
    ASSERT_TRUE(d.is_object());
    EXPECT_LT(d["time"].get<double>(), 0.7);
    std::vector<std::string> methods;
    std::ifstream log(data / "host.log");
    for (std::string line; std::getline(log, line);) {
      nlohmann::json call = nlohmann::json::parse(line, nullptr, false);
      if (call.is_object() && call.contains("method")) methods.push_back(call["method"].get<std::string>());
    }
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "quit"), phone ? 1 : 0);
  }
}
