/*
 * Holds what the activity's threads post until the game takes it, with one mutex guarding both the
 * report queue and the latest insets.
 */
#include "game/platform/HostMailbox.h"

#include <utility>

namespace game {

HostMailbox& HostMailbox::Shared() {
  static HostMailbox box;
  return box;
}

void HostMailbox::Post(HostReport report) {
  std::lock_guard<std::mutex> lock(mutex_);
  reports_.push_back(std::move(report));
}

void HostMailbox::PostInsets(const engine::ScreenInsets& insets) {
  std::lock_guard<std::mutex> lock(mutex_);
  insets_ = insets;
}

std::vector<HostReport> HostMailbox::TakeReports() {
  std::vector<HostReport> out;
  std::lock_guard<std::mutex> lock(mutex_);
  // Swapping under the lock hands over the whole batch without copying strings and leaves the
  // queue empty for the next post.
  out.swap(reports_);
  return out;
}

std::optional<engine::ScreenInsets> HostMailbox::TakeInsets() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<engine::ScreenInsets> out;
  out.swap(insets_);
  return out;
}

void HostMailbox::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  reports_.clear();
  insets_.reset();
}

}  // namespace game
