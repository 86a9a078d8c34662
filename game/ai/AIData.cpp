#include "game/ai/AIData.h"

namespace game {

// Out of line so the class has one home for its vtable.
AIData::~AIData() = default;

}  // namespace game
