/*
 * Spends skill points on attributes and writes the page's texts and sliders from the saved data.
 * One index from 0 to 7 ties it together: Level maps it to a counter in UserData, AddSp raises
 * that counter and UpdateSd lists the sliders in the same order. AddSp does not redraw, so a
 * caller that shows the page has to run Fill or UpdateSd afterwards.
 */
#include "game/ui/UpgradeMenu.h"

#include <climits>
#include <string>

#include "engine/core/Mathf.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/core/UserData.h"
#include "game/ui/HudStatus.h"
#include "game/ui/UImanage.h"

namespace game {

int UpgradeMenu::Grow(int value, int level) {
  // The factor uses the new level on an already grown value: with a step of 0.2, 100 becomes 120
  // at level 1 and 168 at level 2.
  const float grown = static_cast<float>(value) * (1.0f + AnimatorStates::addSp * static_cast<float>(level));
  // 2^31 is the first float past the largest int.
  if (!(grown < 2147483648.0f)) return INT_MAX;
  return engine::Mathf::RoundHalfEven(grown);
}

int* UpgradeMenu::Level(UserData& d, int index) {
  switch (index) {
    case 0: return &d.MaxHp_Sp;
    case 1: return &d.SuperHp;
    case 2: return &d.power_Sp;
    case 3: return &d.damage_Sp;
    case 4: return &d.nearAttackSpeed_Sp;
    case 5: return &d.farAttackSpeed_Sp;
    case 6: return &d.carMaxSpeed_Sp;
    case 7: return &d.carAddSpeed_Sp;
    default: return nullptr;
  }
}

bool UpgradeMenu::AddSp(UserData& d, PlayerInfo* hero, int index) {
  if (d.Sp <= 0) return false;
  d.Sp -= 1;
  int* level = Level(d, index);
  if (!level) return true;
  // Raised before Grow so that the growth uses the new level; the cap avoids signed overflow.
  if (*level < INT_MAX) *level += 1;
  switch (index) {
    case 0:
      d.MaxHP = Grow(d.MaxHP, *level);
      if (hero) hero->maxHp = static_cast<float>(d.MaxHP);
      break;
    case 1:
      d.hpRegain = Grow(d.hpRegain, *level);
      if (hero) hero->hpRegain = static_cast<float>(d.hpRegain);
      break;
    case 2:
      d.power = Grow(d.power, *level);
      if (hero) hero->power = static_cast<float>(d.power);
      break;
    // Attributes 3 to 7 store just their level here; CarController, for one, works out the car's
    // top speed from its level when a driver sits in.
    default: break;
  }
  return true;
}

void UpgradeMenu::Fill(UImanage& ui, const UserData& d) {
  if (engine::Text* t = ui.leave.get()) t->text = std::to_string(d.Leave);
  const int needed = HudStatus::NeededExperience(d.Leave);
  if (engine::Slider* s = ui.expSd.get())
    s->SetValueWithoutNotify(HudStatus::Fill(100.0f * static_cast<float>(d.Experience) / static_cast<float>(needed)));
  const std::string progress = std::to_string(d.Experience) + "/" + std::to_string(needed);
  if (engine::Text* t = ui.experience.get()) t->text = progress;
  if (engine::Text* t = ui.upgradeLevel.get()) t->text = std::to_string(d.Leave);
  if (engine::Text* t = ui.upgradeExperience.get()) t->text = progress;
  UpdateSd(ui, d);
}

void UpgradeMenu::UpdateSd(UImanage& ui, const UserData& d) {
  if (engine::Text* t = ui.sp.get()) t->text = std::to_string(d.Sp);
  // The order must match the indexes in Level.
  engine::Slider* sliders[] = {ui.maxHpsd.get(),          ui.supersd.get(),          ui.powersd.get(),
                               ui.damagesd.get(),         ui.nearAttackSpeedSd.get(), ui.farAttackSpeedSd.get(),
                               ui.carSpeedSd.get(),       ui.carAddSpeedSd.get()};
  // Level takes a mutable UserData, so the constant one is copied to read it.
  UserData copy = d;
  for (int i = 0; i < 8; ++i)
    if (sliders[i]) sliders[i]->SetValueWithoutNotify(static_cast<float>(*Level(copy, i)));
}

}  // namespace game
