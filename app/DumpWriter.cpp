/*
 * Builds state records from the engine and writes them as JSON lines to a temporary file that
 * takes the target's name at the end. Open comes first, then any number of records, then Finish or
 * Discard; both the failure paths and the destructor use Discard.
 */
#include "app/DumpWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/MessageText.h"

namespace app {

namespace {

std::string Named(const std::string& path) { return engine::MessageText::Quote(path, 4096); }

}  // namespace

bool DumpWriter::Open(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  path_ = path;
  std::error_code ec;
  if (path.empty() || fs::is_directory(path, ec)) {
    error = "citybreak: cannot write the dump " + Named(path) + ": it is a folder";
    return false;
  }
  // A name of its own beside FILE, so the rename at the end stays on one filesystem and nothing
  // the user keeps is overwritten.
  std::string tmpl = path + ".XXXXXX";
  // mkstemp creates the file and writes its unique name into tmpl, so two runs with the same
  // target do not share one.
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    error = "citybreak: cannot write the dump " + Named(path) + ": " + std::strerror(errno);
    return false;
  }
  ::fchmod(fd, 0644);
  ::close(fd);
  tmp_ = tmpl;
  out_.open(tmp_, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "citybreak: cannot write the dump " + Named(path);
    Discard();
    return false;
  }
  return true;
}

void DumpWriter::WriteLine(const nlohmann::json& j) {
  if (!out_.is_open()) return;
  out_ << j.dump() << '\n';
  out_.flush();
}

bool DumpWriter::Finish(std::string& error) {
  if (!out_.is_open()) return true;
  out_.close();
  // Closing writes out what is still buffered, so a failed write can first show here; the check
  // must come before the rename.
  if (!out_) {
    error = "citybreak: writing the dump " + Named(path_) + " failed (the disk may be full)";
    Discard();
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp_, path_, ec);
  if (ec) {
    error = "citybreak: cannot write the dump " + Named(path_) + ": " + ec.message();
    Discard();
    return false;
  }
  // With the name cleared, the destructor's Discard has nothing to remove.
  tmp_.clear();
  return true;
}

void DumpWriter::Discard() {
  if (out_.is_open()) out_.close();
  if (tmp_.empty()) return;
  std::error_code ec;
  std::filesystem::remove(tmp_, ec);
  tmp_.clear();
}

void DumpWriter::WriteRecord(engine::Engine& e) {
  nlohmann::json j = Snapshot(e);
  for (const std::string& name : e.staticDumpSections()) {
    auto it = j.find(name);
    if (it == j.end()) continue;
    auto last = lastStatic_.find(name);
    // A static section equal to the one last written is left out, so a reader carries the earlier
    // value forward: the same section at frames 30 and 60 appears at 30 only. A changed one is
    // written and remembered.
    if (last != lastStatic_.end() && last->second == *it) {
      j.erase(it);
    } else {
      lastStatic_[name] = *it;
    }
  }
  WriteLine(j);
}

nlohmann::json DumpWriter::Snapshot(engine::Engine& e) {
  nlohmann::json j = e.DumpSections();
  j["frame"] = e.time().frameCount;
  j["time"] = e.time().time;
  j["scene"] = e.sceneName();
  j["seed"] = e.config().seed;
  nlohmann::json cost = nlohmann::json::object();
  const auto& s = e.stats();
  for (int p = 0; p < static_cast<int>(engine::FramePhase::Count); ++p) {
    auto ph = static_cast<engine::FramePhase>(p);
    cost[std::string(engine::FrameStats::Name(ph))] = {{"mean", s.Mean(ph)}, {"max", s.Max(ph)}};
  }
  j["frameCost"] = cost;
  return j;
}

}  // namespace app
