/*
 * Holds the interface's defaulted destructor, the one member with a body.
 */
#include "game/character/AIControllerBase.h"

namespace game {

AIControllerBase::~AIControllerBase() = default;

}  // namespace game
