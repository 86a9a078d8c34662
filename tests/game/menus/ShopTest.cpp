#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/character/WeaponBase.h"
#include "game/core/WeaponCatalogue.h"
#include "game/ui/ShopCollider.h"
#include "game/ui/WeaponItem.h"
#include "game/ui/WeaponShop.h"
#include "game/menus/MenusFixture.h"

namespace {

using menustest::MenusTest;
using game::WeaponItem;
using game::WeaponShop;
using WT = game::AnimatorStates::WeaponType;

const glm::vec3 kFarSpot{0.0f, 1.3f, 20.0f};
const glm::vec3 kNearSpot{4.0f, 1.3f, 20.0f};

// A shop with three firearms and two melee weapons on racks, and a player who can carry the
// ones given by `mounts` (hand mounts named after the weapon type).
class ShopTest : public MenusTest {
 protected:
  void BuildShop(const std::vector<WT>& mounts) {
    BuildMenus([this](game::GameFacade&, engine::Scene& s) {
      engine::SceneObject* shop = s.CreateObject("Shop");
      auto pose = [&](const char* name, glm::vec3 at) {
        engine::SceneObject* o = s.CreateObject(name, shop);
        o->transform()->SetPositionAndRotation(at, engine::Mathf::Euler(0.0f, 270.0f, 0.0f));
        return o->transform();
      };
      ui_->weaponPos = {pose("FarCamera", {-4, 2, 20}), pose("FarDisplay", kFarSpot)};
      ui_->nearPos = {pose("NearCamera", {-4, 2, 24}), pose("NearDisplay", kNearSpot)};
      float z = 10.0f;
      auto item = [&](WT type, std::vector<engine::Ref<WeaponItem>>& list) {
        engine::SceneObject* o = s.CreateObject("Item_" + std::string(game::AnimatorStates::Name(type)), shop);
        auto* w = o->AddComponent<WeaponItem>();
        w->nowWeaponType = type;
        engine::SceneObject* gun = s.CreateObject("weapon", o);
        gun->transform()->SetPosition({8.0f, 1.5f, z});
        engine::SceneObject* box = s.CreateObject("ammunition", o);
        box->transform()->SetPosition({8.0f, 1.1f, z});
        w->weaponTransform = gun->transform();
        w->buttleTransform = box->transform();
        list.push_back(w);
        z += 1.5f;
      };
      for (WT t : {WT::格洛克手枪, WT::AK47, WT::霰弹猎枪}) item(t, ui_->farWeapons);
      for (WT t : {WT::球棒, WT::斧}) item(t, ui_->nearWeapons);
    });
    {
      engine::Scene::BuildScope scope(S());
      engine::SceneObject* hand = S().CreateObject("Weapons", hero_->gameObject());
      for (WT t : mounts) S().CreateObject(std::string(game::AnimatorStates::Name(t)), hand);
    }
    Frames(2);  // the items find the player
    for (auto& i : ui_->farWeapons) ASSERT_TRUE(i->ready);
  }
  game::AnimatorStates::WeaponDetail Row(WT t) { return game::AnimatorStates::weaponSearch.at(t); }
  int& Cash() { return facade_->userData.Moneys; }
  void PageTo(WT type) {
    for (int i = 0; i < 8 && WeaponShop::Current(*ui_)->nowWeaponType != type; ++i) ui_->NextShop();
    ASSERT_EQ(WeaponShop::Current(*ui_)->nowWeaponType, type);
  }
};

// Buying from the ranged and the melee list: what each purchase takes and gives.
struct BuyCase {
  const char* what;
  bool far;
  WT type;
  int cash;
  int buysBefore;  // purchases made first, with plenty of cash
  std::string outcome;
  int cashAfter;   // from the catalogue's prices below
};

game::AnimatorStates::WeaponDetail CatalogueRow(WT t) {
  game::WeaponCatalogue::Fill();
  return game::AnimatorStates::weaponSearch.at(t);
}

std::vector<BuyCase> BuyCases() {
  const auto ak = CatalogueRow(WT::AK47);
  const auto bat = CatalogueRow(WT::球棒);
  return {
      {"exactly the price is not enough", true, WT::AK47, ak.weaponPrice, 0, "noMoney", ak.weaponPrice},
      {"one more buys it", true, WT::AK47, ak.weaponPrice + 1, 0, "bought", 1},
      {"too little", true, WT::AK47, 100, 0, "noMoney", 100},
      {"owned: ammunition at its price", true, WT::AK47, 5000, 1, "bought", 5000 - ak.buttlePrice},
      {"owned, exactly the ammunition price: refused", true, WT::AK47, ak.buttlePrice, 1, "noMoney", ak.buttlePrice},
      {"melee bought", false, WT::球棒, 1000, 0, "bought", 1000 - bat.weaponPrice},
      {"melee owned takes nothing", false, WT::球棒, 1000, 1, "owned", 1000},
  };
}

class Buying : public ShopTest, public ::testing::WithParamInterface<int> {};

TEST_P(Buying, Table) {
  const BuyCase c = BuyCases().at(static_cast<size_t>(GetParam()));
  SCOPED_TRACE(c.what);
  BuildShop({WT::AK47, WT::球棒});
  c.far ? ui_->OpenFarShop() : ui_->OpenNearShop();
  PageTo(c.type);
  for (int i = 0; i < c.buysBefore; ++i) {
    Cash() = 100000;
    ASSERT_EQ(WeaponShop::BuyWeapon(*ui_), "bought");
  }
  Cash() = c.cash;
  EXPECT_EQ(WeaponShop::BuyWeapon(*ui_), c.outcome);
  EXPECT_EQ(Cash(), c.cashAfter);
  // A purchase that went through is on the disk with its cash.
  game::UserData stored;
  ASSERT_TRUE(stored.SetData(engine::Prefs::GetString(game::UserData::kKey)));
  if (c.outcome == "bought") {
    EXPECT_EQ(stored.Moneys, c.cashAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Shop, Buying, ::testing::Range(0, 7));

// A firearm bought: owned, in the save, in the weapon cycle, its ammunition box on show at the
// ammunition price with the starting rounds; a second purchase adds the rounds per purchase.
TEST_F(ShopTest, AFirearmBoughtThenItsAmmunition) {
  BuildShop({WT::AK47});
  const auto ak = Row(WT::AK47);
  ui_->OpenFarShop();
  PageTo(WT::AK47);
  WeaponItem* item = WeaponShop::Current(*ui_);
  EXPECT_EQ(item->showObj.get(), item->weaponTransform.get());
  EXPECT_LT(glm::distance(item->weaponTransform->position(), kFarSpot), 1e-4f);
  EXPECT_EQ(item->weaponPrice, ak.weaponPrice);
  Cash() = 5000;
  ASSERT_EQ(WeaponShop::BuyWeapon(*ui_), "bought");
  EXPECT_EQ(Cash(), 5000 - ak.weaponPrice);
  EXPECT_TRUE(item->isWeapon);
  EXPECT_EQ(item->weaponPrice, ak.buttlePrice);
  EXPECT_EQ(item->maxButtleNum, ak.initButtle);
  EXPECT_EQ(item->showObj.get(), item->buttleTransform.get());
  // The weapon model went back to the rack; the box stands on the display spot.
  EXPECT_LT(glm::distance(item->weaponTransform->position(), glm::vec3(8.0f, 1.5f, 11.5f)), 1e-4f);
  EXPECT_LT(glm::distance(item->buttleTransform->position(), kFarSpot), 1e-4f);
  ASSERT_TRUE(hero_->ExitWeapon(WT::AK47));
  EXPECT_NE(facade_->userData.Weapones.find("AK47"), std::string::npos);
  game::UserData stored;
  ASSERT_TRUE(stored.SetData(engine::Prefs::GetString(game::UserData::kKey)));
  EXPECT_EQ(stored.Moneys, 5000 - ak.weaponPrice);
  EXPECT_NE(stored.Weapones.find("AK47," + std::to_string(ak.initButtle)), std::string::npos);
  hero_->ChangeWeapon();
  ASSERT_TRUE(hero_->NowWeapon);
  EXPECT_EQ(hero_->NowWeapon->weaponType, WT::AK47);
  ASSERT_EQ(WeaponShop::BuyWeapon(*ui_), "bought");
  EXPECT_EQ(item->maxButtleNum, ak.initButtle + ak.buyButtle);
  EXPECT_EQ(hero_->ExitWeapon(WT::AK47)->maxButtle, ak.initButtle + ak.buyButtle);
  EXPECT_EQ(Cash(), 5000 - ak.weaponPrice - ak.buttlePrice);
  EXPECT_EQ(ui_->OpenPanel(), "shop");
}

// A weapon the player cannot carry: refused before any cash is taken, and a retry takes nothing
// either (the purchase used to charge first and then find no weapon, once per try).
TEST_F(ShopTest, AWeaponThePlayerCannotTakeCostsNothing) {
  BuildShop({});
  ui_->OpenFarShop();
  PageTo(WT::AK47);
  WeaponItem* item = WeaponShop::Current(*ui_);
  Cash() = 9000;
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_FALSE(item->Buy()) << attempt;
    EXPECT_EQ(Cash(), 9000) << attempt;
    EXPECT_FALSE(item->isWeapon);
    EXPECT_EQ(item->weaponPrice, Row(WT::AK47).weaponPrice);
  }
  EXPECT_EQ(hero_->ExitWeapon(WT::AK47), nullptr);
}

TEST_F(ShopTest, PagingWrapsAndClosingPutsTheItemBack) {
  BuildShop({});
  ui_->OpenFarShop();
  EXPECT_EQ(WeaponShop::Current(*ui_)->nowWeaponType, WT::格洛克手枪);
  ui_->PreviousShop();
  EXPECT_EQ(WeaponShop::Current(*ui_)->nowWeaponType, WT::霰弹猎枪);
  ui_->NextShop();
  ui_->NextShop();
  EXPECT_EQ(WeaponShop::Current(*ui_)->nowWeaponType, WT::AK47);
  EXPECT_EQ(ui_->weaponName ? ui_->weaponName->text : "", "");  // no text widgets in this fixture
  WeaponItem* shown = WeaponShop::Current(*ui_);
  EXPECT_LT(glm::distance(shown->showObj->position(), kFarSpot), 1e-4f);
  // The glock went back to its place when paged away.
  EXPECT_LT(glm::distance(ui_->farWeapons[0]->showObj->position(), glm::vec3(8.0f, 1.5f, 10.0f)), 1e-4f);
  ui_->CloseShop();
  EXPECT_EQ(ui_->OpenPanel(), "none");
  EXPECT_LT(glm::distance(shown->showObj->position(), glm::vec3(8.0f, 1.5f, 11.5f)), 1e-4f);
  EXPECT_TRUE(ui_->gamePanel->activeSelf());
  // Each list starts at its first item when opened again.
  ui_->OpenFarShop();
  EXPECT_EQ(WeaponShop::Current(*ui_)->nowWeaponType, WT::格洛克手枪);
  ui_->OpenNearShop();
  EXPECT_EQ(WeaponShop::Current(*ui_)->nowWeaponType, WT::球棒);
  EXPECT_LT(glm::distance(ui_->farWeapons[0]->showObj->position(), glm::vec3(8.0f, 1.5f, 10.0f)), 1e-4f);
}

TEST_F(ShopTest, AListWithoutItsPosesDoesNotOpen) {
  BuildShop({});
  ui_->weaponPos.resize(1);
  ui_->OpenFarShop();
  EXPECT_EQ(ui_->OpenPanel(), "none");
  ui_->nearWeapons.clear();
  ui_->OpenNearShop();
  EXPECT_EQ(ui_->OpenPanel(), "none");
}

// The zone's buttons stay while any collider of the player is inside.
TEST(ShopZone, ButtonsWhileAnythingIsInside) {
  engine::Engine e;
  engine::SceneObject* buttons = e.scene().CreateObject("ShopButtons");
  buttons->SetActive(false);
  engine::SceneObject* zone = e.scene().CreateObject("ShopZone");
  auto* c = zone->AddComponent<game::ShopCollider>();
  c->shopUi = buttons;
  engine::SceneObject* a = e.scene().CreateObject("a");
  engine::SceneObject* b = e.scene().CreateObject("b");
  auto* ca = a->AddComponent<engine::BoxCollider>();
  auto* cb = b->AddComponent<engine::BoxCollider>();
  c->OnTriggerEnter(ca);
  EXPECT_TRUE(buttons->activeSelf());
  c->OnTriggerEnter(cb);
  c->OnTriggerExit(ca);
  EXPECT_TRUE(buttons->activeSelf());
  c->OnTriggerExit(cb);
  EXPECT_FALSE(buttons->activeSelf());
  // One switched off inside (a role going back to the pool) sends no exit: it stops counting.
  c->OnTriggerEnter(ca);
  c->OnTriggerEnter(cb);
  b->SetActive(false);
  EXPECT_EQ(c->Inside(), 1);
  c->OnTriggerExit(ca);
  EXPECT_FALSE(buttons->activeSelf());
}

}  // namespace
