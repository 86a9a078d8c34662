#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "GameProcess.h"

namespace fs = std::filesystem;

namespace {

class SaveKill : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "citybreak-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    data_ = dir_ / "data";
    std::ofstream(dir_ / "soak.jsonl") << "{\"t\": 0, \"cmd\": \"savesoak 20\"}\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> SoakArgs() const {
    return {"--headless", "--scene",    "Game", "--data-dir", data_.string(), "--input", (dir_ / "soak.jsonl").string(),
            "--frames",   "100000"};
  }

  fs::path dir_, data_;
};

enum class Moment { DuringPlay, WhileOpeningTheSave, Anywhere };

const char* Name(Moment m) {
  switch (m) {
    case Moment::DuringPlay: return "during play";
    case Moment::WhileOpeningTheSave: return "while opening the save";
    case Moment::Anywhere: return "anywhere";
  }
  return "?";
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// How many times slower than a native run the game runs here: scripts/test-arm64 runs it under
// qemu and says so in CITYBREAK_TEST_SLOWDOWN, so the kill moments still fall where they should.
double Slowdown() {
  const char* v = std::getenv("CITYBREAK_TEST_SLOWDOWN");
  const double f = v ? std::atof(v) : 1.0;
  return f >= 1.0 ? f : 1.0;
}

// The game saves its money twenty times a frame and prints each value once its save has returned.
// Killed at random moments (the seed fixes them): during play, within milliseconds of opening the
// save (so the store is recovering the -wal the previous kill left), or anywhere from its start.
// Each start must show the newest value printed before, or the one being written when the kill
// came: never an older one, never a damaged save.
TEST_F(SaveKill, EveryStartShowsTheLastReportedSaveOrANewerOne) {
  std::mt19937 rng(20261226);
  const fs::path lockFile = data_ / "prefs.db.lock";
  long long floor = 1000;  // the newest value known to be on disk: a new game starts with 1000
  int loads = 0, reports = 0, killsWhileOpening = 0;
  const int trials = 24;
  for (int trial = 0; trial < trials; ++trial) {
    // The first run bakes the navigation mesh; it plays before it is killed.
    const Moment moment = trial == 0 ? Moment::DuringPlay : static_cast<Moment>(rng() % 3);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", killed " + Name(moment));
    scenario::GameProcess game(SoakArgs(), dir_ / "stderr.txt");
    ASSERT_TRUE(game.started());

    bool killed = false;
    if (moment == Moment::WhileOpeningTheSave) {
      while (!killed && game.SecondsSinceStart() < 20.0 * Slowdown()) {
        if (game.HasOpen(lockFile)) {
          std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
          game.Kill();
          killed = true;
          ++killsWhileOpening;
        }
      }
    } else if (moment == Moment::Anywhere) {
      const int ms = static_cast<int>(static_cast<double>(rng() % 1500) * Slowdown());
      while (game.SecondsSinceStart() * 1000.0 < ms && game.Pump(5)) {
      }
      game.Kill();
      killed = true;
    } else {
      while (game.lines().empty() && game.SecondsSinceStart() < 30.0 * Slowdown() && game.Pump(20)) {
      }
      const double until = game.SecondsSinceStart() + (rng() % 400) / 1000.0 * Slowdown();
      while (game.SecondsSinceStart() < until && game.Pump(5)) {
      }
      game.Kill();
      killed = true;
    }
    ASSERT_TRUE(killed) << "the game never opened its save";
    const int status = game.Wait();
    const std::string err = game.Stderr();
    // The game may have ended by itself only by failing; then the message tells why.
    ASSERT_EQ(status, 128 + SIGKILL) << err;
    EXPECT_EQ(err.find("prefs:"), std::string::npos) << "the save was reported as a problem: " << err;

    for (const std::string& line : game.lines()) {
      if (StartsWith(line, "savesoak loaded ")) {
        const long long shown = std::stoll(line.substr(16));
        ASSERT_TRUE(shown == floor || shown == floor + 1) << "shown " << shown << ", last known on disk " << floor;
        floor = shown;
        ++loads;
      } else if (StartsWith(line, "savesoak saved ")) {
        const long long saved = std::stoll(line.substr(15));
        ASSERT_EQ(saved, floor + 1) << "saves count up by one";
        floor = saved;
        ++reports;
      }
    }
  }

  // A last, clean start: the newest value, a sound file, nothing kept aside.
  scenario::GameProcess last({"--headless", "--scene", "Game", "--data-dir", data_.string(), "--frames", "3",
                              "--dump", (dir_ / "last.json").string()},
                             dir_ / "stderr.txt");
  ASSERT_EQ(last.Wait(), 0) << last.Stderr();
  const auto dump = nlohmann::json::parse(std::ifstream(dir_ / "last.json"));
  const long long money = dump["progress"]["Moneys"].get<long long>();
  EXPECT_TRUE(money == floor || money == floor + 1) << "money " << money << ", last known " << floor;
  EXPECT_EQ(dump["prefs"]["outcome"], "saved");
  EXPECT_EQ(dump["prefs"]["problem"], "");
  for (const auto& e : fs::directory_iterator(data_))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((data_ / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);

  // The moments did what they are for: starts that loaded, saves reported, kills inside the open.
  EXPECT_GE(loads, trials / 3);
  EXPECT_GE(reports, 100);
  EXPECT_GE(killsWhileOpening, 3);
  std::cout << "[ figures  ] " << trials << " kills (" << killsWhileOpening << " while opening the save), " << loads
            << " starts shown, " << reports << " saves reported, last value " << money << "\n";
}

}  // namespace
