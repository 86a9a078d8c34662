#pragma once
#include "game/character/CarControllerBase.h"

// A vehicle that answers every call and does nothing: a base for the role tests' cars, which
// override only what they watch.
class QuietCar : public game::CarControllerBase {
 public:
  using DS = game::AnimatorStates::DownCarState;
  void VerdictDead(float, game::PlayerInfo*) override {}
  void HitCarSound() override {}
  void CarColliderAct(const engine::Collision&) override {}
  void UpCar(game::PlayerInfo*, std::function<void()>) override {}
  void DownCar(DS) override {}
  void OnReadyAttack(game::AnimatorStates::WeaponType, bool) override {}
  void OnStopAttack() override {}
  void RoleDownCar() override {}
  void GetOutCar(DS) override {}
  void UpCarOpenDoor(game::PlayerInfo*) override {}
};
