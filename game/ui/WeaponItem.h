#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/core/AnimatorStates.h"

namespace game {

class FacadeServices;
class PlayerInfo;
class WeaponBase;

// One weapon on sale in the shop's scenery: its catalogue numbers, its two models (the weapon
// while the player does not own it, then an ammunition box) and what the player owns of it.
class WeaponItem : public engine::Component {
 public:
  AnimatorStates::WeaponType nowWeaponType = AnimatorStates::WeaponType::格洛克手枪;
  engine::Ref<engine::Transform> weaponTransform;
  engine::Ref<engine::Transform> buttleTransform;
  float damage = 0.0f;
  float speed = 0.0f;
  int maxButtleNum = 0;
  int onlyButtleNum = 0;
  int weaponPrice = 0;
  std::string weaponName;
  engine::Ref<FacadeServices> facade;
  AnimatorStates::WeaponDetail wd;
  bool isWeapon = false;
  engine::Ref<WeaponBase> weapon;
  engine::Ref<engine::Transform> showObj;
  glm::vec3 oldPos{0.0f};
  glm::vec3 oldElq{0.0f};
  bool ready = false;  // WaitObj has found the player

  void Start() override;
  // Refused (false, nothing taken) unless the cash exceeds the price and the player can carry the
  // weapon; the cash is taken once, after the weapon is the player's.
  bool Buy();
  void ResetWeaponPos();
  // What stands for the item once owned: the ammunition box of a firearm, a melee weapon itself.
  engine::Ref<engine::Transform> ShownWhenOwned() const;
  // The model on show onto a pose (the display spot).
  void ShowAt(const engine::Transform* spot);

  // The player's weapon of a type, made on its hand's mount (the object named after the type)
  // when the player carries none yet, and owned: what giving the player a weapon does. Null when
  // the player has no such mount.
  static WeaponBase* GiveWeapon(PlayerInfo* player, AnimatorStates::WeaponType type);
  // Every weapon of the saved owned list ("name,rounds^...") the player does not own yet, given
  // with its saved rounds, in the list's order.
  static void GiveSaved(PlayerInfo* player, std::string owned);

 private:
  static engine::Routine WaitObj(engine::Ref<WeaponItem> self);
  // The model on show and where it stands in the scenery.
  void Remember(engine::Transform* shown);
};

}  // namespace game
