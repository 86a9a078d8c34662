#pragma once
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testutil {

// A small tmpfs that a test mounts: a real full disk or read-only folder, which root (as the tests
// run in CI) cannot write past the way it writes past file modes. The mount lives in a mount
// namespace of the test process's own, so it vanishes with the process and the programs the test
// starts see it too.
class ScratchDisk {
 public:
  ScratchDisk() = default;
  ScratchDisk(const ScratchDisk&) = delete;
  ScratchDisk& operator=(const ScratchDisk&) = delete;
  ~ScratchDisk() {
    if (!at_.empty()) ::umount2(at_.c_str(), MNT_DETACH);
  }

  // False with the reason where the process may not mount; the caller skips its test.
  bool Mount(const std::filesystem::path& at, size_t bytes, std::string& why) {
    static bool ownNamespace = false;
    if (!ownNamespace) {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = std::string("cannot make a mount namespace: ") + std::strerror(errno);
        return false;
      }
      ownNamespace = true;
    }
    std::filesystem::create_directories(at);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return false;
    }
    at_ = at;
    return true;
  }

  // Writes a filler file until the disk is full, then frees all but `freeBytes` of it.
  void Fill(size_t freeBytes) {
    const std::string filler = (at_ / "filler").string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    std::vector<char> block(4096, 'f');
    off_t written = 0;
    for (;;) {
      const ssize_t n = ::write(fd, block.data(), block.size());
      if (n <= 0) break;
      written += n;
    }
    const off_t keep = written > static_cast<off_t>(freeBytes) ? written - static_cast<off_t>(freeBytes) : 0;
    const int truncated = ::ftruncate(fd, keep);
    (void)truncated;  // a filler that stays whole only leaves the disk fuller
    ::close(fd);
  }

  size_t FreeBytes() const {
    struct statvfs s {};
    if (::statvfs(at_.c_str(), &s) != 0) return 0;
    return static_cast<size_t>(s.f_bavail) * s.f_frsize;
  }

  bool RemountReadOnly(std::string& why) {
    if (::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      why = std::string("cannot remount read-only: ") + std::strerror(errno);
      return false;
    }
    return true;
  }

  bool RemountWritable(std::string& why) {
    if (::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT, nullptr) != 0) {
      why = std::string("cannot remount writable: ") + std::strerror(errno);
      return false;
    }
    return true;
  }

  // Frees the filler.
  void Drain() { ::unlink((at_ / "filler").c_str()); }

 private:
  std::filesystem::path at_;
};

}  // namespace testutil
