// Pickups: what each kind gives the player (and never a computer role), the texts, the ammunition
// table, the comeback of a placed pickup and the lifetime of a dropped one.
#include <set>
#include <string>

#include "game/combat/CombatFixture.h"

namespace combattest {
namespace {

using PT = AnimatorStates::PropType;

// Takes a pickup from the pool under the given key and places it. The kind and amount are set
// before Init and ResetTime, so both run with the values the test asked for. It returns null when
// the pool has no object for the key; the tests use the result unchecked, so a wrong key ends in a
// null dereference.
game::Prop* Drop(game::GameFacade* f, const std::string& key, glm::vec3 at, PT type, int num = 3) {
  engine::SceneObject* o = f->GetGameObject(key);
  if (!o) return nullptr;
  o->transform()->SetPosition(at);
  auto* p = o->GetComponent<game::Prop>();
  p->propType = type;
  p->num = num;
  p->Init();
  p->ResetTime();
  return p;
}

TEST_F(CombatTest, EachAmmunitionKindRaisesItsOwnGunsReserve) {
  struct Case {
    PT kind;
    int raise;
  } cases[] = {
      {PT::格洛克子弹, 3}, {PT::马格南子弹, 3}, {PT::沙漠之鹰子弹, 3}, {PT::UZI微冲子弹, 13}, {PT::爆能子弹, 3},
      {PT::AK47子弹, 3},   {PT::M4A1子弹, 3},   {PT::霰弹, 3},         {PT::短射子弹, 3},     {PT::SPAS子弹, 3},
      {PT::PKM子弹, 5},    {PT::榴弹, 2},       {PT::镭射子弹, 13},    {PT::磁轨炮子弹, 2},   {PT::RPG火箭弹, 1},
      {PT::闪光枪子弹, 1}, {PT::加特林子弹, 3},
  };
  std::vector<WT> all;
  // Weapon types 0 to 16 are the guns that use ammunition, from the Glock to the Gatling, so the
  // role carries a gun for each row of the table.
  for (int t = 0; t <= 16; ++t) all.push_back(static_cast<WT>(t));
  Role p = Player(all);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(AnimatorStates::Name(k.kind)));
    EXPECT_EQ(game::Prop::AmmoRaise(k.kind, 3), k.raise);
    // PropType starts with cash (0) and the health pack (1), so an ammunition kind is two above
    // its gun: AK47 rounds are 7 and the AK47 is 5. Inserting a member in either enum breaks this
    // mapping.
    const auto gun = static_cast<WT>(static_cast<int>(k.kind) - 2);
    game::WeaponBase* w = nullptr;
    for (const auto& ref : p.info->weapons)
      if (ref->weaponType == gun) w = ref.get();
    ASSERT_NE(w, nullptr);
    // Read before the take because guns start with different reserves. The Glock starts at 17 and
    // ends at 20, the number looked for in the saved text after the loop.
    const int before = w->maxButtle;
    // No frame runs between the drop and the take, so the direct call is the only thing that can
    // collect the pickup.
    game::Prop* prop = Drop(facade_, game::ResoucePool::Bullets, {30, 0, 30}, k.kind);
    prop->Take(p.info);
    EXPECT_EQ(w->maxButtle, before + k.raise);
    // The text shows the nominal amount, not the raise.
    EXPECT_EQ(facade_->texts.back(), std::string(AnimatorStates::Name(k.kind)) + "+3");
    EXPECT_FALSE(prop->gameObject()->activeSelf()) << "a dropped pickup goes back to the pool";
  }
  // The owned pistol's new reserve is saved at once.
  EXPECT_NE(facade_->userData.Weapones.find("格洛克手枪,20"), std::string::npos) << facade_->userData.Weapones;
}

TEST_F(CombatTest, AmmunitionForAGunNotCarriedIsLostButStillShown) {
  Role p = Player({WT::格洛克手枪});
  const int before = p.info->weapons[0]->maxButtle;
  game::Prop* prop = Drop(facade_, game::ResoucePool::Bullets, {3, 0, 3}, PT::RPG火箭弹);
  prop->Take(p.info);
  EXPECT_EQ(p.info->weapons[0]->maxButtle, before);
  EXPECT_EQ(facade_->texts.back(), "RPG火箭弹+3");
}

TEST_F(CombatTest, HealthAndCashPickups) {
  Role p = Player({WT::格洛克手枪});
  // At full health: nothing changes, but the text shows and the pack is gone.
  game::Prop* pack = Drop(facade_, game::ResoucePool::Healthpack, {3, 0, 3}, PT::加血包);
  pack->Take(p.info);
  EXPECT_FLOAT_EQ(p.info->hp, p.info->maxHp);
  EXPECT_EQ(facade_->texts.back(), "生命+3");
  EXPECT_FALSE(pack->gameObject()->activeSelf());
  // A gap of 2 is smaller than the pack's nominal 3, so the cap at maxHp is what decides the
  // result.
  p.info->hp = p.info->maxHp - 2.0f;
  pack = Drop(facade_, game::ResoucePool::Healthpack, {3, 0, 3}, PT::加血包);
  pack->Take(p.info);
  EXPECT_FLOAT_EQ(p.info->hp, p.info->maxHp) << "capped at the maximum";
  // Cash of num 3: 3 or 4 (4.5 rounds to the even 4), into the saved money.
  std::set<int> seen;
  // The amount varies from one pickup to the next. Forty takes give both values ample chance to
  // appear, since the set must hold 3 and 4 and nothing else.
  for (int i = 0; i < 40; ++i) {
    const int before = facade_->userData.Moneys;
    game::Prop* cash = Drop(facade_, game::ResoucePool::Money, {3, 0, 3}, PT::钱);
    cash->Take(p.info);
    EXPECT_EQ(facade_->userData.Moneys - before, cash->money);
    EXPECT_EQ(facade_->texts.back(), "现金+" + std::to_string(cash->money));
    seen.insert(cash->money);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4}));
}

TEST_F(CombatTest, AComputerRoleWalkingThroughAPickupLeavesIt) {
  // The player starts twenty units away, so at first only the civilian overlaps the pack at the
  // origin.
  Role p = Player({WT::格洛克手枪}, {-20, 0, 0});
  Role c = Civilian({0.0f, 0.0f, 0.0f});
  c.info->hp = 10.0f;
  game::Prop* pack = Drop(facade_, game::ResoucePool::Healthpack, {0, 0, 0}, PT::加血包);
  // These frames let the trigger report the civilian; the direct Take that follows tries the same
  // refusal without physics. At 10 health, any healing would show.
  Seconds(0.3f);
  pack->Take(c.info);
  EXPECT_TRUE(pack->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(c.info->hp, 10.0f);
  EXPECT_TRUE(facade_->texts.empty());
  // The player walking in takes it through the trigger.
  p.info->Rgbody->SetPosition({0.3f, 0.0f, 0.0f});
  Seconds(0.3f);
  EXPECT_FALSE(pack->gameObject()->activeSelf());
  // Exactly one text: the civilian's refused attempts wrote none, and the player's entry counted
  // once.
  EXPECT_EQ(facade_->texts.size(), 1u);
}

TEST_F(CombatTest, APlacedPickupComesBackAndADroppedOneExpires) {
  Role p = Player({WT::格洛克手枪}, {-20, 0, 0});
  game::Prop* placed = Drop(facade_, game::ResoucePool::Money, {5, 0, 5}, PT::钱);
  // Drop yields a pickup that vanishes for good. These two flags turn it into a placed one: a take
  // then hides only propObject and leaves the pickup's own object active while it waits to return.
  placed->deleteStart = false;
  placed->IsRefresh = true;
  placed->refreshTime = 1.0f;  // fifty physics steps: fifty frames
  placed->Take(p.info);
  EXPECT_TRUE(placed->gameObject()->activeSelf());
  EXPECT_FALSE(placed->propObject->activeSelf());
  EXPECT_FALSE(placed->available());
  placed->Take(p.info);
  const int cash = facade_->userData.Moneys;
  // 48 frames stop just short of the fifty-step wait and three more pass it, which leaves a small
  // margin on both sides of the exact step.
  Frames(48);
  EXPECT_FALSE(placed->available());
  Frames(3);
  EXPECT_TRUE(placed->available());
  EXPECT_TRUE(placed->propObject->activeSelf());
  EXPECT_EQ(facade_->userData.Moneys, cash) << "taken once while it was away";

  game::Prop* dropped = Drop(facade_, game::ResoucePool::Bullets, {8, 0, 8}, PT::AK47子弹);
  // The same one-second window as above: still present after 48 frames, gone after 51.
  dropped->EixtTime = 1.0f;
  Frames(48);
  EXPECT_TRUE(dropped->gameObject()->activeSelf());
  Frames(3);
  EXPECT_FALSE(dropped->gameObject()->activeSelf());
  // Expiry must also take the pickup off the facade's register; hiding the object alone is not
  // enough.
  EXPECT_FALSE(facade_->IsRegistered(dropped));
}

}  // namespace
}  // namespace combattest
