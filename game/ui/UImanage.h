#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/UserData.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class FacadeServices;
class PlayerInfo;
class WeaponItem;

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

  // ---- the menus: pages, settings, upgrades, death, legend (PauseMenu, SettingsMenu,
  // UpgradeMenu, DeathMenu do the work) ----
  // Upgrade page: experience progress and the eight attribute levels.
  engine::Ref<engine::Slider> expSd;
  engine::Ref<engine::Slider> maxHpsd, supersd, powersd, damagesd, nearAttackSpeedSd, farAttackSpeedSd, carSpeedSd,
      carAddSpeedSd;
  // Settings sliders; mainVolume feeds ControlMainVolume.
  engine::Ref<engine::Slider> sound, music, viewDistance, screenSpeed, dictanceCamera, mainVolume;
  // The upgrade page's own level and experience texts (the HUD's are hidden while it shows).
  engine::Ref<engine::Text> upgradeLevel, upgradeExperience;
  engine::Ref<engine::Text> qualityText, languageText;  // the chosen quality level and language
  engine::Ref<engine::RectTransform> taskList;            // the quest list's container
  engine::Ref<engine::RectTransform> legend;              // the legend panel's rectangle
  std::string record = "Prefab/Record";                   // the quest list entry's template

  // Which page of the pause panel is open: "" (plain pause panel), "upgrade", "settings", "quest".
  std::string OpenPage() const;
  // The open overlay: "none", "pause", "upgrade", "settings", "quest", "shop", "dead"; the legend
  // reports itself on top as "legend" while it is slid in.
  std::string OpenPanel() const;
  bool legendShown = false;
  // Centres the pause page's large map on the player (the facade's GetMaxMap).
  std::function<void()> showMaxMap;

  // The player's role: the one found at start-up, or the facade's now when the player came later.
  PlayerInfo* Hero();

  void ControlMainVolume(float v);
  void ControlBgmVolume();
  void ControlSoundVolume();
  void SetViewDistance();
  void SetScreenSpeed();
  void SetQuality(int index);
  void InitGameSet();
  void SetCamera();
  void CLosePanle();
  void PauseGame();
  void UpRole();
  void UpdateSd();
  void GameSet();
  void QuestSet();
  void AddSp(int index);
  void LegendPanelShow();
  void LegendPanelClose();
  void AddMoney();
  void ShowDeadPanle();
  void ExitApp();
  // The language of every text shown ("中文" or "English"), kept and applied at once.
  void SetLanguage(const std::string& language);

  // ---- the shop (WeaponShop does the work) ----
  std::vector<engine::Ref<WeaponItem>> farWeapons, nearWeapons;
  std::vector<engine::Ref<engine::Transform>> weaponPos, nearPos;  // [0] camera pose, [1] display spot
  engine::Ref<engine::Text> weaponName, damage, speed, ButtleNum, weaponPrice;
  engine::Ref<engine::Slider> damageSlider, speedSlider;
  bool isFarWeaponShop = false;
  int farWeaponIndex = 0, nearWeaponIndex = 0;
  bool shopOpen = false;

  void OpenFarShop();
  void OpenNearShop();
  void NextShop();
  void PreviousShop();
  void BuyWeapon();
  void CloseShop();
  void SetWeaponUiText();

  // The progress as the status tick last stored it: a tick with nothing new stores nothing.
  UserData lastSaved;
  bool savedOnce = false;
};

}  // namespace game
