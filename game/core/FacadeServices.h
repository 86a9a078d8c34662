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
#include "game/core/AnimatorStates.h"
#include "game/core/AudioManager.h"
#include "game/core/IUpdate.h"
#include "game/core/ResoucePool.h"
#include "game/core/UserData.h"

namespace engine {
class Animator;
}

namespace game {

class ActTaskBase;
class AIControllerBase;
class CameraFraming;
class PlayerInfo;
class ScrollCircle;
class WeaponBase;

// What every part of the game reaches on the scene's facade from below: the frame registry, the
// pool with its timed return, the weapon look-up, the saved progress, the sound service, and the
// scene's shared switches and references. The concrete GameFacade (game/facade) derives from it and
// adds the HUD, menu and mission wiring; the few HUD operations that lower parts call are virtual
// here, so no library below the facade needs to know the HUD, the menus or the missions.
// Fields that name classes of higher libraries (the role, the joysticks, the camera framing) are
// weak references to forward-declared types: only code that knows the type reads them.
class FacadeServices : public engine::Component {
 public:
  FacadeServices();
  ~FacadeServices() override;

  // ---- shared ----
  // The object named "AudioSource" made at set-up; it carries the shared audio sources.
  static engine::Ref<engine::SceneObject> audioSourceGO;
  // The sound service, made at set-up.
  static std::unique_ptr<AudioManager> audioMng;
  // The facade of the current scene, found by the object name "GameFacade" and cached; null when
  // the scene has none.
  static FacadeServices* Instance();
  // Forgets the cached facade, the sound service with its shared sources and object, and empties
  // the weapon catalogue, so tests in one process start clean.
  static void ResetShared();

  // ---- what the scene and the set-up give ----
  bool hiddenAttack = false;    // the host asked to hide combat
  bool IsWinOrAndroid = false;  // desktop mouse play (true) or touch play (false)
  engine::Ref<engine::SceneObject> ResetPos;  // the player's respawn pose
  // The virtual joysticks: walking, driving a car, the role's own flight and flying an aircraft.
  // Exactly one is the role's current stick.
  engine::Ref<ScrollCircle> mainSc, carSc, farSc, flySc;
  engine::Ref<engine::SceneObject> VirtualCamera;  // the follow-camera rig
  engine::Ref<CameraFraming> ct;                   // the rig's framing body
  engine::Ref<PlayerInfo> MainPlayer;
  // A debug label; while it holds a text, a finger dragged on open screen turns the camera.
  engine::Ref<engine::SceneObject> touchText;
  // Every mission point under the mission givers, found at set-up.
  std::vector<engine::Ref<ActTaskBase>> allActTask;
  // Camera touches: fingers that began outside the UI, with their last sampled position.
  std::map<int, glm::vec2> touches;
  UserData userData;
  engine::Ref<engine::SceneObject> poolObj;
  engine::Ref<ResoucePool> pool;
  float effectDistance = 200.0f;
  AnimatorStates::WeaponDetail weaponDetail;  // scratch of GetWeaponDetail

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
  // role (a PlayerInfo), the role is made ready for its next loan first (ReadyRoleForPool). Acts
  // only if the copy is still on the loan it had when this was called.
  void SetGameObject(engine::SceneObject* poolObj, engine::Component* role, float existTime);
  void SetGameObject(engine::Transform* poolObj, engine::Component* role, float existTime);
  engine::SceneObject* GetSysObj(const std::string& key);
  // A pooled effect at pos for loopTime seconds, only near the player.
  void PowerEffect(const engine::Transform* enemyPos, const std::string& effect, const glm::vec3& pos,
                   const glm::quat& rota, float loopTime);

  // ---- look-ups ----
  float GetAnimatorLength(engine::Animator* animator, const std::string& name) const;
  // A copy of the catalogue row; the all-zero record for a type the catalogue lacks.
  AnimatorStates::WeaponDetail GetWeaponDetail(AnimatorStates::WeaponType weapont);
  // True when at least one UI element lies under the screen point (pixels, origin bottom left).
  bool IsPointerOverGameObject(const glm::vec2& screenPoint) const;
  // An interface sound through the sound service ("" and "0": none).
  void PlayUiSound(const std::string& soundName);

  // ---- what the concrete facade answers ----
  // Strictly nearer than effectDistance to the player; false with no player.
  virtual bool EffectDistance(const engine::Transform* tr) const = 0;
  // Gives the follow-camera rig to a role, at the rig's current camera distance.
  virtual void ChangeCamera(PlayerInfo* playerInfo) = 0;
  // Floating text: a pooled label under the canvas for showTime seconds.
  virtual void ShowTextUi(const glm::vec3& pos, const std::string& showT, float showTime) = 0;
  virtual void ResetCrosshair() = 0;
  virtual void MoveCrosshair(const engine::Transform* pos) = 0;
  virtual void SetWeaponButton() = 0;
  virtual void RefreshButtle() = 0;
  virtual void SetCameraLookShop(const engine::Transform* setPos) = 0;
  // The fly button back to its on-foot look and released, once the role has landed.
  virtual void ReleaseFlyButton() = 0;
  // The player's death panel (the menus), which leads to the respawn.
  virtual void ShowDeadPanle() = 0;
  // Tells every mission giver whose current mission carries this title that a role of group rType
  // was killed.
  virtual void TaskContinue2(const std::string& taskTitle, AnimatorStates::RoleType rType) = 0;

  // ---- the parts a role carries, made where their classes are known ----
  // A weapon of that type added to obj (the role's own kick when its template has none); null
  // without an object.
  virtual WeaponBase* AddWeapon(engine::SceneObject* obj, AnimatorStates::WeaponType type) = 0;
  // A new automatic gunner for a role.
  virtual std::unique_ptr<AIControllerBase> NewAIController() = 0;

 protected:
  // Set-up steps the concrete facade runs at its place in the set-up order.
  void SetUpAudio();   // the shared object and the sound service
  void SetUpPool();    // the pool, found or made, filled, kept across scene changes
  void StartAudio();   // the shared sources, routed through the game's mixer
  // Walks the registry once; entries may come and go while it walks.
  void DispatchUpdates();
  // The pool takes a role back ready for its next loan (pose reset, ragdoll stiff).
  virtual void ReadyRoleForPool(engine::Component& role) = 0;

 private:
  struct Slot {
    IUpdate* call = nullptr;
    std::shared_ptr<engine::ObjectCell> cell;  // set when the registrant is an engine object
    bool alive() const { return call && (!cell || cell->ptr); }
  };

  void PruneDead();
  engine::Routine TimedReturn(engine::Ref<engine::SceneObject> obj, engine::Ref<engine::Component> role,
                              float existTime, uint64_t loan);

  std::vector<Slot> updateList_;
  bool dispatching_ = false;
  static engine::Ref<FacadeServices> instance_;
};

}  // namespace game
