#include "app/DumpWriter.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Engine.h"

namespace app {

bool DumpWriter::Open(const std::string& path, std::string& error) {
  path_ = path;
  tmp_ = path + ".tmp";
  out_.open(tmp_, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "citybreak: cannot write the dump file " + tmp_;
    return false;
  }
  return true;
}

void DumpWriter::WriteLine(const nlohmann::json& j) {
  out_ << j.dump() << '\n';
  out_.flush();
}

bool DumpWriter::Finish(std::string& error) {
  if (!out_.is_open()) return true;
  out_.close();
  if (!out_) {
    error = "citybreak: writing " + tmp_ + " failed";
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp_, path_, ec);
  if (ec) {
    error = "citybreak: cannot move " + tmp_ + " to " + path_ + ": " + ec.message();
    return false;
  }
  return true;
}

void DumpWriter::Discard() {
  if (!out_.is_open()) return;
  out_.close();
  std::error_code ec;
  std::filesystem::remove(tmp_, ec);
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
