#pragma once
#include <functional>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "game/ai/AIData.h"
#include "game/ai/NavSearch.h"
#include "game/character/CarControllerBase.h"
#include "game/character/RoleAIBase.h"
#include "game/core/IUpdate.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class FacadeServices;
class PlayerInfo;

// A computer character's brain: walks its route, runs at whoever hurt it or its comrades, raises
// its weapon when the enemy is in range and in the line of fire, hunts the player as police, and
// walks a role (the player's too) to a car door. Its modes are flags, not a state variable; the
// frame step writes the role's movement input, which locomotion then reads like the player's.
class RoleAI : public RoleAIBase, public IUpdate {
 public:
  RoleAI();
  ~RoleAI() override;

  // ---- configuration (the template may override) ----
  glm::vec3 startPos{0.0f};
  float searchEnemyRange = 30.0f;
  float searchEnemyTime = 20.0f;
  float searchEnemyFrequency = 10.0f;
  float cornerRadius = 0.1f;
  float carRadius = 5.0f;
  bool usingNav = true;
  bool walkByDefault = true;
  bool autoEnemy = false;
  engine::Ref<AIData> aIData;
  bool CustomPath = false;
  // useCar (the car it drives) is the base's: the car sets it when the role sits in and clears it
  // when the role is put out.
  // A gang member picks a fight with a rival group's member it sees within this range while it
  // walks its route (0: never starts one; civilians, soldiers and police only answer).
  float feudRange = 0.0f;

  // ---- state ----
  // direction, the car's steering input while driving, is the base's too: the car reads it there.
  NavSearch navigator;
  engine::Ref<engine::SceneObject> root;
  FacadeServices* facade = nullptr;
  std::function<void()> upCarCommnd;
  bool upCarAct = false;
  float upTime = 0.0f;
  int customIndex = 0;
  float pathDis = 0.0f;
  float searchTime = 0.0f;
  float searchfrequency = 0.0f;
  float speakTime = 0.0f;
  bool speakOk = false;
  std::function<void()> actCommand;
  std::function<void()> backCommand;
  float moveSpeed = 0.0f;
  bool targetNull = false;
  float targDistence = 0.0f;
  bool isPolice = false;
  bool collisionBarrier = false;
  std::vector<engine::Collider*> cel;
  std::map<float, PlayerInfo*> enemyPosDic;
  std::vector<float> enemyDicList;
  engine::Ref<PlayerInfo> targetPos;
  PlayerInfo* enemyPlayer = nullptr;
  float enemyDic = 0.0f;
  glm::vec3 targ{0.0f};
  engine::RaycastHit hit;
  float leftOrright = 0.0f;
  glm::vec3 collisionTarget{0.0f};
  engine::RaycastHit notHit;
  float feudTime = 0.0f;  // seconds since the last look for rivals
  int shouts = 0;         // lines started, for the dump and the tests
  float stuckTime = 0.0f;  // seconds a police car it drives has hardly moved

  // ---- operations ----
  void ResetRoleAi() override;
  void ResetState();
  void CloseAi() override;
  void UpCar();
  void SetAttackState(PlayerInfo* enemy);
  void CallAround(PlayerInfo* enemy) override;
  void SetNav(const glm::vec3& mTarget, bool run, std::function<void()> act, std::function<void()> back) override;
  void SetCustomPath();
  void ChangePos();
  void OnUpdate() override;
  bool SearchEnemy();
  void SetMoveTarget();
  bool CanToEnemy();
  void MoveTaget();
  void PoliceDown();
  void SetPlice();
  bool LookAround();
  void EnemyDic();
  // A gang member's look for rivals while it walks its route.
  void LookForRivals();

  // What the dump calls the brain's mode: idle, walking, alert, attacking, police, toCar, driving.
  const char* Mode() const;
  bool Registered() const { return registered_; }

  void Start() override;
  // Back in the pool (or switched off) without being closed: it leaves the frame registry.
  void OnDisable() override;

 private:
  void Shout(const std::vector<std::string>& lines);
  // The character left its car: the brain and its path follower move the character from now on.
  void FollowCharacter();
  float AttackDistance() const;
  // A driver's speed: slow for turns, braking when too fast for the one ahead.
  void KeepSpeed(CarControllerBase* car);
  glm::vec3 Body() const;

  bool registered_ = false;
};

}  // namespace game
