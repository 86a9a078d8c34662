/*
 * Defines the brain base's constructor and destructor, both defaulted.
 */
#include "game/character/RoleAIBase.h"

namespace game {

RoleAIBase::RoleAIBase() = default;
RoleAIBase::~RoleAIBase() = default;

}  // namespace game
