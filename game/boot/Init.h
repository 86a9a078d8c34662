#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

// The start-up scene's director: shows the health notice, fades it out after 2 s, and starts
// loading the title scene after 1 s, so the title is already up behind the notice when it fades.
class Init : public engine::Component {
 public:
  // The notice panel; its child "Bg" carries the transparency group that fades.
  engine::Ref<engine::SceneObject> UIHelth;

  // The scene loaded behind the notice.
  static constexpr const char* kNextScene = "GameScene";

  void Start() override;
};

}  // namespace game
