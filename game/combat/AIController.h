#pragma once
#include <map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"
#include "game/character/AIControllerBase.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class FacadeServices;
class PlayerInfo;

// A role's automatic gunner, a plain object the role owns. While the owner attacks it picks the
// nearest enemy in front of it twice a second, turns the owner towards it and tells the weapons
// where to shoot (targetPos). For the player it also drives the crosshair and the upper-body aim:
// on the enemy when there is one, else on whatever lies under the crosshair, marked by attackTag.
class AIController : public AIControllerBase {
 public:
  AIController();
  ~AIController() override;

  uint32_t enemyLayer = 0;
  engine::Ref<PlayerInfo> player;
  engine::Ref<engine::SceneObject> attackTag;  // the player's aim marker
  engine::Ref<FacadeServices> facade;
  float seachTime = 0.0f;
  glm::vec3 targ{0.0f};  // where the owner turns to
  engine::Ray ray;
  engine::RaycastHit hit;
  std::vector<engine::Collider*> cel;
  std::map<float, engine::Ref<PlayerInfo>> enemyPosDic;
  std::vector<float> enemyDicList;
  engine::Ref<PlayerInfo> targetPos;  // the chosen target, absent when none
  engine::Ref<PlayerInfo> enemyPlayer;
  float enemyDic = 0.0f;
  float viewAngle = 360.0f;  // full search cone: 90 for the player, all round for everyone else
  float searchDistance = 0.0f;

  void Init(PlayerInfo* p) override;
  void CloseAi() override;
  void SetSearchEnemy() override;
  // One search: the nearest attackable enemy within reach and within the cone; false when none.
  bool SearchEnemy();
  // Searches and faces the target at once (a melee blow).
  void OnceSearchEnemy();
  void OnUpdate() override;

  // Turns a role now. Its body is told too: the locomotion's pending turn of this step would
  // otherwise put the old heading back.
  static void SetFacing(PlayerInfo* role, const glm::quat& rotation);

 private:
  FacadeServices* Facade();
  void Turn(float dt);
  void AimAtCrosshair();
};

}  // namespace game
