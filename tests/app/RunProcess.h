/*
 * Runs a child program with its stdout and stderr sent to two files in the work directory, waits
 * for it to end, then reads both back.
 */
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testutil {

struct ProcessResult {
  // Stays -1 if the spawn fails; a child that ran yields 0 or more.
  int exitCode = -1;
  std::string stdoutText;
  std::string stderrText;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a program with an argument vector (no shell) and collects its output.
inline ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& workDir) {
  std::string out = workDir + "/stdout.txt", err = workDir + "/stderr.txt";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Truncating keeps an earlier, longer run in the same directory from leaving its tail behind.
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // The null marks the end of the argument list for posix_spawn.
  argv.push_back(nullptr);
  pid_t pid = 0;
  ProcessResult r;
  int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by signal maps above 128, so SIGKILL (9) gives 137.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.stdoutText = ReadAll(out);
  r.stderrText = ReadAll(err);
  return r;
}

}  // namespace testutil
