#pragma once
#include <mutex>
#include <optional>
#include <vector>

#include "engine/input/ScreenInsets.h"
#include "game/platform/HostBridge.h"

namespace game {

// Where the phone's activity leaves what it tells the game: the outcome reports of its services
// and the screen's cut-out. The activity posts from its own threads (the UI thread, an ad SDK's
// callback thread); the game takes them on its main thread between frames, in the order they came.
class HostMailbox {
 public:
  static HostMailbox& Shared();

  void Post(HostReport report);
  // Only the latest insets count: a rotation reports new ones.
  void PostInsets(const engine::ScreenInsets& insets);

  std::vector<HostReport> TakeReports();
  // The insets posted since the last take, if any.
  std::optional<engine::ScreenInsets> TakeInsets();

  void Reset();

 private:
  std::mutex mutex_;
  std::vector<HostReport> reports_;
  std::optional<engine::ScreenInsets> insets_;
};

}  // namespace game
