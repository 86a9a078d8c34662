#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

// The frame phases in their order (UpdateOrder.h tells what each runs).
enum class FramePhase { Input, Physics, Interpolate, Start, Update, Routines, Animate, LateUpdate, Render, Destroy, Total, Count };

// Mean and max milliseconds of each frame phase, measured around the phases, never inside them.
class FrameStats {
 public:
  bool enabled = true;
  void Add(FramePhase p, double ms) {
    auto& s = phases_[static_cast<size_t>(p)];
    s.sum += ms;
    if (ms > s.max) s.max = ms;
    if (p == FramePhase::Total) ++frames_;
  }
  double Mean(FramePhase p) const { return frames_ ? phases_[static_cast<size_t>(p)].sum / static_cast<double>(frames_) : 0.0; }

  // Heap allocations of the main thread per frame (AllocationCounter: 0 without the hook), over
  // the last kRecentFrames frames, so a dump at the end of a run shows the steady state.
  static constexpr size_t kRecentFrames = 60;
  void AddAllocations(uint64_t n) {
    recentAllocations_[allocationFrames_ % kRecentFrames] = n;
    ++allocationFrames_;
  }
  uint64_t RecentAllocationsMax() const {
    uint64_t m = 0;
    for (size_t i = 0; i < RecentFrames(); ++i) m = recentAllocations_[i] > m ? recentAllocations_[i] : m;
    return m;
  }
  double RecentAllocationsMean() const {
    uint64_t sum = 0;
    for (size_t i = 0; i < RecentFrames(); ++i) sum += recentAllocations_[i];
    return RecentFrames() ? static_cast<double>(sum) / static_cast<double>(RecentFrames()) : 0.0;
  }
  size_t RecentFrames() const { return allocationFrames_ < kRecentFrames ? allocationFrames_ : kRecentFrames; }
  double Max(FramePhase p) const { return phases_[static_cast<size_t>(p)].max; }
  uint64_t frames() const { return frames_; }
  void Reset() { *this = FrameStats{}; }
  static std::string_view Name(FramePhase p) {
    static constexpr std::string_view names[] = {"input", "physics", "interpolate", "start", "update", "routines",
                                                 "animate", "lateUpdate", "render", "destroy", "frame"};
    return names[static_cast<size_t>(p)];
  }

 private:
  struct Acc {
    double sum = 0.0, max = 0.0;
  };
  std::array<Acc, static_cast<size_t>(FramePhase::Count)> phases_{};
  uint64_t frames_ = 0;
  std::array<uint64_t, kRecentFrames> recentAllocations_{};
  size_t allocationFrames_ = 0;
};

}  // namespace engine
