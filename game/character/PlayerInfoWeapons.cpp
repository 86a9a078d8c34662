// The role's weapons: what it owns, which one it holds, and the player's owned weapons in the save.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/character/PlayerInfo.h"
#include "game/character/WeaponBase.h"
#include "game/core/FacadeServices.h"
#include "game/core/UserData.h"

namespace game {

namespace {

// Empty pieces are kept: "a,,b" gives three, and empty text gives one empty piece, so the result
// has at least one element and the caller may read the first. The views point into text, which has
// to outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

}  // namespace

// Rebuilds the owned list in the order of the saved text; without services or saved text the
// present list stays as it is.
void PlayerInfo::LoadUseWeapons() {
  FacadeServices* f = facade.get();
  if (!f || f->userData.Weapones.empty()) return;
  useWeapons.clear();
  for (std::string_view entry : Split(f->userData.Weapones, '^')) {
    std::vector<std::string_view> fields = Split(entry, ',');
    int reserve = 0;
    const std::string_view ammo = fields.size() > 1 ? fields[1] : std::string_view();
    auto [end, ec] = std::from_chars(ammo.data(), ammo.data() + ammo.size(), reserve);
    // The whole field has to be a number: "30" is accepted, while an empty field, "30x" or a value
    // too large for int leaves maxButtle untouched.
    const bool readable = !ammo.empty() && ec == std::errc() && end == ammo.data() + ammo.size();
    if (!readable)
      engine::Log::Warning("owned weapons: the entry '" + std::string(entry) +
                           "' has no readable ammunition; the weapon keeps its own");
    for (const engine::Ref<WeaponBase>& ref : weapons) {
      WeaponBase* w = ref.get();
      if (!w || w->weaponName != fields[0]) continue;
      w->weaponDetail.use = true;
      if (readable) w->maxButtle = reserve;
      useWeapons.push_back(w);
    }
  }
  // The rebuilt list may hold the current weapon at another place, so its index is found again; -1
  // makes the next ChangeWeapon start at the first entry.
  weaponIndex = -1;
  for (size_t i = 0; i < useWeapons.size(); ++i)
    if (NowWeapon && useWeapons[i] == NowWeapon) {
      weaponIndex = static_cast<int>(i);
      break;
    }
}

void PlayerInfo::ChangeWeapon() {
  // With nothing owned there is nothing to change to.
  if (useWeapons.empty()) return;
  ++weaponIndex;
  // Steps round the list: with three weapons, index 2 becomes 3 and wraps to 0.
  if (weaponIndex < 0 || weaponIndex >= static_cast<int>(useWeapons.size())) weaponIndex = 0;
  NowWeapon = useWeapons[static_cast<size_t>(weaponIndex)];
  // Everything the role carries is hidden first, so the weapon held before does not stay visible
  // beside the new one.
  for (const engine::Ref<WeaponBase>& w : weapons)
    if (w) w->gameObject()->SetActive(false);
  WeaponBase* now = NowWeapon.get();
  if (!now) return;
  FacadeServices* f = facade.get();
  if (!(f && f->hiddenAttack)) now->gameObject()->SetActive(true);
  if (mainRole)
    if (engine::AimIK* aim = aimSolver.get()) aim->aimTransform = now->effect;
}

WeaponBase* PlayerInfo::ExitWeapon(AnimatorStates::WeaponType weaponType) {
  for (const engine::Ref<WeaponBase>& w : useWeapons)
    if (w && w->weaponType == weaponType) return w.get();
  return nullptr;
}

WeaponBase* PlayerInfo::AddUseWeapon(AnimatorStates::WeaponType weaponType) {
  WeaponBase* carried = nullptr;
  for (const engine::Ref<WeaponBase>& w : weapons)
    if (w && w->weaponType == weaponType) {
      carried = w.get();
      break;
    }
  if (!carried) return nullptr;
  carried->weaponDetail.use = true;
  // A type already owned is neither listed nor saved again; ExitWeapon makes that check by type,
  // not by name.
  if (!ExitWeapon(weaponType)) {
    useWeapons.push_back(carried);
    SaveWeapon();
  }
  return carried;
}

void PlayerInfo::SaveWeapon() {
  FacadeServices* f = facade.get();
  // Only the main role reaches the save, so other roles can call AddUseWeapon without altering it.
  if (!mainRole || !f) return;
  std::vector<UserData::SavedWeapon> saved;
  for (const engine::Ref<WeaponBase>& w : useWeapons)
    if (w) saved.push_back({w->weaponName, w->maxButtle});
  f->userData.SaveWeapon(saved);
}

}  // namespace game
