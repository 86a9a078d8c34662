#include "engine/core/SqlitePrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MessageText.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// Companion files SQLite may leave next to the database. The journals hold committed data that
// SQLite replays into whatever database sits at the path, so they travel with a damaged file.
constexpr const char* kJournals[] = {"-wal", "-journal"};
constexpr const char* kNotKept = "progress and settings will not be kept in this run";

fs::path WithSuffix(const fs::path& p, const char* suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Paths in full (the system caps them): a cut path names nothing.
std::string Q(const fs::path& p) { return MessageText::Quote(p.string(), 4096); }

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

// "file:" URI of a path, for the open modes only URIs can ask for.
std::string FileUri(const fs::path& p, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : p.string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?" + query;
}

void RemoveWithCompanions(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
  for (const char* s : {"-wal", "-shm", "-journal"}) fs::remove(WithSuffix(p, s), ec);
}

// Makes a rename or a new file in the folder durable.
void SyncFolder(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

const char* SqlitePrefsStore::OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Saved: return "saved";
    case Outcome::MovedAside: return "movedAside";
    case Outcome::ReadOnly: return "readOnly";
    case Outcome::MemoryOnly: return "memoryOnly";
  }
  return "?";
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const fs::path& path, const Options& options) {
  std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(path, options));
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) {
    store->Finish(Outcome::MemoryOnly, "prefs: cannot create the folder " + Q(path.parent_path()) + " (" +
                                           ec.message() + "); " + kNotKept);
    return store;
  }
  store->OpenExisting();
  return store;
}

void SqlitePrefsStore::OpenExisting() {
  std::string lockWhy;
  const Lock lock = TakeLock(lockWhy);
  const std::string where = Q(path_);

  if (!Exists(path_)) {
    std::string why = lockWhy;
    if (lock == Lock::Held && CreateFresh(why) && OpenWritable(why) == OpenResult::Ok) {
      Finish(Outcome::Saved, "");
      return;
    }
    CloseDb();
    cache_.DeleteAll();
    // Another copy of the game that has not saved yet has nothing to load either.
    Finish(Outcome::MemoryOnly, "prefs: cannot create " + where + " (" + why + "); " + kNotKept);
    return;
  }

  // Anything without the SQLite header is refused before SQLite sees it: opening it would let
  // SQLite reset a journal lying next to it. A file is never empty once this store made it.
  std::string why;
  OpenResult r = OpenResult::Ok;
  {
    std::error_code ec;
    const auto size = fs::file_size(path_, ec);
    char header[16] = {};
    std::ifstream in(path_, std::ios::binary);
    if (!ec && size == 0) {
      why = "the file is empty";
      r = OpenResult::Damaged;
    } else if (!ec && (size < 512 || (in.read(header, sizeof header) &&
                                      std::memcmp(header, "SQLite format 3", 16) != 0))) {
      why = "not a database file";
      r = OpenResult::Damaged;
    }
  }
  if (r == OpenResult::Ok && lock == Lock::Held) {
    r = OpenWritable(why);
    if (r == OpenResult::Ok) {
      Finish(Outcome::Saved, "");
      return;
    }
  }
  CloseDb();
  cache_.DeleteAll();

  if (r == OpenResult::Damaged) {
    if (lock != Lock::Held) {
      Finish(Outcome::MemoryOnly, "prefs: cannot read " + where + " (" + why + ") and left it as it is (" + lockWhy +
                                      "); " + kNotKept);
      return;
    }
    std::string moveWhy;
    if (!MoveAside(moveWhy)) {
      Finish(Outcome::MemoryOnly, "prefs: cannot read " + where + " (" + why + ") and cannot move it aside (" +
                                      moveWhy + "); left it as it is, " + kNotKept);
      return;
    }
    std::string message = "prefs: cannot read " + where + " (" + why + "); kept it as " + Q(movedAside_) +
                          " and started with empty prefs";
    std::string freshWhy;
    if (CreateFresh(freshWhy) && OpenWritable(freshWhy) == OpenResult::Ok) {
      Finish(Outcome::MovedAside, message);
      return;
    }
    CloseDb();
    cache_.DeleteAll();
    Finish(Outcome::MemoryOnly, message + "; a fresh file failed too (" + freshWhy + "), so " + kNotKept);
    return;
  }

  // The file may be perfectly good: it is only not ours to write this run.
  const std::string cannotWrite = lock == Lock::Held ? why : lockWhy;
  std::string readWhy;
  if (LoadReadOnly(readWhy)) {
    Finish(Outcome::ReadOnly,
           "prefs: cannot write " + where + " (" + cannotWrite + "); loaded it read-only, so " + kNotKept);
    return;
  }
  cache_.DeleteAll();
  Finish(Outcome::MemoryOnly, "prefs: cannot write " + where + " (" + cannotWrite + ") nor read it (" + readWhy +
                                  "); left it as it is, " + kNotKept);
}

SqlitePrefsStore::~SqlitePrefsStore() {
  CloseDb();
  // Only now: the database's own locks are gone with its connection.
  if (lockFd_ >= 0) ::close(lockFd_);
}

void SqlitePrefsStore::Finish(Outcome outcome, const std::string& problem) {
  outcome_ = outcome;
  problem_ = problem;
  if (!problem.empty()) Log::Error(problem);
}

SqlitePrefsStore::Lock SqlitePrefsStore::TakeLock(std::string& reason) {
  const fs::path lockPath = WithSuffix(path_, ".lock");
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A read-only folder may still hold the lock file from an earlier run; a lock needs no writing.
  if (fd < 0 && (errno == EROFS || errno == EACCES || errno == ENOSPC)) {
    const int createErrno = errno;
    fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) errno = createErrno;
  }
  if (fd < 0) {
    reason = "cannot create its lock file: " + std::string(std::strerror(errno));
    return Lock::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) {
      reason = "another copy of the game is using it";
      return Lock::HeldByAnother;
    }
    reason = "cannot lock it: " + std::string(std::strerror(e));
    return Lock::Unavailable;
  }
  lockFd_ = fd;
  return Lock::Held;
}

bool SqlitePrefsStore::CreateFresh(std::string& reason) {
  // Built under another name and renamed into place, so the file at the path is always a complete
  // database: a run killed while creating it leaves no empty file to mistake for a damaged one.
  const fs::path fresh = WithSuffix(path_, ".new");
  RemoveWithCompanions(fresh);  // what an interrupted creation left; we hold the lock
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           options_.vfs.empty() ? nullptr : options_.vfs.c_str());
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db,
                      "PRAGMA journal_mode=WAL;"
                      "PRAGMA synchronous=FULL;"
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);",
                      nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // Closing the last connection checkpoints the table into the file and drops the -wal.
  const int closed = sqlite3_close_v2(db);
  if (rc == SQLITE_OK && (closed != SQLITE_OK || Exists(WithSuffix(fresh, "-wal")))) {
    rc = SQLITE_IOERR;
    reason = "the new file could not be completed";
  }
  if (rc == SQLITE_OK && ::rename(fresh.c_str(), path_.c_str()) != 0) {
    rc = SQLITE_IOERR;
    reason = std::strerror(errno);
  }
  if (rc != SQLITE_OK) {
    RemoveWithCompanions(fresh);
    return false;
  }
  SyncFolder(path_.parent_path());
  return true;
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

SqlitePrefsStore::OpenResult SqlitePrefsStore::Classify(int rc, std::string& reason) {
  reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  // The system's word only where it tells the player something; errno is often left over.
  const int sys = db_ ? sqlite3_system_errno(db_) : 0;
  if ((rc & 0xff) == SQLITE_FULL)
    reason = "the disk is full";
  else if (sys == ENOSPC || sys == EDQUOT)
    reason = "the disk is full: " + reason;
  else if (sys == EROFS || sys == EACCES || sys == EPERM || sys == EIO || sys == EISDIR)
    reason += std::string(": ") + std::strerror(sys);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return OpenResult::Damaged;
    default: return OpenResult::Unusable;  // locks, disk, permissions: the file may be fine
  }
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::CheckAndLoad(std::string& reason) {
  // Reading the whole file once is what tells a torn file from a good one.
  std::string verdict;
  int rc = QueryText("PRAGMA quick_check", verdict);
  if (rc != SQLITE_OK) return Classify(rc, reason);
  if (verdict != "ok") {
    reason = "integrity check: " + verdict;
    return OpenResult::Damaged;
  }
  // A database, but not laid out as ours, is as unusable as garbage and just as worth keeping:
  // look before writing anything into it.
  std::string tables;
  rc = QueryText("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", tables);
  if (rc != SQLITE_OK) return Classify(rc, reason);
  if (tables == "0") return OpenResult::Ok;
  sqlite3_stmt* probe = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs LIMIT 0", -1, &probe, nullptr);
  sqlite3_finalize(probe);
  if ((rc & 0xff) == SQLITE_ERROR) {
    reason = std::string("not our prefs layout: ") + sqlite3_errmsg(db_);
    return OpenResult::Damaged;
  }
  if (rc != SQLITE_OK) return Classify(rc, reason);
  return LoadAll(reason);
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::OpenWritable(std::string& reason) {
  const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, vfs);
  if (rc != SQLITE_OK) return Classify(rc, reason);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file or its folder is read-only";
    return OpenResult::Unusable;
  }
  OpenResult result = CheckAndLoad(reason);
  if (result != OpenResult::Ok) return result;

  // The version number written back unchanged is a real write: a full disk or a file that cannot
  // be written shows itself here, once, rather than at every save of the run.
  std::string version;
  rc = sqlite3_exec(db_,
                    "PRAGMA journal_mode=WAL;"
                    "PRAGMA synchronous=FULL;"
                    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);",
                    nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = QueryText("PRAGMA user_version", version);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, ("PRAGMA user_version=" + version).c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &upsert_,
                            nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &delete_, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &deleteAll_, nullptr);
  // A write that fails here fails on a file that just read back whole: not damage.
  if (rc != SQLITE_OK) {
    Classify(rc, reason);
    return OpenResult::Unusable;
  }
  return OpenResult::Ok;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::ReadOnce(ReadMode mode, std::string& reason) {
  // Shared reads the way a second copy of the game would, through the shared index of the -wal.
  // PrivateIndex keeps that index in memory, so it needs no -shm (no room for one on a full disk);
  // only a read-write connection may rebuild it, so this one refuses every write and skips the
  // checkpoint at close, leaving both files as they were. Immutable reads the main file alone,
  // ignoring locks and the -wal: the last resort.
  const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
  int rc = SQLITE_OK;
  if (mode == ReadMode::PrivateIndex)
    rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, vfs);
  else
    rc = sqlite3_open_v2(FileUri(path_, mode == ReadMode::Immutable ? "immutable=1" : "mode=ro").c_str(), &db_,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
  if (rc != SQLITE_OK) return Classify(rc, reason);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
  if (mode == ReadMode::PrivateIndex) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    rc = sqlite3_exec(db_, "PRAGMA query_only=1; PRAGMA locking_mode=EXCLUSIVE;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Classify(rc, reason);
  }
  return CheckAndLoad(reason);
}

bool SqlitePrefsStore::LoadReadOnly(std::string& reason) {
  for (ReadMode mode : {ReadMode::Shared, ReadMode::PrivateIndex, ReadMode::Immutable}) {
    cache_.DeleteAll();
    const OpenResult r = ReadOnce(mode, reason);
    CloseDb();
    if (r == OpenResult::Ok) return true;
    // Damage seen through the locks is real; reading the same file another way would not help.
    if (r == OpenResult::Damaged && mode != ReadMode::Immutable) {
      reason = "it is damaged: " + reason;
      return false;
    }
  }
  return false;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::LoadAll(std::string& reason) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
  if (rc != SQLITE_OK) return Classify(rc, reason);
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
  if (rc != SQLITE_DONE) return Classify(rc, reason);
  if (skipped > 0)
    Log::Warning("prefs: " + std::to_string(skipped) + " entries of unknown type in " + Q(path_) +
                 " were left as they are");
  return OpenResult::Ok;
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
      reason = "cannot move " + Q(journal) + " (" + ec.message() + ")";
      return false;
    }
  }
  fs::remove(WithSuffix(path_, "-shm"), ec);  // an index SQLite rebuilds; no data in it
  SyncFolder(path_.parent_path());
  return true;
}

std::string SqlitePrefsStore::WriteProblem() const {
  std::lock_guard<std::mutex> lock(writeMutex_);
  return writeProblem_;
}

bool SqlitePrefsStore::Step(sqlite3_stmt* stmt, const char* what) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) {
    if (!writeProblem_.empty()) {
      writeProblem_.clear();
      Log::Info("prefs: " + Q(path_) + " is written again");
    }
    return true;
  }
  std::string reason;
  Classify(rc, reason);
  // Once per streak of failures: the HUD saves every second.
  if (writeProblem_.empty())
    Log::Error(std::string("prefs: cannot ") + what + " in " + Q(path_) + " (" + reason +
               "); changes are kept in memory until a write succeeds");
  writeProblem_ = reason;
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
