#include "game/character/CarControllerBase.h"

namespace game {

CarControllerBase::CarControllerBase() = default;
CarControllerBase::~CarControllerBase() = default;

}  // namespace game
