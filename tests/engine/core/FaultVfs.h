#pragma once

namespace enginetest {

// An SQLite VFS over the default one that fails what the test asks for, the way a failing or
// full disk does: tests run as root, which file modes cannot stop.
class FaultVfs {
 public:
  static constexpr const char* kName = "citybreak-fault";

  struct Faults {
    bool failReads = false;  // reads of a main database file: SQLITE_IOERR_READ
    int writeError = 0;      // every write of every file, e.g. SQLITE_FULL
    bool failShm = false;    // the shared index of the -wal: SQLITE_IOERR_SHMSIZE (no room for it)
  };

  // Registers the VFS (once; not as the default) and clears the faults.
  static void Install();
  static Faults& faults();
};

}  // namespace enginetest
