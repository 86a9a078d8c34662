#include "game/character/PlayerInfo.h"

namespace game {

PlayerInfo::PlayerInfo() = default;
PlayerInfo::~PlayerInfo() = default;

}  // namespace game
