#include "content/Content.h"

#include "content/boot/BootScenes.h"
#include "content/character/CharacterContent.h"
#include "content/city/CityScene.h"
#include "content/humanoid/HumanoidShowcase.h"
#include "content/ragdoll_test/RagdollTestScene.h"
#include "content/sound/SoundBank.h"
#include "content/spine/SpineScene.h"
#include "content/ui_atlas/UiAtlas.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"

namespace content {

void RegisterAll(engine::Engine& e) {
  SoundBank::Register(e);
  if (auto* ui = e.GetModule<engine::UiModule>()) RegisterUiAtlas(*ui);
  RegisterSpine(e);
  BootScenes::Register(e);
  HumanoidShowcase::Register(e);
  city::CityScene::Register(e);
  RagdollTestScene::Register(e);
  CharacterContent::Register(e);
}

}  // namespace content
