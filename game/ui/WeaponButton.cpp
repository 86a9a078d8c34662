/*
 * Keeps the weapon button's picture and ammunition text in step with the hero's drawn weapon.
 * SetWeaponButton has to run first to collect the atlas sprites and fill the picture map;
 * SetSkillProperty then reads both, and Press calls it after the hero changes weapon. The sprite
 * pointers are borrowed from the atlas, so they hold only while it stays loaded.
 */
#include "game/ui/WeaponButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiModule.h"
#include "game/character/PlayerInfo.h"
#include "game/combat/Weapon.h"
#include "game/core/AnimatorStates.h"
#include "game/core/FacadeServices.h"

namespace game {

PlayerInfo* WeaponButton::GetHero() {
  if (!hero)
    if (FacadeServices* f = FacadeServices::Instance()) hero = f->MainPlayer.get();
  return hero.get();
}

void WeaponButton::SetWeaponButton() {
  GetHero();
  // Cleared so a second call does not list the sprites twice.
  atlas.clear();
  if (engine::UiModule* ui = engine::UiModule::Current())
    if (engine::SpriteAtlas* a = ui->atlases().Load(kAtlasPath))
      for (const engine::Sprite& s : a->sprites()) atlas.push_back(&s);
  const std::string_view foot = AnimatorStates::Name(AnimatorStates::WeaponType::脚);
  for (const auto& [type, row] : AnimatorStates::weaponSearch) {
    // Weapons may share a picture name, which needs one look-up.
    if (row.weaponName == foot || sp.count(row.skillDraw)) continue;
    sp[row.skillDraw] = GetAtlasSprite(row.skillDraw);
  }
  SetSkillProperty();
}

const engine::Sprite* WeaponButton::GetAtlasSprite(const std::string& name) const {
  for (const engine::Sprite* s : atlas)
    if (s->name == name) return s;
  return atlas.empty() ? nullptr : atlas.front();
}

void WeaponButton::SetSkillProperty() {
  PlayerInfo* h = GetHero();
  if (!h) return;
  // Done before the picture checks, so the ammunition is right even when there is no picture to
  // set.
  RefreshButtle();
  WeaponBase* w = h->NowWeapon.get();
  if (!w || w->weaponDetail.skillDraw.empty()) return;
  engine::Image* photo = weaponPhoto.get();
  if (!photo) return;
  const FacadeServices* f = FacadeServices::Instance();
  if (f && f->hiddenAttack) {
    photo->sprite = GetAtlasSprite("fist");
  } else {
    auto it = sp.find(w->weaponDetail.skillDraw);
    photo->sprite = it != sp.end() ? it->second : GetAtlasSprite(w->weaponDetail.skillDraw);
  }
}

void WeaponButton::RefreshButtle() {
  engine::Text* t = weapon_text.get();
  PlayerInfo* h = GetHero();
  if (!t || !h) return;
  WeaponBase* w = h->NowWeapon.get();
  if (!w || w->nearAttack || w->weaponDetail.nearAttack) {
    t->text.clear();
    return;
  }
  // The magazine is the combat weapon's own count.
  auto* gun = dynamic_cast<Weapon*>(w);
  // A weapon that is not a Weapon has no magazine and shows, say, 0/170.
  t->text = std::to_string(gun ? gun->nowButtle : 0) + "/" + std::to_string(w->maxButtle);
}

void WeaponButton::OnPointerDown(engine::PointerEventData&) { Press(); }
void WeaponButton::OnPointerUp(engine::PointerEventData&) { Release(); }

void WeaponButton::Press() {
  // Set even when the switch is refused below: during an attack, in or on the way to a vehicle, or
  // with combat hidden.
  pressed_ = true;
  PlayerInfo* h = GetHero();
  if (!h) return;
  const FacadeServices* f = FacadeServices::Instance();
  if (h->attacking || h->Cc || (f && f->hiddenAttack)) return;
  if (engine::Image* photo = weaponPhoto.get()) photo->transform()->SetLocalScale(glm::vec3(0.8f));
  h->ChangeWeapon();
  SetSkillProperty();
}

void WeaponButton::Release() {
  pressed_ = false;
  if (engine::Image* photo = weaponPhoto.get()) photo->transform()->SetLocalScale(glm::vec3(1.0f));
}

}  // namespace game
