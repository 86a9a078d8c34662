#include "content/Content.h"

#include "content/ai/CityPopulation.h"
#include "content/boot/BootScenes.h"
#include "content/character/CharacterContent.h"
#include "content/character/CharacterTemplate.h"
#include "content/city/CityScene.h"
#include "content/combat/CombatContent.h"
#include "content/dev/FacadeTestScene.h"
#include "content/dev/FigureCrowd.h"
#include "content/dev/HumanoidShowcase.h"
#include "content/dev/MotionTestScene.h"
#include "content/dev/RagdollTestScene.h"
#include "content/dev/RenderTestScene.h"
#include "content/missions/MissionContent.h"
#include "content/menus/MenusContent.h"
#include "content/sound/SoundBank.h"
#include "content/ui/HudContent.h"
#include "content/ui_atlas/UiAtlas.h"
#include "content/vehicles/VehicleContent.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "game/core/ProgressCommands.h"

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
  // Before any script is read: a script may use the progress commands from its first line.
  game::ProgressCommands::Install(e);
  BootScenes::Register(e);
  city::CityScene::Register(e);
  CharacterContent::Register(e);
  MissionContent::Register(e);
  VehicleContent::Register(e);
  CombatContent::Register(e);
  HudContent::Register(e);
  CityPopulation::Register(e);
  MenusContent::Register(e);

  // Development scenes.
  FacadeTestScene::Register(e);
  MotionTestScene::Register(e);
  HumanoidShowcase::Register(e);
  RagdollTestScene::Register(e);
  RegisterRenderTestScene(e);
  FigureCrowd::Register(e);
}

}  // namespace content
