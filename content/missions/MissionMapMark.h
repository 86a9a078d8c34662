#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/IUpdate.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {
class ActTask;
}  // namespace game

namespace content {

// Keeps the minimap's mission marker over the point the first running mission shows (a move
// point or a delivery point), the same point "mission point" goes to; hidden while none shows.
class MissionMapMark : public engine::Component, public game::IUpdate {
 public:
  engine::Ref<engine::SceneObject> mark;  // a child of the minimap image
  std::string pointName;                   // "giver/point", empty while hidden

  void Start() override;
  void OnDestroy() override;
  void OnUpdate() override;
  // The point a running mission shows, the first giver's with one; null when none does.
  static game::ActTask* FirstShown();

 private:
  engine::Ref<game::ActTask> last_;  // the point pointName names
};

}  // namespace content
