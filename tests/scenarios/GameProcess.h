#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace scenario {

// A citybreak process whose stdout the test reads line by line as it comes, and which the test
// may kill at any moment. stderr goes to a file.
class GameProcess {
 public:
  GameProcess(std::vector<std::string> args, const std::filesystem::path& stderrPath) : stderrPath_(stderrPath) {
    args.insert(args.begin(), CITYBREAK_BIN);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out_ = fds[0];
    started_ = std::chrono::steady_clock::now();
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  ~GameProcess() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) close(out_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  double SecondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }

  // Reads what has come, waiting at most timeoutMs for more; false once the output has ended.
  bool Pump(int timeoutMs) {
    if (out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buf[65536];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) {
      close(out_);
      out_ = -1;
      return false;
    }
    partial_.append(buf, static_cast<size_t>(n));
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
      lines_.push_back(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
    }
    return true;
  }
  // Every whole line so far; a line cut by a kill is not one.
  const std::vector<std::string>& lines() const { return lines_; }

  void Kill() { kill(pid_, SIGKILL); }
  // The exit code, or 128 + the signal.
  int Wait() {
    if (reaped_) return status_;
    int status = 0;
    waitpid(pid_, &status, 0);
    while (Pump(0)) {
    }
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }
  std::string Stderr() const {
    std::ifstream in(stderrPath_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Whether the process has the file open now.
  bool HasOpen(const std::filesystem::path& file) const {
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec)) {
      std::error_code rec;
      if (std::filesystem::read_symlink(fd.path(), rec) == file) return true;
    }
    return false;
  }

 private:
  std::filesystem::path stderrPath_;
  pid_t pid_ = -1;
  int out_ = -1;
  bool reaped_ = false;
  int status_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace scenario
