#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/core/FacadeServices.h"
#include "game/missions/ActTask.h"
#include "game/missions/TaskManager.h"

namespace game {

class PlayerInfo;
class SkillButton;
class UImanage;
class WeaponButton;

// The one hub of the game scene, on the object named "GameFacade". Its creation step sets up the
// shared services (saved progress, weapon catalogue, pool...) before any other component's first
// frame; its frame step records camera touches, moves the minimap and runs every registered
// IUpdate in order. On top of the services every part of the game reaches from below
// (FacadeServices), it holds the HUD's widgets and answers the HUD operations.
class GameFacade : public FacadeServices {
 public:
  GameFacade();
  ~GameFacade() override;

  // The scene's facade as the concrete class; null when the scene has none.
  static GameFacade* Instance();

  // ---- fields the scene sets ----
  // HUD widgets (their objects; the HUD gives them their own types).
  engine::Ref<engine::SceneObject> Crosshair;
  engine::Ref<engine::SceneObject> miniMap;
  engine::Ref<engine::SceneObject> maxMap;
  engine::Ref<engine::SceneObject> miniplayerIcon;
  engine::Ref<engine::SceneObject> maxPlayerIcon;
  engine::Ref<engine::SceneObject> ground;  // map origin; its collider's bounds give the map extent
  std::string test_Text;                    // debug text read by SetSpeed
  engine::Ref<engine::SceneObject> disText;
  engine::Ref<engine::SceneObject> canvas;
  std::vector<engine::Ref<TaskManager>> taskManagers;  // the level's mission givers
  // The get-out buttons of the car and of the aircraft, and the hero's landing button: what the
  // vehicle and the landing use to bring the on-foot buttons back.
  engine::Ref<SkillButton> foceDownCar, flyButton, planButton;

  // ---- runtime ----
  glm::vec2 touchVect2{0.0f};
  float tmpX = 0.0f, tmpY = 0.0f, groundx = 0.0f, groundz = 0.0f;
  glm::vec3 localPos{0.0f};
  engine::Ref<engine::SceneObject> uitext;  // the last floating text taken from the pool
  engine::Ref<ActTask> actTask;             // scratch of collecting allActTask
  engine::Ref<engine::Image> CrosshairImg;   // the crosshair's image, found at set-up
  engine::Ref<WeaponButton> uiButton;        // the first weapon button under the canvas
  engine::Ref<UImanage> uImanage;            // the menus component on the canvas
  engine::Ref<engine::SceneObject> crosshairTarget;  // what the red crosshair follows; empty when white

  // ---- engine hooks ----
  void Awake() override;
  void Update() override;

  PlayerInfo* GetCurrentRoleGameObject() const;

  // Set-up step 16: SetTask on every giver of taskManagers not yet set up, in list order, and
  // their mission points into allActTask. A scene that places its givers after the facade's
  // creation step calls it once they stand.
  void SetUpTaskManagers();
  // Cancels a running mission from the quest list; false when none runs under that title.
  bool CloseTask(const std::string& name);

  // Debug control: test_Text as the main role's touch look sensitivity. False (with a log line)
  // when the text is not a number; nothing happens with an empty text or no main role.
  bool SetSpeed();

  // ---- HUD ----
  bool EffectDistance(const engine::Transform* tr) const override;
  void ChangeCamera(PlayerInfo* playerInfo) override;
  // Map placement: target position relative to the ground as fractions of the ground's extent.
  void SetSale(const engine::Transform* miniObj);
  void ShowTextUi(const glm::vec3& pos, const std::string& showT, float showTime) override;
  // The status tick, every second. Nothing happens while the player or the menus are missing.
  void RoleUIUPdate();
  void ResetCrosshair() override;
  void MoveCrosshair(const engine::Transform* pos) override;
  void SetWeaponButton() override;
  void RefreshButtle() override;
  void SetCameraLookShop(const engine::Transform* setPos) override;
  void ReleaseFlyButton() override;
  void ShowDeadPanle() override;
  void TaskContinue2(const std::string& taskTitle, AnimatorStates::RoleType rType) override;
  WeaponBase* AddWeapon(engine::SceneObject* obj, AnimatorStates::WeaponType type) override;
  std::unique_ptr<AIControllerBase> NewAIController() override;
  glm::vec2 GetMiniMap(const engine::Transform* miniObj);
  void GetMaxMap();

 protected:
  void ReadyRoleForPool(engine::Component& role) override;

 private:
  size_t tasksSetUp_ = 0;  // givers of taskManagers already set up
  void TrackCameraTouches();
  void MiniMapFollow();
};

}  // namespace game
