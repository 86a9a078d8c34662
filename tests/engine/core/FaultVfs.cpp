/*
 * Wraps SQLite's default VFS and returns errors on request, passing other calls on to the real
 * one. Install registers the wrapper under its own name. When SQLite opens a file through it, Open
 * places the real file's record behind the wrapper's and hooks up kMethods, and from then on file
 * calls pass through the functions here. The fault switches are one global shared by the open
 * files and are read on each call, so a test can turn a fault on after a database is open.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <cstring>

namespace enginetest {

namespace {

sqlite3_vfs* g_real = nullptr;
// Static storage, because SQLite keeps the pointer it is given at registration.
sqlite3_vfs g_vfs;
FaultVfs::Faults g_faults;

// Our file record, with the real one's storage right behind it.
struct FaultFile {
  // Must stay the first member: SQLite handles the file as a sqlite3_file*, and the casts below
  // rely on both having the same address.
  sqlite3_file base;
  sqlite3_file* real;
  // Set from the open flags, so that failReads spares journal and WAL files and hits the database
  // itself.
  bool mainDb;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  if (g_faults.failReads && reinterpret_cast<FaultFile*>(f)->mainDb) return SQLITE_IOERR_READ;
  return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  // The value is returned as the SQLite result code. Zero is SQLITE_OK and therefore means no
  // fault.
  if (g_faults.writeError) return g_faults.writeError;
  return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  if (g_faults.failShm) return SQLITE_IOERR_SHMSIZE;
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }

// Version 2: no memory-mapped reads, so every read goes through Read.
const sqlite3_io_methods kMethods = {
    2,     &Close,       &Read,    &Write,       &Truncate,   &Sync,     &FileSize, &Lock, &Unlock,
    &CheckReservedLock,  &FileControl, &SectorSize, &DeviceCharacteristics, &ShmMap, &ShmLock, &ShmBarrier,
    &ShmUnmap, nullptr, nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* ff = reinterpret_cast<FaultFile*>(f);
  // The real record starts right after ours, in the extra bytes that Install asks for through
  // szOsFile.
  ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
  ff->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
  const int rc = g_real->xOpen(g_real, name, ff->real, flags, outFlags);
  // SQLite calls xClose on a file whose pMethods is set, even when the open failed. Copying the
  // null keeps Close from reaching a real file that has no methods.
  ff->base.pMethods = ff->real->pMethods ? &kMethods : nullptr;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return g_real->xFullPathname(g_real, name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void DlError(sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int Sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

}  // namespace

void FaultVfs::Install() {
  // Comes before the early return, so a repeated Install still starts a test with no faults.
  g_faults = Faults{};
  // A second pass would wipe a VFS that SQLite already has in its list.
  if (g_real) return;
  g_real = sqlite3_vfs_find(nullptr);
  std::memset(&g_vfs, 0, sizeof g_vfs);
  // Version 2 adds xCurrentTimeInt64. The system-call hooks belong to version 3 and are not
  // offered.
  g_vfs.iVersion = 2;
  // SQLite allocates this many bytes per file, room for our record and the real one behind it.
  g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
  g_vfs.mxPathname = g_real->mxPathname;
  g_vfs.zName = kName;
  g_vfs.xOpen = &Open;
  g_vfs.xDelete = &Delete;
  g_vfs.xAccess = &Access;
  g_vfs.xFullPathname = &FullPathname;
  g_vfs.xDlOpen = &DlOpen;
  g_vfs.xDlError = &DlError;
  g_vfs.xDlSym = &DlSym;
  g_vfs.xDlClose = &DlClose;
  g_vfs.xRandomness = &Randomness;
  g_vfs.xSleep = &Sleep;
  g_vfs.xCurrentTime = &CurrentTime;
  g_vfs.xGetLastError = &GetLastError;
  g_vfs.xCurrentTimeInt64 = &CurrentTimeInt64;
  // With 0 the default VFS stays as it is, so a connection must name this one to get faults.
  sqlite3_vfs_register(&g_vfs, 0);
}

FaultVfs::Faults& FaultVfs::faults() { return g_faults; }

}  // namespace enginetest
