// The role's input and actions: the player's controls, the attack stance, flight, the mission arrow.
#include "game/character/PlayerInfo.h"

namespace game {

void PlayerInfo::InputDir() {}
void PlayerInfo::ChangeSc(ScrollCircle*) {}
void PlayerInfo::StopAttack() {}
void PlayerInfo::FlyDown() {}
void PlayerInfo::TaskQuestArrow() {}

}  // namespace game
