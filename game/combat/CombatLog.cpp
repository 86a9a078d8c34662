/*
 * Applies damage to roles and cars by calling their own VerdictDead, and keeps a short record of
 * each hit, blast and pickup text. HitRole and HitCar compare the dying or wrecked flag before and
 * after that call, so a hit counts as a kill just when it changed the flag. The lists and totals
 * are static and shared by all callers.
 */
#include "game/combat/CombatLog.h"

#include "game/character/CarControllerBase.h"
#include "game/character/PlayerInfo.h"

namespace game {

std::string CombatLog::Who(const PlayerInfo* role) {
  if (!role) return std::string();
  return std::string(AnimatorStates::Name(role->roleType));
}

void CombatLog::HitRole(PlayerInfo* victim, PlayerInfo* attacker, float damage, const std::string& weapon) {
  if (!victim) return;
  Hit h{Who(attacker), Who(victim), weapon, damage, false};
  // A body already on its way out takes the call but no second death.
  const bool wasDying = victim->DeaDying;
  victim->VerdictDead(attacker, damage);
  h.killed = !wasDying && victim->DeaDying;
  Keep(std::move(h));
}

void CombatLog::HitCar(CarControllerBase* car, PlayerInfo* attacker, float damage, const std::string& weapon) {
  if (!car) return;
  const bool wasWrecked = car->carDaed;
  car->VerdictDead(damage, attacker);
  Keep({Who(attacker), "car", weapon, damage, !wasWrecked && car->carDaed});
}

void CombatLog::NoteBlast(const std::string& weapon, const glm::vec3& at) {
  ++totalBlasts_;
  blasts_.push_back({weapon, at});
  // The push comes first, so a 21st entry drops the oldest while totalBlasts_ goes on to 21.
  if (blasts_.size() > kKept) blasts_.pop_front();
}

void CombatLog::NoteText(const std::string& text, const glm::vec3& at) {
  texts_.push_back({text, at});
  if (texts_.size() > kKept) texts_.pop_front();
}

void CombatLog::Keep(Hit h) {
  ++totalHits_;
  hits_.push_back(std::move(h));
  if (hits_.size() > kKept) hits_.pop_front();
}

void CombatLog::Reset() {
  hits_.clear();
  blasts_.clear();
  texts_.clear();
  totalHits_ = 0;
  totalBlasts_ = 0;
}

}  // namespace game
