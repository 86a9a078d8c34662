#include "game/ui/HudStatus.h"

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"
#include "game/core/UserData.h"
#include "game/ui/UImanage.h"

namespace game {

int HudStatus::NeededExperience(int leave) { return leave * 621 + 34; }

float HudStatus::Fill(float percent) {
  return static_cast<float>(engine::Mathf::RoundHalfEven(percent)) / 100.0f;
}

std::string HudStatus::LevelUpText(int newLevel) { return "恭喜升到+" + std::to_string(newLevel) + "级"; }

void HudStatus::RoleUIUPdate(FacadeServices& f, UImanage* ui) {
  PlayerInfo* player = f.MainPlayer.get();
  if (!player || !ui) return;
  UserData& d = f.userData;
  // 1, 2: health as a share of the maximum; energy already runs 0..100.
  if (engine::Image* hp = ui->HP.get())
    hp->fillAmount = player->maxHp > 0.0f ? Fill(100.0f * player->hp / player->maxHp) : 0.0f;
  if (engine::Image* pw = ui->power.get()) pw->fillAmount = Fill(player->power);
  // 3.
  if (engine::Text* m = ui->money.get()) m->text = std::to_string(d.Moneys);
  // 4. One level a tick at most, and what lies beyond the threshold is not carried over.
  if (d.Experience >= NeededExperience(d.Leave)) {
    d.Leave += 1;
    d.Sp += 1;
    d.Experience = 0;
    f.PlayUiSound("ui/hp");
    f.ShowTextUi(player->transform()->position(), LevelUpText(d.Leave), 3.0f);
  }
  // 5.
  if (engine::SceneObject* up = ui->roleUpButtom.get()) up->SetActive(d.Sp > 0);
  // 6. The bar, and the numbers beside it.
  const int needed = NeededExperience(d.Leave);
  if (engine::Image* xp = ui->Experience.get())
    xp->fillAmount = Fill(100.0f * static_cast<float>(d.Experience) / static_cast<float>(needed));
  if (engine::Text* t = ui->experience.get()) t->text = std::to_string(d.Experience) + "/" + std::to_string(needed);
  if (engine::Text* t = ui->leave.get()) t->text = std::to_string(d.Leave);
  // 7. Five stars over the whole bar.
  if (engine::Image* s = ui->star.get()) s->fillAmount = d.star;
  // 8. Unchanged progress is on the disk already; writing it again would cost a text and a
  // database write every second for nothing.
  if (!ui->savedOnce || !SameStored(d, ui->lastSaved)) {
    if (d.SaveUserData()) {
      ui->lastSaved = d;
      ui->savedOnce = true;
    }
  }
}

bool HudStatus::SameStored(const UserData& a, const UserData& b) {
  return a.Leave == b.Leave && a.Moneys == b.Moneys && a.Experience == b.Experience && a.power == b.power &&
         a.HP == b.HP && a.star == b.star && a.Sp == b.Sp && a.MaxHp_Sp == b.MaxHp_Sp && a.SuperHp == b.SuperHp &&
         a.power_Sp == b.power_Sp && a.damage_Sp == b.damage_Sp && a.nearAttackSpeed_Sp == b.nearAttackSpeed_Sp &&
         a.farAttackSpeed_Sp == b.farAttackSpeed_Sp && a.carMaxSpeed_Sp == b.carMaxSpeed_Sp &&
         a.carAddSpeed_Sp == b.carAddSpeed_Sp && a.MaxHP == b.MaxHP && a.hpRegain == b.hpRegain &&
         a.soundValue == b.soundValue && a.musicValue == b.musicValue && a.viewDistance == b.viewDistance &&
         a.qualityLevel == b.qualityLevel && a.str1 == b.str1 && a.str2 == b.str2 && a.str3 == b.str3 &&
         a.Weapones == b.Weapones && a.screenSpeed == b.screenSpeed;
}

}  // namespace game
