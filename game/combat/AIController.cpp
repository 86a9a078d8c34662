#include "game/combat/AIController.h"

#include "game/character/PlayerInfo.h"

namespace game {

AIController::AIController() = default;
AIController::~AIController() = default;

void AIController::Init(PlayerInfo* p) { player = p; }

// Unbuilt (listed in the README): the target search and the aim.
void AIController::CloseAi() {}
void AIController::SetSearchEnemy() {}
void AIController::OnUpdate() {}

}  // namespace game
