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
#include "engine/core/Layers.h"

namespace content {

void RegisterAll(engine::Engine& e) {
  // The project's layer table: the game's numbered layers, and the one it looks up by name.
  engine::Layers::SetName(3, "puppet");
  engine::Layers::SetName(6, "player");
  engine::Layers::SetName(7, "car");
  engine::Layers::SetName(8, "npc");
  engine::Layers::SetName(16, "touchItem");
  SoundBank::Register(e);
  RegisterUiAtlas(e);
  RegisterSpine(e);
  BootScenes::Register(e);
  HumanoidShowcase::Register(e);
  city::CityScene::Register(e);
  RagdollTestScene::Register(e);
  CharacterContent::Register(e);
}

}  // namespace content
