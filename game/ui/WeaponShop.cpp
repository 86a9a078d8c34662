/*
 * Drives the weapon shop on state held in UImanage: shopOpen, isFarWeaponShop and one index per
 * list. Small helpers pick the ranged or melee list, poses and index from that flag, so both shops
 * share the code for paging, buying and closing. Open, Page and CloseShop put the shown model back
 * before they change the flag, the index or shopOpen, because Current finds the model through
 * them. SetWeaponUiText refreshes the page from the current item.
 */
#include "game/ui/WeaponShop.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AudioManager.h"
#include "game/core/FacadeServices.h"
#include "game/ui/UImanage.h"
#include "game/core/UiTexts.h"
#include "game/ui/WeaponItem.h"

namespace game {

namespace {

std::vector<engine::Ref<WeaponItem>>& List(UImanage& ui) { return ui.isFarWeaponShop ? ui.farWeapons : ui.nearWeapons; }
std::vector<engine::Ref<engine::Transform>>& Poses(UImanage& ui) { return ui.isFarWeaponShop ? ui.weaponPos : ui.nearPos; }
int& Index(UImanage& ui) { return ui.isFarWeaponShop ? ui.farWeaponIndex : ui.nearWeaponIndex; }

// Pose 0 is the camera's place and pose 1 the display spot.
engine::Transform* Spot(UImanage& ui) {
  auto& poses = Poses(ui);
  return poses.size() >= 2 ? poses[1].get() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* text = t.get()) text->text = s;
}

std::string Number(float v) { return UserData::FormatNumber(v); }

void Open(UImanage& ui, bool far) {
  auto& poses = far ? ui.weaponPos : ui.nearPos;
  auto& list = far ? ui.farWeapons : ui.nearWeapons;
  // A list without its camera pose and display spot, or with nothing on it, cannot open.
  if (poses.size() < 2 || !poses[0] || !poses[1] || list.empty()) return;
  // The other shop may still be open; its model goes back while the flag still points to its list.
  if (ui.shopOpen)
    if (WeaponItem* shown = WeaponShop::Current(ui)) shown->ResetWeaponPos();
  ui.isFarWeaponShop = far;
  ui.shopOpen = true;
  if (engine::SceneObject* p = ui.shopPanel.get()) p->SetActive(true);
  if (engine::SceneObject* g = ui.gamePanel.get()) g->SetActive(false);
  // Comes after the flag, which decides which index is reset.
  Index(ui) = 0;
  if (FacadeServices* f = ui.facade.get()) f->SetCameraLookShop(poses[0].get());
  if (WeaponItem* item = list[0].get()) item->ShowAt(poses[1].get());
  WeaponShop::SetWeaponUiText(ui);
}

void Message(UImanage& ui, const std::string& key) {
  FacadeServices* f = ui.facade.get();
  engine::Transform* spot = Spot(ui);
  if (f && spot) f->ShowTextUi(spot->position(), key, WeaponShop::kMessageSeconds);
}

void Sound(UImanage& ui, const std::string& name) {
  if (FacadeServices* f = ui.facade.get()) f->PlayUiSound(name);
}

}  // namespace

WeaponItem* WeaponShop::Current(UImanage& ui) {
  if (!ui.shopOpen) return nullptr;
  auto& list = List(ui);
  const int i = Index(ui);
  // The index is checked against the list, so a list that has shrunk gives null.
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

void WeaponShop::OpenFarShop(UImanage& ui) { Open(ui, true); }
void WeaponShop::OpenNearShop(UImanage& ui) { Open(ui, false); }

void WeaponShop::Page(UImanage& ui, int step) {
  if (!ui.shopOpen) return;
  auto& list = List(ui);
  if (list.empty()) return;
  if (WeaponItem* shown = Current(ui)) shown->ResetWeaponPos();
  const int n = static_cast<int>(list.size());
  int& i = Index(ui);
  // Adding n keeps the remainder from going negative: with 5 items, stepping -1 from 0 gives (-1 +
  // 5) % 5 = 4, and +1 from 4 gives 0.
  i = ((i + step) % n + n) % n;
  if (WeaponItem* item = Current(ui)) item->ShowAt(Spot(ui));
  SetWeaponUiText(ui);
}

std::string WeaponShop::BuyWeapon(UImanage& ui) {
  WeaponItem* item = Current(ui);
  if (!item) return "closed";
  std::string outcome;
  // Ranged weapons can be bought again for ammunition; a melee weapon sells once.
  if (ui.isFarWeaponShop) {
    if (item->Buy()) {
      Sound(ui, AudioManager::buttle_Sound);
      // A first purchase can swap the weapon model for the ammunition box, which then has to be
      // moved to the spot.
      item->ShowAt(Spot(ui));
      outcome = "bought";
    } else {
      Sound(ui, AudioManager::menuChange_Sound);
      Message(ui, kNoMoney);
      outcome = "noMoney";
    }
  } else if (item->isWeapon) {
    Sound(ui, AudioManager::menuChange_Sound);
    Message(ui, kOwned);
    item->ResetWeaponPos();
    outcome = "owned";
  } else if (item->Buy()) {
    Sound(ui, AudioManager::buttle_Sound);
    outcome = "bought";
  } else {
    Sound(ui, AudioManager::menuChange_Sound);
    Message(ui, kNoMoney);
    outcome = "noMoney";
  }
  // Run after a refusal too; after a purchase the cash, price and rounds have changed.
  SetWeaponUiText(ui);
  return outcome;
}

void WeaponShop::CloseShop(UImanage& ui) {
  if (!ui.shopOpen) return;
  // Must precede shopOpen = false, since Current returns null for a closed shop.
  if (WeaponItem* shown = Current(ui)) shown->ResetWeaponPos();
  ui.shopOpen = false;
  if (engine::SceneObject* p = ui.shopPanel.get()) p->SetActive(false);
  if (engine::SceneObject* g = ui.gamePanel.get()) g->SetActive(true);
  if (FacadeServices* f = ui.facade.get()) {
    // The shop view switched the follow rig off.
    if (engine::SceneObject* rig = f->VirtualCamera.get()) rig->SetActive(true);
    f->ChangeCamera(ui.Hero());
  }
}

void WeaponShop::SetWeaponUiText(UImanage& ui) {
  FacadeServices* f = ui.facade.get();
  if (f) SetText(ui.shopMoney, std::to_string(f->userData.Moneys));
  WeaponItem* item = Current(ui);
  if (!item) return;
  // The item keeps the Chinese name; only the shown text is translated.
  SetText(ui.weaponName, UiTexts::Get(item->weaponName));
  SetText(ui.damage, Number(item->damage));
  if (engine::Slider* s = ui.damageSlider.get()) s->SetValueWithoutNotify(item->damage);
  SetText(ui.speed, Number(item->speed));
  if (engine::Slider* s = ui.speedSlider.get()) s->SetValueWithoutNotify(item->speed);
  SetText(ui.ButtleNum, std::to_string(item->maxButtleNum));
  SetText(ui.weaponPrice, std::to_string(item->weaponPrice));
}

}  // namespace game
