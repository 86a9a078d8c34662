/*
 * Defines the pickup base's constructor and destructor, both defaulted.
 */
#include "game/character/PropBase.h"

namespace game {

PropBase::PropBase() = default;
PropBase::~PropBase() = default;

}  // namespace game
