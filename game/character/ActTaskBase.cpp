/*
 * Holds the defaulted constructor and destructor; no behaviour is added here.
 */
#include "game/character/ActTaskBase.h"

namespace game {

ActTaskBase::ActTaskBase() = default;
ActTaskBase::~ActTaskBase() = default;

}  // namespace game
