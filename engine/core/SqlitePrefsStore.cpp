#include "engine/core/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// Companion files SQLite may leave next to the database. The journals hold committed data that
// SQLite replays into whatever database sits at the path, so they travel with a damaged file.
constexpr const char* kJournals[] = {"-wal", "-journal"};

fs::path WithSuffix(const fs::path& p, const char* suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// An empty view may carry a null pointer, which SQLite would store as NULL rather than "".
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const fs::path& path, int busyTimeoutMs) {
  std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(path, busyTimeoutMs));
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) {
    store->ReportProblem("prefs: cannot create the folder " + path.parent_path().string() + " (" + ec.message() +
                         "); settings and progress will not be saved this session");
    return store;
  }

  std::string reason;
  OpenResult result = store->TryOpen(reason);
  if (result == OpenResult::Damaged) {
    store->CloseDb();
    std::string moveReason;
    if (!store->MoveAside(moveReason)) {
      store->ReportProblem("prefs: cannot read " + path.string() + " (" + reason + ") and cannot move it aside (" +
                           moveReason + "); left it untouched, settings and progress will not be saved this session");
      return store;
    }
    std::string message = "prefs: cannot read " + path.string() + " (" + reason + "); kept it as " +
                          store->movedAside_.string() + " and started with empty prefs";
    store->cache_.DeleteAll();
    result = store->TryOpen(reason);
    if (result != OpenResult::Ok) {
      store->CloseDb();
      store->cache_.DeleteAll();
      message += "; a fresh file failed too (" + reason + "), so nothing will be saved this session";
    }
    store->ReportProblem(message);
    return store;
  }
  if (result == OpenResult::InUse) {
    store->CloseDb();
    store->ReportProblem("prefs: " + path.string() + " is in use by another process (" + reason +
                         "); settings and progress will not be saved this session");
  } else if (result == OpenResult::Failed) {
    store->CloseDb();
    store->ReportProblem("prefs: cannot open " + path.string() + " (" + reason +
                         "); settings and progress will not be saved this session");
  } else if (store->readOnly_) {
    store->ReportProblem("prefs: " + path.string() + " is read-only; changes will not be saved");
  }
  return store;
}

SqlitePrefsStore::~SqlitePrefsStore() { CloseDb(); }

void SqlitePrefsStore::ReportProblem(const std::string& text) {
  problem_ = text;
  Log::Error(text);
}

void SqlitePrefsStore::CloseDb() {
  for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int SqlitePrefsStore::QueryText(const char* sql, std::string& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      out = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      out.clear();
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::TryOpen(std::string& reason) {
  auto classify = [&](int rc) {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED: return OpenResult::InUse;
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_FORMAT:
      case SQLITE_IOERR:
      case SQLITE_CANTOPEN: return OpenResult::Damaged;
      default: return OpenResult::Failed;  // out of memory, disk full, no permission: the file may be fine
    }
  };

  const bool existed = Exists(path_);
  // Anything without the SQLite header is refused before SQLite sees it: opening it would let
  // SQLite reset a journal lying next to it.
  std::error_code ec;
  const auto size = fs::file_size(path_, ec);
  if (!ec && size > 0) {
    char header[16] = {};
    std::ifstream in(path_, std::ios::binary);
    in.read(header, sizeof header);
    if (size < 512 || !in || std::memcmp(header, "SQLite format 3", 16) != 0) {
      reason = "not a database file";
      return OpenResult::Damaged;
    }
  }

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    OpenResult r = classify(rc);
    if (r == OpenResult::Damaged && !existed) r = OpenResult::Failed;
    return r;
  }
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  readOnly_ = sqlite3_db_readonly(db_, "main") == 1;

  // Reading the whole file once is what tells a torn file from a good one.
  std::string verdict;
  rc = QueryText("PRAGMA quick_check", verdict);
  if (rc != SQLITE_OK) return classify(rc);
  if (verdict != "ok") {
    reason = "integrity check: " + verdict;
    return OpenResult::Damaged;
  }
  // A database, but not laid out as ours, is as unusable as garbage and just as worth keeping:
  // look before writing anything into it.
  std::string tables;
  rc = QueryText("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", tables);
  if (rc != SQLITE_OK) return classify(rc);
  const bool haveTable = tables != "0";
  if (haveTable) {
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if ((rc & 0xff) == SQLITE_ERROR) {
      reason = std::string("not our prefs layout: ") + sqlite3_errmsg(db_);
      return OpenResult::Damaged;
    }
    if (rc != SQLITE_OK) return classify(rc);
  }

  if (!readOnly_) {
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return classify(rc);
  } else if (!haveTable) {
    return OpenResult::Ok;  // an empty read-only file
  }

  OpenResult result = OpenResult::Ok;
  if (!LoadAll(reason, result)) return result;
  if (readOnly_) return OpenResult::Ok;

  rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &upsert_,
                          nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &delete_, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &deleteAll_, nullptr);
  if (rc != SQLITE_OK) return classify(rc);
  return OpenResult::Ok;
}

bool SqlitePrefsStore::LoadAll(std::string& reason, OpenResult& result) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errmsg(db_);
    result = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? OpenResult::InUse : OpenResult::Failed;
    return false;
  }
  int skipped = 0;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    switch (sqlite3_column_int(select, 1)) {
      case kInt: {
        sqlite3_int64 v = sqlite3_column_int64(select, 2);
        if (v > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
        cache_.Set(key, static_cast<int>(v));
        break;
      }
      case kFloat:
        // SQLite keeps NaN as NULL.
        cache_.Set(key, sqlite3_column_type(select, 2) == SQLITE_NULL
                            ? std::numeric_limits<float>::quiet_NaN()
                            : static_cast<float>(sqlite3_column_double(select, 2)));
        break;
      case kString: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
        cache_.Set(key, std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 2))));
        break;
      }
      default: ++skipped;
    }
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) {
    reason = sqlite3_errmsg(db_);
    result = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? OpenResult::InUse : OpenResult::Damaged;
    return false;
  }
  if (skipped > 0)
    Log::Warning("prefs: " + std::to_string(skipped) + " entries of unknown type in " + path_.string() +
                 " were left as they are");
  return true;
}

bool SqlitePrefsStore::MoveAside(std::string& reason) {
  const std::string base = path_.filename().string() + ".damaged-" + Timestamp();
  fs::path target;
  for (int n = 0;; ++n) {
    if (n == 1000) {
      reason = "no free name for the damaged copy";
      return false;
    }
    target = path_.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    bool taken = Exists(target);
    for (const char* j : kJournals) taken = taken || Exists(WithSuffix(target, j));
    if (!taken) break;
  }
  std::error_code ec;
  fs::rename(path_, target, ec);
  if (ec) {
    reason = ec.message();
    return false;
  }
  movedAside_ = target;
  for (const char* j : kJournals) {
    const fs::path journal = WithSuffix(path_, j);
    if (!Exists(journal)) continue;
    fs::rename(journal, WithSuffix(target, j), ec);
    if (ec) {
      // Left in place it would be replayed into the fresh file.
      reason = "cannot move " + journal.string() + " (" + ec.message() + ")";
      return false;
    }
  }
  fs::remove(WithSuffix(path_, "-shm"), ec);  // an index SQLite rebuilds; no data in it
  return true;
}

bool SqlitePrefsStore::Step(sqlite3_stmt* stmt, const char* what) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) return true;
  Log::Error(std::string("prefs: cannot ") + what + " in " + path_.string() + " (" + sqlite3_errmsg(db_) +
             "); the value is kept for this session only");
  return false;
}

bool SqlitePrefsStore::Write(std::string_view key, const MemoryPrefsStore::Value& value) {
  std::lock_guard<std::mutex> lock(writeMutex_);
  cache_.Set(key, value);
  if (!upsert_) return false;
  BindText(upsert_, 1, key);
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(upsert_, 2, kInt);
    sqlite3_bind_int64(upsert_, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(upsert_, 2, kFloat);
    sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_int(upsert_, 2, kString);
    BindText(upsert_, 3, s);
  }
  return Step(upsert_, "store a value");
}

bool SqlitePrefsStore::SetString(std::string_view key, std::string_view value) {
  return Write(key, std::string(value));
}

bool SqlitePrefsStore::SetInt(std::string_view key, int value) { return Write(key, value); }

bool SqlitePrefsStore::SetFloat(std::string_view key, float value) { return Write(key, value); }

std::string SqlitePrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return cache_.GetString(key, defaultValue);
}

int SqlitePrefsStore::GetInt(std::string_view key, int defaultValue) const { return cache_.GetInt(key, defaultValue); }

float SqlitePrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  return cache_.GetFloat(key, defaultValue);
}

bool SqlitePrefsStore::HasKey(std::string_view key) const { return cache_.HasKey(key); }

std::vector<std::string> SqlitePrefsStore::Keys() const { return cache_.Keys(); }

bool SqlitePrefsStore::DeleteKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(writeMutex_);
  cache_.DeleteKey(key);
  if (!delete_) return false;
  BindText(delete_, 1, key);
  return Step(delete_, "delete a key");
}

bool SqlitePrefsStore::DeleteAll() {
  std::lock_guard<std::mutex> lock(writeMutex_);
  cache_.DeleteAll();
  if (!deleteAll_) return false;
  return Step(deleteAll_, "delete all keys");
}

}  // namespace engine
