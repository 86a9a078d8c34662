#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/core/AudioManager.h"
#include "game/core/IUpdate.h"
#include "game/core/ResoucePool.h"
#include "game/core/UserData.h"

namespace engine {
class Animator;
}

namespace game {

class ScrollCircle;

// The one hub of the game scene, on the object named "GameFacade". Its creation step sets up the
// shared services (saved progress, weapon catalogue, pool...) before any other component's first
// frame; its frame step records camera touches and runs every registered IUpdate in order. It also
// fronts the pool, with a timed return that only ever ends the loan it was made for.
class GameFacade : public engine::Component {
 public:
  GameFacade();
  ~GameFacade() override;

  // ---- shared ----
  // The object named "AudioSource" made at set-up; it carries the shared audio sources.
  static engine::Ref<engine::SceneObject> audioSourceGO;
  // The sound service, made at set-up.
  static std::unique_ptr<AudioManager> audioMng;
  // The facade of the current scene, found by the object name "GameFacade" and cached; null when
  // the scene has none.
  static GameFacade* Instance();
  // Forgets the cached facade, the sound service with its shared sources and object, and empties
  // the weapon catalogue, so tests in one process start clean.
  static void ResetShared();

  // ---- fields ----
  bool hiddenAttack = false;  // the host asked to hide combat
  // HUD widgets, set in the scene (their objects until the UI toolkit gives them their own types).
  engine::Ref<engine::SceneObject> Crosshair;
  engine::Ref<engine::SceneObject> miniMap;
  engine::Ref<engine::SceneObject> maxMap;
  engine::Ref<engine::SceneObject> miniplayerIcon;
  engine::Ref<engine::SceneObject> maxPlayerIcon;
  engine::Ref<engine::SceneObject> ground;    // map origin; its collider's bounds give the map extent
  engine::Ref<engine::SceneObject> ResetPos;  // the player's respawn pose
  bool IsWinOrAndroid = false;  // desktop mouse play (true) or touch play (false)
  // The virtual joysticks, set in the scene: walking, driving a car, the role's own flight and
  // flying an aircraft. Exactly one is the role's current stick.
  engine::Ref<ScrollCircle> mainSc, carSc, farSc, flySc;
  std::string test_Text;        // debug text read by SetSpeed
  engine::Ref<engine::SceneObject> touchText;  // present: touch camera look is on
  engine::Ref<engine::SceneObject> disText;
  engine::Ref<engine::SceneObject> canvas;
  engine::Ref<engine::SceneObject> VirtualCamera;  // the follow-camera rig
  engine::Ref<PlayerInfo> MainPlayer;
  // Camera touches: fingers that began outside the UI, with their last sampled position.
  std::map<int, glm::vec2> touches;
  engine::Ref<engine::Component> ct;  // the rig's framing body
  UserData userData;
  engine::Ref<engine::SceneObject> poolObj;
  engine::Ref<ResoucePool> pool;
  glm::vec2 touchVect2{0.0f};
  float tmpX = 0.0f, tmpY = 0.0f, groundx = 0.0f, groundz = 0.0f;
  glm::vec3 localPos{0.0f};
  engine::Ref<engine::SceneObject> uitext;  // the last floating text taken from the pool
  float effectDistance = 200.0f;
  AnimatorStates::WeaponDetail weaponDetail;  // scratch of GetWeaponDetail

  // ---- engine hooks ----
  void Awake() override;
  void Update() override;

  PlayerInfo* GetCurrentRoleGameObject() const { return MainPlayer.get(); }

  // ---- frame registry ----
  // Appends unless already registered. Added during dispatch: called later in the same frame.
  void AddUpdate(IUpdate* call);
  // Removes the first occurrence. During dispatch the entries behind it move up, so the one that
  // moves into the current place waits for the next frame.
  void RemoveUpdate(IUpdate* call);
  size_t UpdateCount() const;
  bool IsRegistered(const IUpdate* call) const;

  // ---- pool front-ends ----
  engine::SceneObject* GetGameObject(const std::string& key);
  void SetGameObject(engine::SceneObject* poolObj);
  void SetGameObject(engine::Transform* poolObj);
  // Returns poolObj after existTime seconds of game time (standing still while paused). With a
  // role, its local pose is reset and its ragdoll stiffened first. Acts only if the copy is still
  // on the loan it had when this was called.
  void SetGameObject(engine::SceneObject* poolObj, PlayerInfo* role, float existTime);
  void SetGameObject(engine::Transform* poolObj, PlayerInfo* role, float existTime);
  engine::SceneObject* GetSysObj(const std::string& key);

  // ---- look-ups ----
  // Strictly nearer than effectDistance to the player; false with no player.
  bool EffectDistance(const engine::Transform* tr) const;
  // A pooled effect at pos for loopTime seconds, only near the player.
  void PowerEffect(const engine::Transform* enemyPos, const std::string& effect, const glm::vec3& pos,
                   const glm::quat& rota, float loopTime);
  float GetAnimatorLength(engine::Animator* animator, const std::string& name) const;
  // A copy of the catalogue row; the all-zero record for a type the catalogue lacks.
  AnimatorStates::WeaponDetail GetWeaponDetail(AnimatorStates::WeaponType weapont);
  // Debug control: test_Text as the main role's touch look sensitivity. False (with a log line)
  // when the text is not a number; nothing happens with an empty text or no main role.
  bool SetSpeed();

  // ---- HUD ----
  bool IsPointerOverGameObject(const glm::vec2& screenPoint) const;
  // Gives the follow-camera rig to a role, at the rig's current camera distance.
  void ChangeCamera(PlayerInfo* playerInfo);
  // Map placement: target position relative to the ground as fractions of the ground's extent.
  void SetSale(const engine::Transform* miniObj);
  // Floating text: a pooled label under the canvas for showTime seconds.
  void ShowTextUi(const glm::vec3& pos, const std::string& showT, float showTime);
  // The status tick, every second. Nothing happens while the player or the menus are missing.
  void RoleUIUPdate();
  // An interface sound through the sound service ("" and "0": none).
  void PlayUiSound(const std::string& soundName);
  // Crosshair, weapon button, shop view and map widgets: they act on widgets the HUD brings;
  // without them they do nothing.
  void ResetCrosshair();
  void MoveCrosshair(const engine::Transform* pos);
  void SetWeaponButton();
  void RefreshButtle();
  void SetCameraLookShop(const engine::Transform* setPos);
  glm::vec2 GetMiniMap(const engine::Transform* miniObj);
  void GetMaxMap();

 private:
  struct Slot {
    IUpdate* call = nullptr;
    std::shared_ptr<engine::ObjectCell> cell;  // set when the registrant is an engine object
    bool alive() const { return call && (!cell || cell->ptr); }
  };

  void TrackCameraTouches();
  void MiniMapFollow();
  void DispatchUpdates();
  void PruneDead();
  engine::Routine TimedReturn(engine::Ref<engine::SceneObject> obj, engine::Ref<PlayerInfo> role, float existTime,
                              uint64_t loan);

  std::vector<Slot> updateList_;
  bool dispatching_ = false;
  static engine::Ref<GameFacade> instance_;
};

}  // namespace game
