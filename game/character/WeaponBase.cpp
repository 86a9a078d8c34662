/*
 * Defines the weapon base's constructor and destructor, both defaulted.
 */
#include "game/character/WeaponBase.h"

namespace game {

WeaponBase::WeaponBase() = default;
WeaponBase::~WeaponBase() = default;

}  // namespace game
