#pragma once
// A whole headless run of the play scene from a scripted input, in a scratch folder of its own:
// what the run tests of each game library start from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/RunProcess.h"

class GameRunTest : public ::testing::Test {
 protected:
  explicit GameRunTest(const std::string& name) : name_(name) {}
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("citybreak_" + name_ + "_run_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  struct Run {
    testutil::ProcessResult process;
    std::vector<nlohmann::json> frames;  // every dump of the series
  };
  // Plays scene "Game" for `seconds` with `script` (after `before`, lines put first), a dump every
  // `every` frames.
  Run Play(const std::string& script, float seconds, int every, const std::string& before = "") {
    std::string in = (dir_ / "script.jsonl").string(), out = (dir_ / "dump.jsonl").string();
    std::ofstream(in) << before << script;
    Run r;
    r.process = testutil::RunProcess({CITYBREAK_BIN, "--headless", "--scene", "Game", "--input", in, "--seconds",
                                      std::to_string(seconds), "--dump-every", std::to_string(every), "--dump", out,
                                      "--data-dir", (dir_ / "data").string()},
                                     dir_.string());
    std::ifstream f(out);
    for (std::string line; std::getline(f, line);) {
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object()) r.frames.push_back(j);
    }
    return r;
  }

  std::string name_;
  std::filesystem::path dir_;
};
