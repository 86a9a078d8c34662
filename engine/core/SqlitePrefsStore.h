#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/MemoryPrefsStore.h"
#include "engine/core/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Prefs in an SQLite file. Every set is its own committed transaction (WAL, synchronous=FULL), so
// a value is on disk when the call returns and a killed process never leaves half a save. Reads
// come from a copy in memory loaded at open.
//
// One store writes a file at a time: it holds a lock on "<name>.lock" for as long as it is open. A
// second store on the same file (a second copy of the game) loads what the first has saved and
// keeps its own changes in memory, so neither overwrites the other.
//
// Only a file that SQLite read and found damaged (or that is not an SQLite file at all) is moved
// aside, to "<name>.damaged-YYYYMMDD-HHMMSS" (with "-N" added when taken), and replaced by a fresh
// one. A file that cannot be written or fully opened (a full disk, an I/O error, a read-only
// folder, a lock held elsewhere) is left exactly as it is: the store loads what it can read and
// keeps changes in memory. Either way the store says what happened once, in the log and in
// LastOpenProblem().
class SqlitePrefsStore : public PrefsStore {
 public:
  // How the open went.
  enum class Outcome {
    Saved,       // the file is read and every set is stored
    MovedAside,  // the file was damaged: kept aside, and a fresh file stores every set
    ReadOnly,    // the file is loaded, but sets stay in memory
    MemoryOnly,  // nothing could be read; sets stay in memory
  };

  struct Options {
    // How long to wait for a file another process is writing before giving up on it.
    int busyTimeoutMs = 2000;
    // The SQLite VFS to open the file through (tests inject faults with their own); empty: default.
    std::string vfs;
  };

  // Never null. Creates missing parent folders.
  static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& path, const Options& options);
  static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& path, int busyTimeoutMs = 2000) {
    Options o;
    o.busyTimeoutMs = busyTimeoutMs;
    return Open(path, o);
  }
  ~SqlitePrefsStore() override;

  bool SetString(std::string_view key, std::string_view value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  bool SetInt(std::string_view key, int value) override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  bool SetFloat(std::string_view key, float value) override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  bool HasKey(std::string_view key) const override;
  bool DeleteKey(std::string_view key) override;
  bool DeleteAll() override;
  std::vector<std::string> Keys() const override;
  bool IsPersistent() const override { return db_ != nullptr; }
  std::string LastOpenProblem() const override { return problem_; }

  Outcome outcome() const { return outcome_; }
  static const char* OutcomeName(Outcome o);
  const std::filesystem::path& Path() const { return path_; }
  // Where a damaged file was moved to, empty when none was.
  const std::filesystem::path& MovedAsidePath() const { return movedAside_; }
  // Why the latest set could not be stored; empty once one is stored again.
  std::string WriteProblem() const;

 private:
  // Damaged: SQLite read the file and it is not a sound prefs file. Unusable: it could not be
  // opened or written as it is (locks, disk, permissions), which says nothing about its contents.
  enum class OpenResult { Ok, Damaged, Unusable };
  enum class Lock { Held, HeldByAnother, Unavailable };
  enum class ReadMode { Shared, PrivateIndex, Immutable };

  SqlitePrefsStore(std::filesystem::path path, Options options)
      : path_(std::move(path)), options_(std::move(options)) {}
  void OpenExisting();
  Lock TakeLock(std::string& reason);
  bool CreateFresh(std::string& reason);
  OpenResult OpenWritable(std::string& reason);
  bool LoadReadOnly(std::string& reason);
  OpenResult ReadOnce(ReadMode mode, std::string& reason);
  OpenResult CheckAndLoad(std::string& reason);
  int QueryText(const char* sql, std::string& out);  // first column of the first row
  OpenResult LoadAll(std::string& reason);
  OpenResult Classify(int rc, std::string& reason);
  void CloseDb();
  bool MoveAside(std::string& reason);
  void Finish(Outcome outcome, const std::string& problem);
  bool Write(std::string_view key, const MemoryPrefsStore::Value& value);
  bool Step(sqlite3_stmt* stmt, const char* what);

  std::filesystem::path path_;
  Options options_;
  std::filesystem::path movedAside_;
  std::string problem_;
  std::string writeProblem_;
  Outcome outcome_ = Outcome::MemoryOnly;
  int lockFd_ = -1;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  mutable std::mutex writeMutex_;
  MemoryPrefsStore cache_;
};

}  // namespace engine
