#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "support/ScratchDisk.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int LinesContaining(const std::string& text, const std::string& what) {
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(what) != std::string::npos) ++n;
  return n;
}

std::vector<nlohmann::json> JsonLines(const fs::path& p) {
  std::vector<nlohmann::json> out;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

bool AnyDamagedCopy(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("damaged") != std::string::npos) return true;
  return false;
}

// Whole games on a data folder that a test damages the way a machine does: a full disk, a
// read-only folder, a -wal SQLite cannot open, a second copy of the game. The save (money 4321)
// and the navigation mesh cache are made once and copied into each case's folder.
class SaveDisk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string tmpl = (fs::temp_directory_path() / "citybreak-disk-base-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    base_ = new fs::path(tmpl);
    std::ofstream(*base_ / "money.jsonl") << "{\"t\": 0, \"cmd\": \"money 4321\"}\n";
    scenario::GameProcess g({"--headless", "--scene", "Game", "--frames", "2", "--data-dir", (*base_ / "data").string(),
                             "--input", (*base_ / "money.jsonl").string()},
                            *base_ / "stderr.txt");
    ASSERT_EQ(g.Wait(), 0) << g.Stderr();
  }
  static void TearDownTestSuite() {
    fs::remove_all(*base_);
    delete base_;
  }
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "citybreak-disk-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::ofstream(dir_ / "spend.jsonl") << "{\"t\": 0.5, \"cmd\": \"money 5\"}\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A copy of the prepared data folder at `data` (which may be a mount point).
  static void CopySave(const fs::path& data) {
    fs::create_directories(data);
    fs::copy(*base_ / "data", data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }

  // A run of 20 frames that spends the money at 0.5 s, dumping every frame outside the data folder.
  std::vector<nlohmann::json> Play(const fs::path& data, std::string& err, int& code) {
    scenario::GameProcess g({"--headless", "--scene", "Game", "--frames", "20", "--data-dir", data.string(), "--input",
                             (dir_ / "spend.jsonl").string(), "--dump-every", "1", "--dump", (dir_ / "play.jsonl").string()},
                            dir_ / "stderr.txt");
    code = g.Wait();
    err = g.Stderr();
    return code == 0 ? JsonLines(dir_ / "play.jsonl") : std::vector<nlohmann::json>{};
  }
  nlohmann::json Start(const fs::path& data) {
    scenario::GameProcess g({"--headless", "--scene", "Game", "--frames", "2", "--data-dir", data.string(), "--dump",
                             (dir_ / "start.json").string()},
                            dir_ / "stderr.txt");
    EXPECT_EQ(g.Wait(), 0) << g.Stderr();
    return nlohmann::json::parse(std::ifstream(dir_ / "start.json"));
  }

  static fs::path* base_;
  fs::path dir_;
};

fs::path* SaveDisk::base_ = nullptr;

// The save is loaded, the player is told once that progress will not be kept and why, the file is
// never replaced, and once the fault is gone the save is there as it was.
TEST_F(SaveDisk, AFaultyDiskLoadsTheSaveKeepsNothingAndReplacesNothing) {
  const struct {
    const char* name;
    bool mount;
    std::function<bool(testutil::ScratchDisk&, const fs::path& data, std::string& why)> fault;
    std::function<bool(testutil::ScratchDisk&, const fs::path& data, std::string& why)> undo;
    const char* mustSay;
  } cases[] = {
      {"full disk", true,
       [](testutil::ScratchDisk& d, const fs::path&, std::string&) {
         d.Fill(8 * 1024);  // no room for SQLite's 32 KB index of the -wal
         return d.FreeBytes() < 32 * 1024;
       },
       [](testutil::ScratchDisk& d, const fs::path&, std::string&) {
         d.Drain();
         return true;
       },
       "the disk is full"},
      {"read-only folder", true,
       [](testutil::ScratchDisk& d, const fs::path&, std::string& why) { return d.RemountReadOnly(why); },
       [](testutil::ScratchDisk& d, const fs::path&, std::string& why) { return d.RemountWritable(why); },
       "read-only"},
      {"-wal is a folder", false,
       [](testutil::ScratchDisk&, const fs::path& data, std::string&) {
         return fs::create_directory(data / "prefs.db-wal");
       },
       [](testutil::ScratchDisk&, const fs::path& data, std::string&) { return fs::remove(data / "prefs.db-wal"); },
       "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = dir_ / (std::string("data-") + std::to_string(&c - cases));
    testutil::ScratchDisk disk;
    std::string why;
    if (c.mount && !disk.Mount(data, 16 << 20, why)) {
      std::cout << "[ skipped  ] " << c.name << ": " << why << "\n";
      continue;
    }
    CopySave(data);
    const std::string before = ReadBytes(data / "prefs.db");
    ASSERT_TRUE(c.fault(disk, data, why)) << why;

    std::string err;
    int code = -1;
    const auto frames = Play(data, err, code);
    ASSERT_EQ(code, 0) << err;
    ASSERT_FALSE(frames.empty());
    const auto& first = frames.front();
    EXPECT_EQ(first["progress"]["Moneys"], 4321) << "the save is loaded";
    EXPECT_EQ(first["progress"]["save"]["kept"], false);
    const std::string notice = first["progress"]["save"]["notice"];
    EXPECT_NE(notice.find("will not be kept in this run"), std::string::npos) << notice;
    EXPECT_NE(notice.find(c.mustSay), std::string::npos) << notice;
    EXPECT_EQ(first["prefs"]["outcome"], "readOnly");
    EXPECT_EQ(frames.back()["progress"]["Moneys"], 5) << "play goes on in memory";
    EXPECT_EQ(LinesContaining(err, "prefs:"), 1) << "told once: " << err;
    EXPECT_EQ(ReadBytes(data / "prefs.db"), before) << "the file is never replaced";
    EXPECT_FALSE(AnyDamagedCopy(data));

    ASSERT_TRUE(c.undo(disk, data, why)) << why;
    const auto after = Start(data);
    EXPECT_EQ(after["progress"]["Moneys"], 4321) << "the save is there as it was, not the run's money";
    EXPECT_EQ(after["progress"]["save"], (nlohmann::json{{"kept", true}, {"notice", ""}}));
    EXPECT_EQ(after["prefs"]["outcome"], "saved");
    EXPECT_FALSE(AnyDamagedCopy(data));
  }
}

// Two copies of the game on one data folder: the second loads what the first has saved, is told
// its own progress will not be kept, and overwrites nothing; the first keeps saving.
TEST_F(SaveDisk, ASecondGameOnTheSameFolderOverwritesNothing) {
  const fs::path data = dir_ / "data";
  CopySave(data);
  std::ofstream(dir_ / "soak.jsonl") << "{\"t\": 0, \"cmd\": \"savesoak 1\"}\n";
  scenario::GameProcess first({"--headless", "--scene", "Game", "--frames", "100000", "--data-dir", data.string(),
                               "--input", (dir_ / "soak.jsonl").string()},
                              dir_ / "first.txt");
  // Wait until the first game is saving.
  while (first.lines().size() < 3 && first.SecondsSinceStart() < 60.0 && first.Pump(50)) {
  }
  ASSERT_GE(first.lines().size(), 3u) << first.Stderr();
  const long long savedBefore = std::stoll(first.lines().back().substr(15));

  std::string err;
  int code = -1;
  const auto frames = Play(data, err, code);
  ASSERT_EQ(code, 0) << err;
  ASSERT_FALSE(frames.empty());
  const auto& shown = frames.front()["progress"];
  EXPECT_GE(shown["Moneys"].get<long long>(), savedBefore) << "the second game shows what the first saved";
  EXPECT_EQ(shown["save"]["kept"], false);
  EXPECT_NE(shown["save"]["notice"].get<std::string>().find("another copy of the game"), std::string::npos)
      << shown["save"];
  EXPECT_EQ(frames.back()["progress"]["Moneys"], 5);

  // The first game kept saving throughout; its last printed save is what the next start shows.
  const double until = first.SecondsSinceStart() + 0.3;
  while (first.SecondsSinceStart() < until && first.Pump(20)) {
  }
  first.Kill();
  first.Wait();
  long long lastSaved = 0;
  for (const auto& line : first.lines())
    if (line.rfind("savesoak saved ", 0) == 0) lastSaved = std::stoll(line.substr(15));
  EXPECT_GT(lastSaved, savedBefore);
  EXPECT_EQ(first.Stderr().find("prefs:"), std::string::npos) << first.Stderr();
  const long long money = Start(data)["progress"]["Moneys"].get<long long>();
  EXPECT_TRUE(money == lastSaved || money == lastSaved + 1) << money << " after " << lastSaved;
}

}  // namespace
