#pragma once

namespace game {

// Per-frame work dispatched by the game facade's registry instead of one engine callback per
// component; register with FacadeServices::AddUpdate, leave with RemoveUpdate.
class IUpdate {
 public:
  virtual ~IUpdate() = default;
  virtual void OnUpdate() = 0;
};

}  // namespace game
