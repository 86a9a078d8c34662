/*
 * Checks the weapon button: which picture it shows, its ammunition text, and when a press changes
 * the hero's weapon. A small atlas is registered before the button is created, and the hero
 * carries exactly two weapons, fists and a pistol, so one accepted press leads from the first to
 * the second. The tests call the button's methods directly and run no frames of their own.
 */
#include <memory>

#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiFactory.h"
#include "game/combat/Weapon.h"
#include "game/core/WeaponCatalogue.h"
#include "game/ui/WeaponButton.h"
#include "game/ui/HudFixture.h"
#include "support/QuietCar.h"

namespace {

using namespace hudtest;
using game::WeaponButton;

// An atlas with a picture for a few of the table's picture names, drawn as one grey page.
std::unique_ptr<engine::SpriteAtlas> SmallAtlas() {
  // The order matters: "white" comes first and so is the picture given for names the atlas lacks.
  std::vector<engine::SpriteAtlas::Picture> pics;
  for (const char* n : {"white", "glock", "ak47", "fist"}) {
    engine::SpriteAtlas::Picture p;
    p.name = n;
    p.width = p.height = 4;
    // 4 by 4 pixels with four bytes each, 64 bytes in all, every one 200.
    p.rgba.assign(4 * 4 * 4, 200);
    pics.push_back(p);
  }
  // Packed under the path the button itself uses, so its lookup finds this atlas.
  return engine::SpriteAtlas::Pack(WeaponButton::kAtlasPath, pics);
}

class WeaponButtons : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    engine::UiModule::Current()->atlases().Register(SmallAtlas());
  }
  // The player with a melee weapon and a pistol it owns, and the button.
  void BuildArmed() {
    Build([](game::GameFacade&, engine::Scene&) {});
    // Takes the detail from the facade's real catalogue, so picture names are the game's own and
    // not test values.
    auto arm = [&](WT type, bool melee, int now, int reserve) {
      engine::SceneObject* o = S().CreateObject(std::string(AnimatorStates::Name(type)), hero_->gameObject());
      auto* w = o->AddComponent<game::Weapon>();
      w->weaponType = type;
      w->weaponDetail = facade_->GetWeaponDetail(type);
      w->nearAttack = melee;
      w->nowButtle = now;
      w->maxButtle = reserve;
      hero_->useWeapons.push_back(w);
      return w;
    };
    // Drops whatever Build gave the hero, so that index 0 is the fists and index 1 the pistol.
    // NowWeapon and weaponIndex below must agree with that order.
    hero_->useWeapons.clear();
    fists_ = arm(WT::拳头, true, 0, 0);
    pistol_ = arm(WT::格洛克手枪, false, 17, 170);
    hero_->NowWeapon = fists_;
    hero_->weaponIndex = 0;
    engine::UiPlacement at;
    engine::Image* face = engine::UiFactory::CreateImage(S().CreateObject("Canvas"), "WeaponButton", at);
    button_ = face->gameObject()->AddComponent<WeaponButton>();
    button_->weaponPhoto = engine::UiFactory::CreateImage(face->gameObject(), "Photo", at);
    button_->weapon_text = engine::UiFactory::CreateText(face->gameObject(), "Ammo", at, "");
    // Called last, once the photo and text it fills in are assigned.
    button_->SetWeaponButton();
  }
  game::Weapon *fists_ = nullptr, *pistol_ = nullptr;
  WeaponButton* button_ = nullptr;
};

TEST_F(WeaponButtons, PicturesComeFromTheAtlasOncePerName) {
  BuildArmed();
  EXPECT_EQ(button_->atlas.size(), 4u);
  ASSERT_TRUE(button_->sp.count("glock"));
  EXPECT_EQ(button_->sp["glock"]->name, "glock");
  // A name the atlas lacks gets its first picture; the foot has no entry.
  ASSERT_FALSE(button_->sp.empty());
  for (const auto& [name, sprite] : button_->sp) {
    ASSERT_TRUE(sprite) << name;
    if (name != "glock" && name != "ak47" && name != "fist") {
      EXPECT_EQ(sprite->name, "white") << name;
    }
  }
  const std::string footPicture = AnimatorStates::weaponSearch.at(WT::脚).skillDraw;
  // If foot and fist shared a picture name, the fist would put it in the map and the check would
  // mean nothing.
  if (footPicture != AnimatorStates::weaponSearch.at(WT::拳头).skillDraw) {
    EXPECT_FALSE(button_->sp.count(footPicture)) << footPicture;
  }
  EXPECT_EQ(button_->GetAtlasSprite("no such picture")->name, "white");
}

TEST_F(WeaponButtons, PressSwitchesWeaponAndShowsItsAmmunition) {
  BuildArmed();
  EXPECT_EQ(button_->weapon_text->text, "") << "a melee weapon shows no ammunition";
  button_->Press();
  EXPECT_FLOAT_EQ(button_->weaponPhoto->transform()->localScale().x, 0.8f);
  button_->Release();
  EXPECT_FLOAT_EQ(button_->weaponPhoto->transform()->localScale().x, 1.0f);
  ASSERT_EQ(hero_->NowWeapon.get(), pistol_);
  EXPECT_EQ(button_->weapon_text->text, "17/170");
  EXPECT_EQ(button_->weaponPhoto->sprite->name, "glock");
  pistol_->nowButtle = 16;
  // The text is brought up to date by this call after the count changes.
  button_->RefreshButtle();
  EXPECT_EQ(button_->weapon_text->text, "16/170");
}

TEST_F(WeaponButtons, NoSwitchWhileAttackingOrDriving) {
  BuildArmed();
  hero_->attacking = true;
  button_->Press();
  button_->Release();
  EXPECT_EQ(hero_->NowWeapon.get(), fists_);
  hero_->attacking = false;
  auto* car = S().CreateObject("Car")->AddComponent<QuietCar>();
  hero_->Cc = car;
  button_->Press();
  button_->Release();
  EXPECT_EQ(hero_->NowWeapon.get(), fists_);
  hero_->Cc.reset();
  // The same press now works, so the two refusals came from attacking and driving and not from a
  // faulty setup.
  button_->Press();
  EXPECT_EQ(hero_->NowWeapon.get(), pistol_);
}

TEST_F(WeaponButtons, HiddenCombatShowsTheFistAndSwitchesNothing) {
  BuildArmed();
  facade_->hiddenAttack = true;
  // The pistol is in hand, so a fist on the button can only come from hidden combat and not from
  // the current weapon.
  hero_->NowWeapon = pistol_;
  button_->SetSkillProperty();
  EXPECT_EQ(button_->weaponPhoto->sprite->name, "fist");
  button_->Press();
  EXPECT_EQ(hero_->NowWeapon.get(), pistol_);
}

}  // namespace
