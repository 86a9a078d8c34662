#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/character/PropBase.h"
#include "game/core/IUpdate.h"

namespace engine {
class Collider;
}

namespace game {

class FacadeServices;
class PlayerInfo;

// A pickup: a trigger in the city that gives the player cash, health or ammunition when the
// player's character walks into it. Placed ones (IsRefresh) come back refreshTime after being
// taken; dropped ones go back to the pool when taken or after EixtTime.
class Prop : public PropBase, public IUpdate {
 public:
  int num = 3;  // health points, base cartridges, or the least cash
  bool IsRefresh = false;
  float refreshTime = 10.0f;
  float EixtTime = 60.0f;
  engine::Ref<engine::SceneObject> propObject;  // the visible part
  engine::Ref<PlayerInfo> enemy;                // who touched it last
  engine::Ref<FacadeServices> facade;
  engine::Ref<engine::Collider> cl;
  int money = 0;
  float deleteTime = 0.0f;
  bool deleteStart = false;
  float rTime = 0.0f;
  bool rStart = false;

  void Init() override;
  void ResetTime() override;
  // The ammunition of pickup kind propType into the first carried gun it belongs to.
  void SetWeaponeButtle(AnimatorStates::PropType type);
  void OnUpdate() override;
  // The player walking in takes it.
  void Take(PlayerInfo* role);

  // The cartridges an ammunition pickup of that kind and amount gives (which differs by kind).
  static int AmmoRaise(AnimatorStates::PropType type, int num);
  // Available to be taken (not away waiting to come back).
  bool available() const;

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnDestroy() override;

 private:
  // The floating text through the HUD, and kept for the state dump.
  void ShowText(const glm::vec3& at, const std::string& text, float seconds);
};

}  // namespace game
