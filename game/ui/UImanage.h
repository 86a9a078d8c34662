#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/UserData.h"

namespace game {

class FacadeServices;
class PlayerInfo;

// The menus component on the game canvas, as far as the HUD needs it: the bars and texts the
// status tick writes, the upgrade button it shows while skill points are unspent, and the panel
// objects the menus switch between. Its start-up puts the HUD in its first state: full bars, the
// pause page, the upgrade button and the death panel hidden, the game running.
class UImanage : public engine::Component {
 public:
  // HUD bars (filled images) and texts.
  engine::Ref<engine::Image> Experience, power, HP, star;
  engine::Ref<engine::Text> money, leave, sp, experience;
  engine::Ref<engine::Text> shopMoney;
  // The HUD panel, the overlay panels, and the upgrade button.
  engine::Ref<engine::SceneObject> gamePanel, PausePanel, UpgradePanel, SettingsPanel, QuestPanel, LegendPanel,
      shopPanel, deadPanel, roleUpButtom;
  engine::Ref<PlayerInfo> hero;
  engine::Ref<FacadeServices> facade;

  // Start-up (before the first frame): the player's role, time running, pause panel and upgrade
  // button hidden, the four bars full, the death panel hidden.
  void UiReset();

  void Start() override;

  // The progress as the status tick last stored it: a tick with nothing new stores nothing.
  UserData lastSaved;
  bool savedOnce = false;
};

}  // namespace game
