#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace game {

class PlayerInfo;

// The button that shows the hero's weapon and its ammunition and switches to the next owned
// weapon when pressed. Its pictures come from the UI atlas "Images/ui/uiAll", one per picture
// name of the weapon table.
class WeaponButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  static constexpr const char* kAtlasPath = "Images/ui/uiAll";

  engine::Ref<engine::Image> weaponPhoto;
  engine::Ref<engine::Text> weapon_text;
  std::map<std::string, const engine::Sprite*> sp;  // picture name -> picture, filled once
  engine::Ref<PlayerInfo> hero;
  std::vector<const engine::Sprite*> atlas;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void Press();
  void Release();
  bool pressed() const { return pressed_; }

  // The atlas read and the weapon pictures picked from it, then the current weapon shown.
  void SetWeaponButton();
  // The current weapon's picture (the fist while combat is hidden) and its ammunition.
  void SetSkillProperty();
  // Nothing for a melee weapon, else magazine and reserve: "17/170".
  void RefreshButtle();
  // The atlas's picture of that name, else its first; null for an empty atlas.
  const engine::Sprite* GetAtlasSprite(const std::string& name) const;

 private:
  PlayerInfo* GetHero();
  bool pressed_ = false;
};

}  // namespace game
