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
// A file that cannot be read as our prefs is never overwritten: it is renamed to
// "<name>.damaged-YYYYMMDD-HHMMSS" (with "-N" added when taken), the problem is logged as an error
// and kept in LastOpenProblem(), and the store starts empty on a fresh file. When no file can be
// used at all (folder not writable, file held by another process) the store keeps values in memory
// only and says why.
class SqlitePrefsStore : public PrefsStore {
 public:
  // Never null. Creates missing parent folders. busyTimeoutMs: how long to wait for a file another
  // process holds before giving up on it (it is then left alone, not treated as damaged).
  static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& path, int busyTimeoutMs = 2000);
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
  bool IsPersistent() const override { return db_ != nullptr && !readOnly_; }
  std::string LastOpenProblem() const override { return problem_; }

  const std::filesystem::path& Path() const { return path_; }
  // Where a damaged file was moved to, empty when none was.
  const std::filesystem::path& MovedAsidePath() const { return movedAside_; }

 private:
  enum class OpenResult { Ok, Damaged, InUse, Failed };

  SqlitePrefsStore(std::filesystem::path path, int busyTimeoutMs)
      : path_(std::move(path)), busyTimeoutMs_(busyTimeoutMs) {}
  OpenResult TryOpen(std::string& reason);
  int QueryText(const char* sql, std::string& out);  // first column of the first row
  bool LoadAll(std::string& reason, OpenResult& result);
  void CloseDb();
  bool MoveAside(std::string& reason);
  void ReportProblem(const std::string& text);
  bool Write(std::string_view key, const MemoryPrefsStore::Value& value);
  bool Step(sqlite3_stmt* stmt, const char* what);

  std::filesystem::path path_;
  std::filesystem::path movedAside_;
  std::string problem_;
  int busyTimeoutMs_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  bool readOnly_ = false;
  std::mutex writeMutex_;
  MemoryPrefsStore cache_;
};

}  // namespace engine
