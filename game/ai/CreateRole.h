#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RaycastHit.h"
#include "game/ai/AIData.h"
#include "game/core/AnimatorStates.h"
#include "game/core/IUpdate.h"

namespace engine {
class Transform;
}

namespace game {

class FacadeServices;
class PlayerInfo;

// Pedestrians of one colour group: keeps createNum of them below itself, one more from the pool
// per check while short, each set up to walk the spawner's route; all of them go back to the
// pool while the player is farther than removeDistance.
class CreateRole : public engine::Component, public IUpdate {
 public:
  CreateRole();
  ~CreateRole() override;

  AnimatorStates::RoleType roleType = AnimatorStates::RoleType::主角;
  AnimatorStates::WeaponType farweaponType = AnimatorStates::WeaponType::格洛克手枪;
  AnimatorStates::WeaponType nearWeaponType = AnimatorStates::WeaponType::拳头;
  int createNum = 1;
  float createTime = 3.0f;
  engine::Ref<AIData> aIData;
  float nowTime = 0.0f;
  FacadeServices* facade = nullptr;
  engine::Ref<engine::SceneObject> roleObj;
  std::vector<PlayerInfo*> playerInfos;  // scratch of the last check
  engine::RaycastHit hit;
  engine::Ref<PlayerInfo> player;
  float removeDistance = 100.0f;
  // Off: the checks neither add nor remove (the console's "population off").
  bool spawnOn = true;
  // For the dump and the soak test.
  int created = 0;
  int removed = 0;

  void OnUpdate() override;
  void RoleInit();
  void CreateType(const std::string& poolStr);
  void CloseCreate();
  // Before a lent role's set-up: the last loan switched off every weapon but the one in hand, and
  // the set-up only finds weapons that are switched on.
  static void ShowAllWeapons(PlayerInfo* p);
  // Before a lent role's set-up: a role that died at the wheel went back to the pool still set
  // for a seat (a trigger, its body carried, its car remembered). It starts on its feet.
  static void OnFoot(PlayerInfo* p);
  // True when nobody stands at this point: two bodies set down in one place throw each other
  // across the city, so a newcomer only ever appears where there is room.
  static bool RoomAt(const glm::vec3& feet);
  // The active roles below the spawner.
  std::vector<PlayerInfo*> Roles() const;
  // The same into `out`, reusing its room (the checks allocate nothing).
  void CollectRoles(std::vector<PlayerInfo*>& out) const;
  // The active roles anywhere below t (in cars too), into out (cleared first).
  static void Collect(const engine::Transform* t, std::vector<PlayerInfo*>& out);

  void Start() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};

}  // namespace game
