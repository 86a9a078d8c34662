/*
 * Builds the default quick entry and door exit from calls the vehicle itself must supply.
 */
#include "game/character/CarControllerBase.h"

#include <utility>

namespace game {

CarControllerBase::CarControllerBase() = default;
CarControllerBase::~CarControllerBase() = default;

void CarControllerBase::QuickUpCar(PlayerInfo* player) { UpCarOpenDoor(player); }

void CarControllerBase::DownCarOpenDoor(AnimatorStates::DownCarState downCar, bool) {
  DownCar(downCar);
  if (policeAct) {
    // Moved out and cleared before the call, so it runs once and may itself set a new policeAct.
    auto act = std::move(policeAct);
    policeAct = nullptr;
    act();
  }
}

}  // namespace game
