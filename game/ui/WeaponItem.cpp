/*
 * Runs one shop item from first look-up to purchase. Start copies the catalogue row, then WaitObj
 * waits for the main player, finds out whether the weapon is owned and picks the price and the
 * model to show. Buy either adds ammunition to an owned weapon or hands over a new one through
 * GiveWeapon, after which the item sells ammunition. showObj, oldPos and oldElq belong together:
 * the pose is that of the model on show, so code that changes showObj must put the old model back
 * first and call Remember after.
 */
#include "game/ui/WeaponItem.h"

#include <charconv>
#include <functional>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "game/character/PlayerInfo.h"
#include "game/character/WeaponBase.h"
#include "game/core/FacadeServices.h"

namespace game {

namespace {

// Depth first, the object itself included; the first match wins.
engine::SceneObject* FindNamed(engine::SceneObject* o, const std::string& name) {
  if (o->name == name) return o;
  for (engine::Transform* c : o->transform()->children())
    if (engine::SceneObject* f = FindNamed(c->gameObject(), name)) return f;
  return nullptr;
}

bool PlayerHere() {
  FacadeServices* f = FacadeServices::Instance();
  return f && f->MainPlayer;
}

}  // namespace

void WeaponItem::Start() {
  FacadeServices* f = FacadeServices::Instance();
  facade = f;
  if (f) wd = f->GetWeaponDetail(nowWeaponType);
  weaponName = wd.weaponName;
  damage = wd.attack;
  speed = wd.attackSpeed;
  onlyButtleNum = wd.buyButtle;
  StartRoutine(WaitObj(engine::Ref<WeaponItem>(this)));
}

// Static and given a Ref because the item may be destroyed while the routine waits; the Ref is
// then empty and the routine ends.
engine::Routine WeaponItem::WaitObj(engine::Ref<WeaponItem> self) {
  std::function<bool()> here = PlayerHere;
  co_await engine::Until(here);
  WeaponItem* item = self.get();
  if (!item) co_return;
  FacadeServices* f = item->facade ? item->facade.get() : FacadeServices::Instance();
  PlayerInfo* player = f ? f->MainPlayer.get() : nullptr;
  item->weapon = player ? player->ExitWeapon(item->nowWeaponType) : nullptr;
  // Weapons bought in an earlier run are made on the hand only when bought, so the role's own
  // loading of the save found nothing to own: give them again, with the rounds the save keeps.
  if (!item->weapon && player && f) {
    // This gives the whole saved list, not just this item's weapon, so items that come later can
    // find theirs already owned.
    GiveSaved(player, f->userData.Weapones);
    item->weapon = player->ExitWeapon(item->nowWeaponType);
  }
  if (WeaponBase* w = item->weapon.get()) {
    item->isWeapon = true;
    item->weaponPrice = item->wd.buttlePrice;
    item->maxButtleNum = w->maxButtle;
    item->showObj = item->ShownWhenOwned();
  } else {
    item->isWeapon = false;
    item->maxButtleNum = 0;
    item->weaponPrice = item->wd.weaponPrice;
    item->showObj = item->weaponTransform;
  }
  item->Remember(item->showObj.get());
  item->ready = true;
}

void WeaponItem::Remember(engine::Transform* shown) {
  if (!shown) return;
  oldPos = shown->position();
  oldElq = shown->eulerAngles();
}

// Splits on ^ and then on the first comma. For "a,30^b" a gets 30 rounds and b gets 0, since a
// missing or malformed count falls to 0. An entry that matches no catalogue name is skipped.
void WeaponItem::GiveSaved(PlayerInfo* player, std::string owned) {
  if (!player || owned.empty()) return;
  bool gave = false;
  size_t start = 0;
  while (start <= owned.size()) {
    size_t end = owned.find('^', start);
    if (end == std::string::npos) end = owned.size();
    const std::string entry = owned.substr(start, end - start);
    start = end + 1;
    const size_t comma = entry.find(',');
    const std::string name = entry.substr(0, comma);
    int rounds = 0;
    if (comma != std::string::npos) {
      const std::string n = entry.substr(comma + 1);
      auto [stop, ec] = std::from_chars(n.data(), n.data() + n.size(), rounds);
      // The whole text must be a number: 12x counts as malformed.
      if (ec != std::errc() || stop != n.data() + n.size()) rounds = 0;
    }
    for (const auto& [type, row] : AnimatorStates::weaponSearch) {
      if (row.weaponName != name || player->ExitWeapon(type)) continue;
      if (WeaponBase* w = GiveWeapon(player, type)) {
        w->maxButtle = rounds;
        gave = true;
      }
      break;
    }
  }
  // Saved once after the loop, and not at all if nothing was given.
  if (gave) player->SaveWeapon();
}

WeaponBase* WeaponItem::GiveWeapon(PlayerInfo* player, AnimatorStates::WeaponType type) {
  if (!player) return nullptr;
  bool carried = false;
  for (const engine::Ref<WeaponBase>& w : player->weapons) carried = carried || (w && w->weaponType == type);
  if (!carried) {
    FacadeServices* f = player->facade ? player->facade.get() : FacadeServices::Instance();
    engine::SceneObject* top = player->rootTransform ? player->rootTransform.get() : player->gameObject();
    // The mount is found by name, so the role's model needs an object called exactly what
    // AnimatorStates::Name returns for the type.
    engine::SceneObject* mount = FindNamed(top, std::string(AnimatorStates::Name(type)));
    if (!f || !mount) return nullptr;
    WeaponBase* made = f->AddWeapon(mount, type);
    if (!made) return nullptr;
    made->Init(player);
    // Carried in the hand's mount but not drawn: the weapon button draws it.
    if (made != player->NowWeapon.get()) mount->SetActive(false);
    player->weapons.push_back(made);
  }
  return player->AddUseWeapon(type);
}

bool WeaponItem::Buy() {
  FacadeServices* f = facade.get();
  if (!f) return false;
  int& cash = f->userData.Moneys;
  // The cash must exceed the price: the same amount is not enough.
  if (weaponPrice >= cash) return false;
  if (WeaponBase* w = weapon.get()) {
    cash -= weaponPrice;
    // The reserve grows by one pack: 60 rounds and a pack of 30 give 90.
    w->maxButtle += wd.buyButtle;
    maxButtleNum = w->maxButtle;
    if (PlayerInfo* p = f->MainPlayer.get()) p->SaveWeapon();
    f->SetWeaponButton();
    f->userData.SaveUserData();
    return true;
  }
  // The weapon first, then the cash: a player who cannot take the weapon pays nothing.
  WeaponBase* got = GiveWeapon(f->MainPlayer.get(), nowWeaponType);
  if (!got) return false;
  cash -= weaponPrice;
  weapon = got;
  isWeapon = true;
  // From here on the item sells ammunition, so the next Buy takes the branch above.
  weaponPrice = wd.buttlePrice;
  maxButtleNum = wd.initButtle;
  got->maxButtle = wd.initButtle;
  if (PlayerInfo* p = f->MainPlayer.get()) p->SaveWeapon();
  ResetWeaponPos();  // the weapon model back in its place
  // ResetWeaponPos had to run first, as it moves whatever showObj points to. Remember then records
  // the new model's scenery pose, not the display spot.
  showObj = ShownWhenOwned();
  Remember(showObj.get());
  f->SetWeaponButton();
  f->userData.SaveUserData();
  return true;
}

engine::Ref<engine::Transform> WeaponItem::ShownWhenOwned() const {
  // A melee weapon has no ammunition to sell: it stays on show as itself.
  return wd.nearAttack || !buttleTransform ? weaponTransform : buttleTransform;
}

void WeaponItem::ResetWeaponPos() {
  if (engine::Transform* t = showObj.get()) t->SetPositionAndRotation(oldPos, engine::Mathf::Euler(oldElq));
}

void WeaponItem::ShowAt(const engine::Transform* spot) {
  engine::Transform* t = showObj.get();
  if (t && spot) t->SetPositionAndRotation(spot->position(), spot->rotation());
}

}  // namespace game
