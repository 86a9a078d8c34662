/*
 * Runs the speech program as a child process, collects the WAV it writes to standard output
 * through a pipe, and turns that into float samples. Speak starts the child, drains the pipe under
 * a deadline and a size limit, reaps the child, checks how it ended, then decodes. The result is
 * assigned only after all checks have passed, so a failed call leaves the caller's buffer
 * untouched.
 */
#include "content/sound/EspeakVoice.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "engine/audio/WavCodec.h"

extern char** environ;

namespace content {
namespace {

constexpr size_t kMaxBytes = size_t{16} << 20;

// Used only inside an assert, which NDEBUG compiles away, hence maybe_unused.
[[maybe_unused]] bool Printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

bool EspeakVoice::Speak(const std::string& program, const Request& r, SoundBuffer& out, std::string& error) {
  // The table's texts never look like options and carry no control characters.
  assert(!r.text.empty() && r.text[0] != '-' && Printable(r.text));
  assert(!r.voice.empty() && r.voice[0] != '-');
  if (program.empty()) {
    error = "no speech program";
    return false;
  }
  const std::string speed = std::to_string(r.speed), pitch = std::to_string(r.pitch);
  std::vector<std::string> args = {program, "-v", r.voice, "-s", speed, "-p", pitch, "-a", "180", "--stdout", r.text};
  // argv points into the strings of args, so args must not change until the child is started.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int pipeFd[2];
  // Close-on-exec keeps both pipe ends out of the child; the dup2 below gives it a copy as
  // standard output without that flag.
  if (pipe2(pipeFd, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or read would never report end of file after the child
  // exits.
  close(pipeFd[1]);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (spawned != 0) {
    close(pipeFd[0]);
    error = "cannot start " + program + ": " + std::strerror(spawned);
    return false;
  }

  std::vector<uint8_t> bytes;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  bool timedOut = false, tooBig = false;
  for (;;) {
    // The wait is worked out afresh on each turn, so a child that trickles out data cannot stretch
    // the reading beyond kTimeoutMs.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{pipeFd[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = ready == 0;
      break;
    }
    uint8_t chunk[8192];
    const ssize_t got = read(pipeFd[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > kMaxBytes) {
      tooBig = true;
      break;
    }
  }
  close(pipeFd[0]);
  // A child given up on may still be running; it is killed first so that the wait below ends.
  if (timedOut || tooBig) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) {
    error = program + " did not finish within " + std::to_string(kTimeoutMs / 1000) + " s";
    return false;
  }
  if (tooBig) {
    error = program + " wrote more than " + std::to_string(kMaxBytes >> 20) + " MB";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = program + " failed (status " + std::to_string(status) + ")";
    return false;
  }
  engine::AudioClipPtr clip;
  if (!engine::WavCodec::Decode(bytes, program + " output", clip, error)) return false;
  if (clip->samples() == 0) {
    error = program + " produced no sound";
    return false;
  }
  out = SoundBuffer(clip->frequency(), clip->channels(), 0.0f);
  out.data.resize(clip->data().size());
  // -32768 maps to -1.0 and 32767 to just under 1.0.
  for (size_t i = 0; i < clip->data().size(); ++i) out.data[i] = static_cast<float>(clip->data()[i]) / 32768.0f;
  return true;
}

}  // namespace content
