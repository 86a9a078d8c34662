/*
 * Exercises the preference stores and the static front over them. One contract suite runs the same
 * reads, writes and deletions against the memory store and the SQLite store. The other tests open
 * real files in a temporary folder, damage them, lock them or make their I/O fail, and then check
 * the reported outcome, the values loaded and what is left on disk. The captured log, the injected
 * faults and the global store are shared by the whole process, so tests reset them around their
 * work. A store must be closed before its file is opened again, or the second open becomes
 * read-only.
 */
#include "engine/core/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "FaultVfs.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryPrefsStore.h"
#include "engine/core/Random.h"
#include "engine/core/SqlitePrefsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Reads in binary so comparisons are byte for byte. A file that cannot be opened gives an empty
// string, not a failure.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The length comes from the string, so NUL bytes are written too, but
// missing parent folders are not created.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// "prefs.db.damaged-YYYYMMDD-HHMMSS" followed by `suffix`.
bool IsDamagedName(const std::string& name, const std::string& suffix = "") {
  const std::string prefix = "prefs.db.damaged-";
  // The exact length is checked first, which keeps the indexing below in range: 8 date digits, a
  // dash and 6 time digits make 15.
  if (name.size() != prefix.size() + 15 + suffix.size() || name.rfind(prefix, 0) != 0) return false;
  for (size_t i = 0; i < 15; ++i) {
    const char c = name[prefix.size() + i];
    if (i == 8 ? c != '-' : !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return name.substr(prefix.size() + 15) == suffix;
}

// Leaves out the -wal companions, so the result counts damaged databases and not the files moved
// along with them.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("prefs.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos) found.push_back(e.path());
  }
  return found;
}

// A temporary folder per test, and the log captured so errors can be checked and stay quiet.
class PrefsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "citybreak-prefs-XXXXXX").string();
    // mkdtemp overwrites the X's in place and creates the folder, so tmpl has to be a writable
    // string and holds the real path afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = dir_ / "prefs.db";
    Log::Reset();
    Log::StartCapture();
  }
  void TearDown() override {
    Log::Reset();
    // The global store is dropped before its folder is deleted, so one test's values do not reach
    // the next.
    Prefs::Reset();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    fs::remove_all(dir_, ec);
  }

  fs::path dir_, path_;
};

// ------------------------------------------------------------------ both stores

using StoreFactory = std::function<std::unique_ptr<PrefsStore>(const fs::path&)>;

// One parameter of the contract suite. The name becomes part of the test name, so it must be
// unique and made of letters, digits or underscores.
struct StoreKind {
  const char* name;
  StoreFactory make;
};

// Names the case in test listings instead of dumping the struct's bytes.
void PrintTo(const StoreKind& kind, std::ostream* os) { *os << kind.name; }

// Runs each contract test once per store kind. Every test makes its own store in a fresh folder,
// so no values carry over between them.
class PrefsStoreContract : public PrefsFileTest, public ::testing::WithParamInterface<StoreKind> {
 protected:
  std::unique_ptr<PrefsStore> Make() { return GetParam().make(path_); }
};

TEST_P(PrefsStoreContract, RoundTripsEachType) {
  auto store = Make();
  // The explicit length of 3 keeps the NUL and the b; a plain literal would end at the a.
  const std::string withNul("a\0b", 3);
  const struct {
    const char* key;
    std::string value;
  } strings[] = {{"name", "Citybreak"}, {"empty", ""}, {"玩家", "格洛克子弹~17^"}, {"nul", withNul}};
  for (const auto& s : strings) EXPECT_TRUE(store->SetString(s.key, s.value));
  for (const auto& s : strings) EXPECT_EQ(store->GetString(s.key, "default"), s.value) << s.key;

  const int ints[] = {0, 1, -1, INT_MAX, INT_MIN, 123456789};
  // All values go through one key, so this also checks that a set overwrites the value before it.
  for (int v : ints) {
    EXPECT_TRUE(store->SetInt("i", v));
    EXPECT_EQ(store->GetInt("i", 42), v);
  }
  const float floats[] = {0.1f, -0.0f, 1e-38f, 3.4e38f, std::numeric_limits<float>::infinity(), -123.456f};
  for (float v : floats) {
    EXPECT_TRUE(store->SetFloat("f", v));
    EXPECT_EQ(store->GetFloat("f", 42.0f), v);
    // -0.0f equals 0.0f, so the comparison above cannot notice a lost sign; the sign bit can.
    EXPECT_EQ(std::signbit(store->GetFloat("f")), std::signbit(v));
  }
  EXPECT_TRUE(store->SetString("", "empty key"));
  EXPECT_EQ(store->GetString(""), "empty key");
}

TEST_P(PrefsStoreContract, MissingKeysAndWrongTypesGiveTheDefault) {
  auto store = Make();
  EXPECT_EQ(store->GetInt("nope", 7), 7);
  EXPECT_EQ(store->GetString("nope", "x"), "x");
  EXPECT_EQ(store->GetFloat("nope", 1.5f), 1.5f);
  // The same number is held as three types. A read as another type gives the caller's default
  // without converting: "12" read as an int gives -1, not 12.
  store->SetString("s", "12");
  store->SetInt("i", 12);
  store->SetFloat("f", 12.0f);
  EXPECT_EQ(store->GetInt("s", -1), -1);
  EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);
  EXPECT_EQ(store->GetString("i", "d"), "d");
  EXPECT_EQ(store->GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(store->GetInt("f", -1), -1);
  // Setting another type replaces the value.
  store->SetInt("s", 5);
  EXPECT_EQ(store->GetInt("s", -1), 5);
  // The int took the place of the string; the two are not kept side by side under one key.
  EXPECT_EQ(store->GetString("s", "d"), "d");
}

TEST_P(PrefsStoreContract, HasKeyDeleteKeyDeleteAll) {
  auto store = Make();
  store->SetInt("a", 1);
  store->SetString("b", "2");
  store->SetFloat("c", 3.0f);
  EXPECT_TRUE(store->HasKey("a"));
  EXPECT_FALSE(store->HasKey("z"));
  // Compared as a list, so the order of the keys counts as well as their presence.
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(store->DeleteKey("a"));
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_TRUE(store->DeleteKey("a"));  // deleting a missing key is fine
  EXPECT_TRUE(store->HasKey("b"));
  EXPECT_TRUE(store->DeleteAll());
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_FALSE(store->HasKey("c"));
  // Ordinary use must log nothing, and that includes deleting a key that is not there.
  EXPECT_TRUE(Log::CapturedLines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PrefsStoreContract,
    ::testing::Values(StoreKind{"Memory", [](const fs::path&) -> std::unique_ptr<PrefsStore> {
                                  // The memory store has no file, so its factory ignores the path.
                                  return std::make_unique<MemoryPrefsStore>();
                                }},
                      StoreKind{"Sqlite", [](const fs::path& p) -> std::unique_ptr<PrefsStore> {
                                  return SqlitePrefsStore::Open(p);
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ the file store

TEST_F(PrefsFileTest, ValuesSurviveReopening) {
  {
    // The inner scope closes this store before the file is opened again; while it lived, a second
    // open would be read-only.
    auto store = SqlitePrefsStore::Open(path_);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->LastOpenProblem(), "");
    store->SetString("userData", "1~2~3");
    store->SetInt("level", 12);
    store->SetFloat("star", 0.25f);
    // SQLite stores a bound NaN as NULL, which makes this the float most easily lost. The default
    // of 1.0 used when reading it back would reveal that.
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // A deletion and a change of type have to reach the file just as a plain set does.
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
    store->SetInt("retyped", 4);
    store->SetString("retyped", "four");
  }
  auto store = SqlitePrefsStore::Open(path_);
  EXPECT_EQ(store->LastOpenProblem(), "");
  EXPECT_EQ(store->GetString("userData"), "1~2~3");
  EXPECT_EQ(store->GetInt("level"), 12);
  EXPECT_EQ(store->GetFloat("star"), 0.25f);
  EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(store->GetString("retyped"), "four");
  EXPECT_EQ(store->GetInt("level"), 12);
  EXPECT_EQ(store->GetInt("star", -1), -1);  // the type survives too
  store->DeleteAll();
  // Closed before the next open, so the empty key list is read from the file and not from this
  // object.
  store.reset();
  EXPECT_TRUE(SqlitePrefsStore::Open(path_)->Keys().empty());
  EXPECT_TRUE(DamagedCopies(dir_).empty());
}

TEST_F(PrefsFileTest, CreatesMissingFoldersAndOnlyACompleteFile) {
  const fs::path deep = dir_ / "a" / "b" / "prefs.db";
  // The temporary store is destroyed at the end of the statement, so the next line opens a closed
  // file and reads from disk.
  SqlitePrefsStore::Open(deep)->SetInt("x", 3);
  EXPECT_EQ(SqlitePrefsStore::Open(deep)->GetInt("x"), 3);
  // A file built under another name and renamed into place; nothing of the building is left.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(deep.parent_path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // The lock file stays after closing, while the -wal is gone after a clean close.
  EXPECT_EQ(names, (std::vector<std::string>{"prefs.db", "prefs.db.lock"}));
  // The header is 15 characters and a NUL. The length of 16 takes in the literal's own terminator.
  EXPECT_EQ(ReadBytes(deep).substr(0, 16), std::string("SQLite format 3", 16));
}

// A real prefs file with enough rows to span many pages.
std::string MakeRealPrefsFile(const fs::path& p) {
  auto store = SqlitePrefsStore::Open(p);
  // 400 values of 200 bytes come to 80000 bytes, so half the file can go missing or an inner page
  // be overwritten with real rows lost.
  for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
  // Closing comes before reading: until then the newest rows may be in the -wal and not in the
  // main file.
  store.reset();
  return ReadBytes(p);
}

// Runs SQL on the file directly, without the store, and creates the file if it is missing. It
// returns void because the ASSERT macros need that; a failure ends this helper but not the calling
// test.
void ExecSql(const fs::path& p, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(PrefsFileTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  const struct {
    const char* name;
    // Gets the path and not the bytes, so a case can first build a real store there and then spoil
    // it.
    std::function<void(const fs::path&)> damage;
  } cases[] = {
      {"garbage", [](const fs::path& p) {
         std::string bytes;
         // The fixed seed gives the same garbage on each run.
         Random rng(99);
         for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(rng.Range(0, 256));
         WriteBytes(p, bytes);
       }},
      {"short garbage", [](const fs::path& p) { WriteBytes(p, "not a db\n"); }},
      {"empty file", [](const fs::path& p) { WriteBytes(p, ""); }},
      {"text file", [](const fs::path& p) { WriteBytes(p, std::string(2000, 'x')); }},
      {"truncated", [](const fs::path& p) {
         const std::string real = MakeRealPrefsFile(p);
         WriteBytes(p, real.substr(0, real.size() / 2));
       }},
      {"torn page", [](const fs::path& p) {
         std::string real = MakeRealPrefsFile(p);
         // Overwrites 600 bytes from offset 12288, far past the header, so the file still starts
         // like a proper database and a look at its beginning would not show the damage.
         for (size_t i = 4096 * 3; i < 4096 * 3 + 600; ++i) real[i] = '\x5a';
         WriteBytes(p, real);
       }},
      {"foreign layout", [](const fs::path& p) { ExecSql(p, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets an empty folder, so finding exactly one damaged copy below speaks for this
    // case alone.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Log::StartCapture();
    c.damage(path_);
    // Read before the open, which moves the file away and puts a fresh one under its name.
    const std::string original = ReadBytes(path_);

    auto store = SqlitePrefsStore::Open(path_);
    // Kept aside, byte for byte, under the dated name.
    const auto copies = DamagedCopies(dir_);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(IsDamagedName(copies[0].filename().string()))
        << copies[0];
    EXPECT_EQ(store->MovedAsidePath(), copies[0]);
    EXPECT_TRUE(ReadBytes(copies[0]) == original) << "the damaged copy differs from the original";
    // Reported both ways.
    const std::string problem = store->LastOpenProblem();
    EXPECT_NE(problem.find(path_.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find(copies[0].string()), std::string::npos) << problem;
    // The log line has to name the copy, so a player's old data can be found from the log alone.
    EXPECT_TRUE(Log::CapturedContains(copies[0].string(), LogLevel::Error));
    // Empty, and a working store on a fresh file.
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->SetInt("after", 5));
    store.reset();
    auto again = SqlitePrefsStore::Open(path_);
    EXPECT_EQ(again->LastOpenProblem(), "");
    EXPECT_EQ(again->GetInt("after"), 5);
    // Still one copy: the fresh file written after the damage is not itself taken for damaged.
    EXPECT_EQ(DamagedCopies(dir_).size(), 1u);
  }
}

TEST_F(PrefsFileTest, DamagedNameTakenGetsACounter) {
  // Occupy the dated names for the next few seconds so the open must add a counter.
  const std::time_t now = std::time(nullptr);
  std::vector<fs::path> taken;
  // The clock may tick between here and the open. With names for this second and the next two
  // taken, an open at any of those times must collide and add "-1".
  for (int s = 0; s < 3; ++s) {
    std::time_t t = now + s;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    // Local time in the store's own pattern, giving the 15 characters IsDamagedName expects.
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    taken.push_back(dir_ / (std::string("prefs.db.damaged-") + buf));
    WriteBytes(taken.back(), "earlier copy " + std::to_string(s));
  }
  WriteBytes(path_, "garbage garbage garbage");
  auto store = SqlitePrefsStore::Open(path_);
  const std::string aside = store->MovedAsidePath().filename().string();
  EXPECT_TRUE(IsDamagedName(aside, "-1")) << aside;
  EXPECT_EQ(ReadBytes(store->MovedAsidePath()), "garbage garbage garbage");
  // The counter is there to spare earlier copies, so all three must still hold their own text.
  for (int s = 0; s < 3; ++s) EXPECT_EQ(ReadBytes(taken[size_t(s)]), "earlier copy " + std::to_string(s));
}

TEST_F(PrefsFileTest, JournalOfADamagedFileTravelsWithIt) {
  // Left behind, a journal would be replayed into the fresh file.
  WriteBytes(path_, std::string(3000, '\x01'));
  WriteBytes(dir_ / "prefs.db-wal", "journal bytes");
  auto store = SqlitePrefsStore::Open(path_);
  ASSERT_FALSE(store->MovedAsidePath().empty());
  fs::path wal = store->MovedAsidePath();
  // += extends the file name itself; / would have added a path component.
  wal += "-wal";
  EXPECT_EQ(ReadBytes(wal), "journal bytes");
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_TRUE(store->SetString("k", "v"));
  store.reset();
  EXPECT_EQ(SqlitePrefsStore::Open(path_)->GetString("k"), "v");
}

// Counts log lines of level Error that contain the text, not how often it occurs, which lets tests
// assert that a problem is reported once.
int CountErrorsNaming(const std::string& text) {
  int n = 0;
  for (const auto& line : Log::CapturedLines())
    if (line.level == LogLevel::Error && line.message.find(text) != std::string::npos) ++n;
  return n;
}

TEST_F(PrefsFileTest, FileLockedByAnotherProgramIsLoadedReadOnlyAndLeftAlone) {
  // Built by hand in the layout the store reads, with the kind of 'money' set so that GetInt finds
  // it. No store has opened the file before the lock is taken.
  ExecSql(path_,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
          "INSERT INTO prefs VALUES('money', 0, 500);");
  // Another program holding an exclusive lock in the middle of a change.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  // The update stays uncommitted, so the file still holds 500 while 600 is known to this
  // connection alone.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value=600;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // The short timeout keeps the test from waiting long on a lock that will not be released.
  auto store = SqlitePrefsStore::Open(path_, 50);
  EXPECT_EQ(store->outcome(), SqlitePrefsStore::Outcome::ReadOnly);
  EXPECT_NE(store->LastOpenProblem().find("locked"), std::string::npos) << store->LastOpenProblem();
  EXPECT_NE(store->LastOpenProblem().find("will not be kept"), std::string::npos) << store->LastOpenProblem();
  EXPECT_EQ(store->GetInt("money"), 500) << "what was committed is loaded";
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_TRUE(DamagedCopies(dir_).empty());
  EXPECT_FALSE(store->SetInt("money", 1));  // kept for the session, not stored
  EXPECT_EQ(store->GetInt("money"), 1);
  store.reset();
  // The commit must go through, which shows that the read-only store left no lock behind to block
  // the owner.
  ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  auto after = SqlitePrefsStore::Open(path_);
  EXPECT_EQ(after->LastOpenProblem(), "");
  EXPECT_EQ(after->GetInt("money"), 600);
}

// Two copies of the game on one data folder: the second loads what the first saved and keeps its
// own changes in memory, so neither overwrites the other.
TEST_F(PrefsFileTest, SecondStoreOnTheSameFileLoadsItAndWritesNothing) {
  auto first = SqlitePrefsStore::Open(path_);
  // The first store has to own the file before the second opens; which one may save depends on
  // that order.
  ASSERT_EQ(first->outcome(), SqlitePrefsStore::Outcome::Saved);
  ASSERT_TRUE(first->SetInt("money", 1));
  auto second = SqlitePrefsStore::Open(path_);
  EXPECT_EQ(second->outcome(), SqlitePrefsStore::Outcome::ReadOnly);
  EXPECT_NE(second->LastOpenProblem().find("another copy of the game"), std::string::npos)
      << second->LastOpenProblem();
  EXPECT_EQ(second->GetInt("money"), 1);
  EXPECT_FALSE(second->SetInt("money", 99));
  // False means not stored. The second store's own memory is emptied, but the first goes on
  // writing as if nothing happened.
  EXPECT_FALSE(second->DeleteAll());
  EXPECT_TRUE(first->SetInt("money", 2));
  EXPECT_EQ(first->GetInt("money"), 2);
  // Closing the second store must not take the file away from the first, so the first writes once
  // more afterwards.
  second.reset();
  EXPECT_TRUE(first->SetInt("money", 3));
  first.reset();
  auto third = SqlitePrefsStore::Open(path_);
  // With the first store closed, the next one to open may save again, and it finds 3, not the 99
  // that stayed in memory.
  EXPECT_EQ(third->outcome(), SqlitePrefsStore::Outcome::Saved) << third->LastOpenProblem();
  EXPECT_EQ(third->GetInt("money"), 3);
  EXPECT_TRUE(DamagedCopies(dir_).empty());
}

// Faults that say nothing about the file's contents: the file stays exactly as it was, what can be
// read is loaded, and the store says once that nothing will be kept.
TEST_F(PrefsFileTest, FaultsThatSayNothingOfTheFileLeaveItAsItIs) {
  using Outcome = SqlitePrefsStore::Outcome;
  using Faults = enginetest::FaultVfs::Faults;
  const struct {
    const char* name;
    // The middle value is the SQLite error code that writes give, with 0 for no write error.
    Faults faults;
    const char* blocker;  // a folder made where SQLite wants a companion file
    Outcome outcome;
    const char* mustSay;
  } cases[] = {
      {"reads fail", {true, 0, false}, nullptr, Outcome::MemoryOnly, "I/O error"},
      {"writes fail", {false, SQLITE_IOERR_WRITE, false}, nullptr, Outcome::ReadOnly, "I/O error"},
      {"disk full", {false, SQLITE_FULL, false}, nullptr, Outcome::ReadOnly, "the disk is full"},
      {"disk full, no room for the -wal index", {false, SQLITE_FULL, true}, nullptr, Outcome::ReadOnly, "I/O error"},
      {"-wal is a folder", {}, "prefs.db-wal", Outcome::ReadOnly, "unable to open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      // Seeds the file without faults and closes it at the end of the scope, so the child and the
      // open under test do not find it in use.
      auto seed = SqlitePrefsStore::Open(path_);
      ASSERT_TRUE(seed->SetString("userData", "level 7"));
      ASSERT_TRUE(seed->SetInt("volume", 3));
    }
    // The newest value only in the -wal, as a killed game leaves it (where the -wal can be a file).
    std::string expected = "level 7";
    if (!c.blocker) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      // _exit runs inside the statement that holds the temporary store, so its destructor never
      // runs and the -wal is not folded into the main file. The exit code tells the parent whether
      // the set succeeded.
      if (pid == 0) _exit(SqlitePrefsStore::Open(path_)->SetString("userData", "level 8") ? 0 : 1);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      // Makes sure the setup worked: without a filled -wal, the "level 8" checks would prove
      // nothing about reading it.
      ASSERT_GT(fs::file_size(dir_ / "prefs.db-wal"), 0u);
      expected = "level 8";
    }
    const std::string original = ReadBytes(path_);
    const std::string originalWal = c.blocker ? "" : ReadBytes(dir_ / "prefs.db-wal");
    // Capturing starts afresh for each case, so the count of one error below covers this open
    // alone.
    Log::StartCapture();
    enginetest::FaultVfs::Install();
    // The faults are global to the VFS and not part of one store, so they act on all files opened
    // through it until cleared.
    enginetest::FaultVfs::faults() = c.faults;
    // Made after the seeding, since a folder under the -wal name would have got in the way of
    // writing the seed values.
    if (c.blocker) fs::create_directories(dir_ / c.blocker);

    SqlitePrefsStore::Options options;
    options.vfs = enginetest::FaultVfs::kName;
    options.busyTimeoutMs = 50;
    auto store = SqlitePrefsStore::Open(path_, options);
    const std::string problem = store->LastOpenProblem();
    EXPECT_EQ(store->outcome(), c.outcome) << problem;
    EXPECT_NE(problem.find(c.mustSay), std::string::npos) << problem;
    EXPECT_NE(problem.find("will not be kept in this run"), std::string::npos) << problem;
    EXPECT_EQ(CountErrorsNaming("will not be kept"), 1) << "said once";
    EXPECT_FALSE(store->IsPersistent());
    // A read-only store has loaded the newest committed value, even from the -wal. When reads fail
    // there is nothing to load and the store starts empty.
    if (c.outcome == Outcome::ReadOnly) {
      EXPECT_EQ(store->GetString("userData"), expected);
      EXPECT_EQ(store->GetInt("volume"), 3);
    } else {
      EXPECT_TRUE(store->Keys().empty());
    }
    // The set returns false because nothing reached the disk, yet the value can be read back for
    // the rest of the run.
    EXPECT_FALSE(store->SetString("userData", "changed in memory"));
    EXPECT_EQ(store->GetString("userData"), "changed in memory");
    // Closed before the bytes are compared, because SQLite would normally fold the -wal into the
    // file and delete it on the last close; that must not happen here either.
    store.reset();

    EXPECT_TRUE(ReadBytes(path_) == original) << "the file changed";
    if (!c.blocker) {
      EXPECT_TRUE(ReadBytes(dir_ / "prefs.db-wal") == originalWal) << "the -wal changed";
    }
    EXPECT_TRUE(DamagedCopies(dir_).empty());
    // With the fault gone, the same file must open normally and give the same values, which shows
    // the failed open did no lasting harm.
    enginetest::FaultVfs::faults() = Faults{};
    if (c.blocker) fs::remove(dir_ / c.blocker);
    auto after = SqlitePrefsStore::Open(path_, options);
    EXPECT_EQ(after->outcome(), Outcome::Saved) << after->LastOpenProblem();
    EXPECT_EQ(after->GetString("userData"), expected);
  }
}

TEST_F(PrefsFileTest, WritesFailingMidRunAreReportedOnceAndRecover) {
  enginetest::FaultVfs::Install();
  SqlitePrefsStore::Options options;
  options.vfs = enginetest::FaultVfs::kName;
  auto store = SqlitePrefsStore::Open(path_, options);
  ASSERT_EQ(store->outcome(), SqlitePrefsStore::Outcome::Saved);
  ASSERT_TRUE(store->SetInt("money", 1));
  // Switched on only after a successful open and set, so the store already counts as saving when
  // the disk fills up.
  enginetest::FaultVfs::faults().writeError = SQLITE_FULL;
  // Five sets fail, 2 to 6. Each returns false and updates the value in memory, but together they
  // log one error.
  for (int v = 2; v <= 6; ++v) EXPECT_FALSE(store->SetInt("money", v));
  EXPECT_EQ(store->GetInt("money"), 6);
  EXPECT_NE(store->WriteProblem().find("full"), std::string::npos) << store->WriteProblem();
  EXPECT_EQ(CountErrorsNaming("cannot store a value"), 1);
  enginetest::FaultVfs::faults().writeError = 0;
  // The first set that succeeds clears the problem and logs the recovery; no reopening is needed.
  EXPECT_TRUE(store->SetInt("money", 7));
  EXPECT_EQ(store->WriteProblem(), "");
  EXPECT_TRUE(Log::CapturedContains("written again", LogLevel::Info));
  store.reset();
  EXPECT_EQ(SqlitePrefsStore::Open(path_)->GetInt("money"), 7);
}

TEST_F(PrefsFileTest, UnusableFolderKeepsValuesInMemoryAndSaysSo) {
  // A plain file in the middle of the path makes creating the folder fail even for root, which
  // missing write permission would not.
  WriteBytes(dir_ / "blocker", "a file where a folder should be");
  auto store = SqlitePrefsStore::Open(dir_ / "blocker" / "prefs.db");
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_NE(store->LastOpenProblem(), "");
  EXPECT_TRUE(Log::CapturedContains("blocker", LogLevel::Error));
  EXPECT_FALSE(store->SetInt("x", 3));
  EXPECT_EQ(store->GetInt("x"), 3);
  EXPECT_EQ(ReadBytes(dir_ / "blocker"), "a file where a folder should be");
}

// The child counts a key up, reporting each value once its set has returned; the parent kills it
// at a random moment. The file must then hold the last reported value or the one being written.
TEST_F(PrefsFileTest, EverySetSurvivesKillNine) {
  Random rng(20240611);
  // The value found in the file after the previous round, where the next child starts counting.
  int before = 0;
  int reportedTotal = 0;
  for (int round = 0; round < 100; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child never leaves this branch: it counts until killed, or exits with 3, 4 or 5 to tell
    // which step failed.
    if (pid == 0) {
      close(fds[0]);
      auto store = SqlitePrefsStore::Open(path_);
      if (!store->LastOpenProblem().empty()) _exit(3);
      for (int v = store->GetInt("counter", 0) + 1;; ++v) {
        if (!store->SetInt("counter", v)) _exit(4);
        // Sent only after SetInt has returned true, so a value in the pipe is one the store has
        // promised to keep. A write this small to a pipe is not split, so the parent never reads
        // half an int.
        if (write(fds[1], &v, sizeof v) != sizeof v) _exit(5);
      }
    }
    // The parent must close its write end, or the read loop below would wait forever instead of
    // ending once the child is dead.
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng.Range(2000, 50000)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child that ended by itself hit one of its own errors, and its exit code says which.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

    int last = before, v = 0;
    while (read(fds[0], &v, sizeof v) == sizeof v) {
      // Reports must follow on without a gap from what the last round left in the file.
      ASSERT_EQ(v, last + 1);
      last = v;
      ++reportedTotal;
    }
    close(fds[0]);

    // Opens after a child that never closed its store. This object closes at the end of the round,
    // so the next child can open the file for saving.
    auto store = SqlitePrefsStore::Open(path_);
    ASSERT_EQ(store->LastOpenProblem(), "") << "round " << round;
    const int stored = store->GetInt("counter", 0);
    // If 41 was the last report, the file may hold 41, or 42 if the kill came between storing and
    // reporting. 40 would mean a confirmed value was lost.
    ASSERT_TRUE(stored == last || stored == last + 1) << "round " << round << ": stored " << stored
                                                      << ", last reported " << last;
    // Takes the stored value and not the last reported one, because the next child starts at
    // stored + 1.
    before = stored;
  }
  EXPECT_TRUE(DamagedCopies(dir_).empty());
  // Guards against an empty success: if each child were killed before its first report, the checks
  // above would have had little to compare.
  EXPECT_GT(reportedTotal, 0);
}

// ------------------------------------------------------------------ the global front

class ScopedEnv {
 public:
  // Sets the variable, or unsets it when value is null, until the object goes out of scope. The
  // old value is copied first, because setenv can invalidate the pointer getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a pointer, so the name must outlive the object; string literals do.
  const char* name_;
  // Empty when the variable was not set at all, which differs from being set to "": the destructor
  // unsets the one and restores the other.
  std::optional<std::string> old_;
};

TEST_F(PrefsFileTest, DefaultDataDirFollowsXdgAndCreatesIt) {
  {
    ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").c_str());
    const fs::path d = Prefs::DefaultDataDir();
    EXPECT_EQ(d, dir_ / "xdg" / "citybreak");
    EXPECT_TRUE(fs::is_directory(d));
  }
  // Unset, empty and relative values all count as no setting, so the folder falls back to
  // .local/share under HOME.
  for (const char* xdgValue : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    ScopedEnv xdg("XDG_DATA_HOME", xdgValue);
    ScopedEnv home("HOME", (dir_ / "home").c_str());
    const fs::path d = Prefs::DefaultDataDir();
    EXPECT_EQ(d, dir_ / "home" / ".local" / "share" / "citybreak");
    EXPECT_TRUE(fs::is_directory(d));
  }
}

TEST_F(PrefsFileTest, GlobalPrefsUseTheOpenedFile) {
  Prefs::Reset();
  // Before a file is opened the front still works, but on a store that does not persist.
  EXPECT_FALSE(Prefs::Store().IsPersistent());
  Prefs::SetInt("volume", 7);
  EXPECT_EQ(Prefs::GetInt("volume"), 7);
  Prefs::Reset();
  EXPECT_FALSE(Prefs::HasKey("volume"));

  EXPECT_TRUE(Prefs::OpenFile(path_));
  EXPECT_EQ(Prefs::LastOpenProblem(), "");
  Prefs::SetString("userData", "saved");
  Prefs::SetFloat("speed", 1.5f);
  // Lets go of the open file, so the values read next must come from disk.
  Prefs::Reset();
  EXPECT_TRUE(Prefs::OpenFile(path_));
  EXPECT_EQ(Prefs::GetString("userData"), "saved");
  EXPECT_EQ(Prefs::GetFloat("speed"), 1.5f);
  EXPECT_TRUE(Prefs::DeleteKey("speed"));
  EXPECT_FALSE(Prefs::HasKey("speed"));
  EXPECT_TRUE(Prefs::DeleteAll());
  EXPECT_FALSE(Prefs::HasKey("userData"));

  WriteBytes(dir_ / "bad.db", "bad bad bad");
  // False although the front is usable afterwards: the return value reports that the old data
  // could not be loaded, and the set below works on the fresh file that took its place.
  EXPECT_FALSE(Prefs::OpenFile(dir_ / "bad.db"));
  EXPECT_NE(Prefs::LastOpenProblem(), "");
  EXPECT_TRUE(Prefs::SetInt("x", 1));  // usable on the fresh file
}

}  // namespace
}  // namespace engine
