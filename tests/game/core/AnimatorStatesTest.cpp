/*
 * Pins the vocabulary shared by the rest of the game: enum names and values, animator parameter
 * texts, layer numbers, and the bit masks built from those layers that decide who fights whom.
 * Names are read by casting consecutive integers to the enum, so member order and count matter as
 * much as spelling. Expected masks are written as lists of layer numbers and compared with what
 * the game computes for real role components in a scene, or for no role at all. The closing tests
 * cover who can be attacked and the clearing of input state.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/core/State.h"

using game::AnimatorStates;
using RT = game::AnimatorStates::RoleType;

namespace {

// Sets one bit per listed layer, so Mask({6, 8}) is 64 + 256 = 320. Order and repeats make no
// difference. Layers must lie in 0 to 31, as a larger shift is undefined for a 32-bit value.
uint32_t Mask(std::initializer_list<int> layers) {
  uint32_t m = 0;
  for (int l : layers) m |= 1u << l;
  return m;
}

// Collects the names of values 0 to count - 1. This relies on the enum being numbered from zero
// without gaps; swapping two members shows up as two swapped texts.
template <class E>
std::vector<std::string> AllNames(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(AnimatorStates::Name(static_cast<E>(i)));
  return out;
}

// The member names double as display texts and save keys, so each must come back exactly.
TEST(Vocabulary, EveryMemberKeepsItsExactName) {
  using V = std::vector<std::string>;
  // Vector equality compares lengths too, so a count constant that no longer matches the list
  // fails just as a changed text does.
  EXPECT_EQ(AllNames<AnimatorStates::WeaponType>(AnimatorStates::kWeaponTypeCount),
            (V{"格洛克手枪", "马格南手枪", "沙漠之鹰", "UZI微冲", "爆能手枪", "AK47", "M4A1步枪", "霰弹猎枪",
               "短射猎枪", "SPAS战斗霰弹枪", "PKM", "榴弹发射器", "镭射枪", "磁轨炮", "RPG火箭发射器", "闪光枪",
               "加特林机枪", "接力棒", "球棒", "小刀", "撬棍", "高尔夫球棒", "刀", "斧", "脚", "飞机火箭弹",
               "飞机机枪", "拳头"}));
  EXPECT_EQ(AllNames<AnimatorStates::MoreDamageType>(AnimatorStates::kMoreDamageTypeCount),
            (V{"单一模式", "散弹枪模式", "炮弹爆破模式", "激光射线模式", "穿透模式"}));
  EXPECT_EQ(AllNames<AnimatorStates::SkillList>(AnimatorStates::kSkillListCount),
            (V{"Jump", "Sprint", "Ability", "UpCar", "DownCar", "fly", "upFly", "DownFly", "Attack", "Gas", "Brake",
               "plane", "planeUp", "planeDown", "planeFire", "planeFire2", "flying"}));
  EXPECT_EQ(AllNames<AnimatorStates::DownCarState>(AnimatorStates::kDownCarStateCount),
            (V{"Normal", "FoceOut", "DeadInCar", "JumpOut"}));
  EXPECT_EQ(AllNames<AnimatorStates::RoleType>(AnimatorStates::kRoleTypeCount),
            (V{"主角", "红色_乡下人", "蓝色_警察", "黄色_歹徒", "绿色_军人", "灰色_平民", "紫色_匪徒", "黑色_黑手党"}));
  EXPECT_EQ(AllNames<AnimatorStates::CarDeadIndex>(AnimatorStates::kCarDeadIndexCount),
            (V{"DestroyedCar1", "DestroyedCar30", "DestroyedCar40", "DestroyedCar60", "DestroyedFerrari",
               "DestroyedHelicopter", "DestroyedHummer", "DestroyedJeep", "DestroyedLimusine", "DestroyedMotocrosser",
               "DestroyedPolice", "DestroyedPoliceJeep", "DestroyedRateSpace", "DestroyedShadowFighter",
               "DestroyedTank", "DestroyedTaxi", "DestroyedUniversal", "DestroyedVan"}));
  EXPECT_EQ(AllNames<AnimatorStates::CarIndex>(AnimatorStates::kCarIndexCount),
            (V{"Ferrari", "Hummer", "Jeep", "PoliceCar", "PoliceJeep", "StandAsideCar", "StandAsideCar1",
               "StandAsideCar30", "StandAsideCar32", "Taxi", "Universal", "Van", "Limusine", "plane", "moto"}));
  EXPECT_EQ(AllNames<AnimatorStates::PropType>(AnimatorStates::kPropTypeCount),
            (V{"钱", "加血包", "格洛克子弹", "马格南子弹", "沙漠之鹰子弹", "UZI微冲子弹", "爆能子弹", "AK47子弹",
               "M4A1子弹", "霰弹", "短射子弹", "SPAS子弹", "PKM子弹", "榴弹", "镭射子弹", "磁轨炮子弹", "RPG火箭弹",
               "闪光枪子弹", "加特林子弹"}));
  EXPECT_EQ(AllNames<AnimatorStates::TaskType>(AnimatorStates::kTaskTypeCount),
            (V{"目标点移动", "杀敌数量", "犯罪星级", "驾车到指定点", "限时击杀掉道具"}));
  EXPECT_EQ(AllNames<AnimatorStates::TaskProp>(AnimatorStates::kTaskPropCount), (V{"证据", "手机"}));

  // The identifiers carry the values the saves and the catalogue rely on.
  EXPECT_EQ(static_cast<int>(AnimatorStates::WeaponType::脚), 24);
  // 18 is two above the matching gun, 加特林机枪 at 16. The pickup tests subtract that same two to get
  // from ammunition to weapon.
  EXPECT_EQ(static_cast<int>(AnimatorStates::PropType::加特林子弹), 18);
  EXPECT_EQ(static_cast<int>(RT::黑色_黑手党), 7);
  EXPECT_EQ(static_cast<int>(AnimatorStates::CarDeadIndex::DestroyedVan), 17);

  // 28 is one past the last weapon, 拳头 at 27, and -1 is one before the first role. Both ends must
  // give an empty text, not a read outside the names.
  EXPECT_EQ(AnimatorStates::Name(static_cast<AnimatorStates::WeaponType>(28)), "");
  EXPECT_EQ(AnimatorStates::Name(static_cast<AnimatorStates::RoleType>(-1)), "");
}

TEST(Vocabulary, WeaponNamesParseBackToTheirType) {
  for (int i = 0; i < AnimatorStates::kWeaponTypeCount; ++i) {
    auto t = static_cast<AnimatorStates::WeaponType>(i);
    // Starts as value 0, so from the second pass on, a parse that reported success without writing
    // its result would fail the comparison.
    AnimatorStates::WeaponType back{};
    ASSERT_TRUE(AnimatorStates::TryParse(AnimatorStates::Name(t), back)) << i;
    EXPECT_EQ(back, t);
  }
  // Starts from a value other than zero, so a failed parse that reset its output to the first
  // member would be noticed. Callers can therefore preset a fallback before parsing.
  AnimatorStates::WeaponType untouched = AnimatorStates::WeaponType::斧;
  EXPECT_FALSE(AnimatorStates::TryParse("Glock", untouched));
  EXPECT_FALSE(AnimatorStates::TryParse("", untouched));
  EXPECT_EQ(untouched, AnimatorStates::WeaponType::斧);
}

TEST(Vocabulary, AnimatorNamesAndConstants) {
  // The melee combo parameter is the one whose field name and text differ.
  EXPECT_EQ(AnimatorStates::near_Index, "nearAttack");
  // Each constant is paired with the literal text it must hold. The comparison is case-sensitive,
  // which matters for names as close as NotBullet and notBulletAndNull.
  const std::vector<std::pair<std::string, std::string>> same = {
      {AnimatorStates::Grounded, "Grounded"}, {AnimatorStates::Aimed, "Aimed"},
      {AnimatorStates::OnGround, "OnGround"}, {AnimatorStates::Strafe, "Strafe"},
      {AnimatorStates::StrafeDir, "StrafeDir"}, {AnimatorStates::Jump, "Jump"},
      {AnimatorStates::Forward, "Forward"}, {AnimatorStates::Turn, "Turn"},
      {AnimatorStates::DoAbility, "DoAbility"}, {AnimatorStates::CarType, "CarType"},
      {AnimatorStates::GetIn, "GetIn"}, {AnimatorStates::GetOut, "GetOut"},
      {AnimatorStates::JumpOut, "JumpOut"}, {AnimatorStates::ForceGet, "ForceGet"},
      {AnimatorStates::DeadInCar, "DeadInCar"}, {AnimatorStates::Die, "Die"},
      {AnimatorStates::Flying, "Flying"}, {AnimatorStates::AttackType, "AttackType"},
      {AnimatorStates::ShootSpeed, "ShootSpeed"}, {AnimatorStates::NotBullet, "NotBullet"},
      {AnimatorStates::notBulletAndNull, "notBulletAndNull"}};
  for (auto& [field, text] : same) EXPECT_EQ(field, text);
  // The step per skill point: two points give a factor of 1 + 2 * 0.2 = 1.4, the raise the weapon
  // tests expect for the player's blows.
  EXPECT_FLOAT_EQ(AnimatorStates::addSp, 0.2f);
  EXPECT_EQ(AnimatorStates::enemyExp, 100);
  EXPECT_EQ(AnimatorStates::carExp, 200);
}

TEST(Vocabulary, EachGroupStandsOnItsOwnLayer) {
  EXPECT_EQ(AnimatorStates::GroupLayer(RT::主角), 6);
  // Groups 1 to 7 sit at 8 + k, from red on 9 to black on 15; layer 8 itself is the npc layer. A
  // value outside the groups gives -1, which must be checked before it is used as a shift count.
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(AnimatorStates::GroupLayer(static_cast<RT>(k)), 8 + k);
  EXPECT_EQ(AnimatorStates::GroupLayer(static_cast<RT>(8)), -1);
}

// One row of expected masks. The player and the seven groups leave their own layer out of both
// masks, so none of them targets its own side. Every hits mask includes layers 0, 1 and 7 (scenery
// and cars), while water, layer 4, appears only for blue, yellow and black. The player's row has
// npc layer 8 among the enemies but not among the hits.
struct MaskCase {
  const char* who;
  int roleType;  // -1: no role
  uint32_t enemies;
  uint32_t hits;
};

// Layers: default 0, transparentFX 1, water 4, player 6, car 7, npc 8, red 9 ... black 15.
const MaskCase kMasks[] = {
    {"no role", -1, Mask({8}), Mask({0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
    {"player", 0, Mask({8, 9, 10, 11, 12, 13, 14, 15}), Mask({0, 1, 7, 9, 10, 11, 12, 13, 14, 15})},
    {"red", 1, Mask({6, 10, 11, 12, 13, 14, 15}), Mask({0, 1, 6, 7, 10, 11, 12, 13, 14, 15})},
    {"blue", 2, Mask({6, 9, 11, 12, 13, 14, 15}), Mask({0, 1, 4, 6, 7, 9, 11, 12, 13, 14, 15})},
    {"yellow", 3, Mask({6, 9, 10, 12, 13, 14, 15}), Mask({0, 1, 4, 6, 7, 9, 10, 12, 13, 14, 15})},
    {"green", 4, Mask({6, 9, 10, 11, 13, 14, 15}), Mask({0, 1, 6, 7, 9, 10, 11, 13, 14, 15})},
    {"gray", 5, Mask({6, 9, 10, 11, 12, 14, 15}), Mask({0, 1, 6, 7, 9, 10, 11, 12, 14, 15})},
    {"purple", 6, Mask({6, 9, 10, 11, 12, 13, 15}), Mask({0, 1, 6, 7, 9, 10, 11, 12, 13, 15})},
    {"black", 7, Mask({6, 9, 10, 11, 12, 13, 14}), Mask({0, 1, 4, 6, 7, 9, 10, 11, 12, 13, 14})},
    {"unknown group", 42, Mask({8}), Mask({0, 1, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
};

// Supplies the engine and scene needed to create PlayerInfo components; tests that only read
// constants use plain TEST.
class Masks : public gametest::GameTest {};

TEST_F(Masks, WhoFightsWhomAndWhatTheirAttacksHit) {
  for (const MaskCase& c : kMasks) {
    SCOPED_TRACE(c.who);
    game::PlayerInfo* role = nullptr;
    // A negative type leaves the pointer null, so the "no role" row goes through the same checks
    // as a real role. The row with type 42 must give the same masks as that one.
    if (c.roleType >= 0) {
      role = E().scene().CreateObject(c.who)->AddComponent<game::PlayerInfo>();
      role->roleType = static_cast<RT>(c.roleType);
    }
    EXPECT_EQ(AnimatorStates::GetEnemy_layer(role), c.enemies);
    EXPECT_EQ(AnimatorStates::GetObjLayer(role), c.hits);
    if (role) {
      // The overload taking a bare role type must agree with the one taking a role. Without a role
      // there is no type to pass, hence the guard.
      EXPECT_EQ(AnimatorStates::GetEnemy_layer(role->roleType), c.enemies);
    }
  }
}

TEST_F(Masks, TheCasesThatDecideFights) {
  auto* red = E().scene().CreateObject("red")->AddComponent<game::PlayerInfo>();
  red->roleType = RT::红色_乡下人;
  auto* blue = E().scene().CreateObject("blue")->AddComponent<game::PlayerInfo>();
  blue->roleType = RT::蓝色_警察;
  // roleType is left as created, so the player checks below also depend on a new PlayerInfo
  // starting out as 主角.
  auto* player = E().scene().CreateObject("player")->AddComponent<game::PlayerInfo>();
  // Masks are probed one layer at a time: the player's layer is 6, so red's enemy mask must
  // contain 1 << 6 = 64.
  const uint32_t bit = 1;
  EXPECT_TRUE(AnimatorStates::GetEnemy_layer(red) & (bit << AnimatorStates::player_layer));
  EXPECT_TRUE(AnimatorStates::GetEnemy_layer(red) & (bit << AnimatorStates::blue));
  EXPECT_FALSE(AnimatorStates::GetEnemy_layer(red) & (bit << AnimatorStates::red));
  EXPECT_TRUE(AnimatorStates::GetEnemy_layer(player) & (bit << AnimatorStates::npc_layer));
  EXPECT_FALSE(AnimatorStates::GetEnemy_layer(player) & (bit << AnimatorStates::player_layer));
  // The player's own shots never hit the player.
  EXPECT_FALSE(AnimatorStates::GetObjLayer(player) & (bit << AnimatorStates::player_layer));
  // Without a role the mask falls back to a wide one that includes the npc layer, which the
  // player's own mask leaves out.
  EXPECT_TRUE(AnimatorStates::GetObjLayer(static_cast<const game::PlayerInfo*>(nullptr)) &
              (bit << AnimatorStates::npc_layer));
  EXPECT_TRUE(AnimatorStates::GetObjLayer(blue) & (bit << AnimatorStates::water_layer));
  EXPECT_FALSE(AnimatorStates::GetObjLayer(red) & (bit << AnimatorStates::water_layer));
}

TEST(Vocabulary, FixedMasks) {
  // Leaves out layer 6, so a query with this mask cannot return the player; water and cars do
  // count.
  EXPECT_EQ(AnimatorStates::GetCrosshair(), Mask({0, 1, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // The reverse choice: the player's layer is in, while water (4) and cars (7) are out.
  EXPECT_EQ(AnimatorStates::GetAround(), Mask({0, 1, 6, 8, 9, 10, 11, 12, 13, 14, 15}));
  // The result is a mask, not a layer number: layer 0 gives the value 1.
  EXPECT_EQ(AnimatorStates::Getdefault_layer(), Mask({0}));
}

TEST_F(Masks, OnlyALivingRoleCanBeAttacked) {
  // Null is a valid argument and means "cannot be attacked", so the result of a failed role lookup
  // can be passed straight in.
  EXPECT_FALSE(AnimatorStates::CanAttack(nullptr));
  auto* role = E().scene().CreateObject("role")->AddComponent<game::PlayerInfo>();
  EXPECT_TRUE(AnimatorStates::CanAttack(role));
  // Health is not touched here: the DeaDying flag alone is enough to rule the role out as a
  // target.
  role->DeaDying = true;
  EXPECT_FALSE(AnimatorStates::CanAttack(role));
}

TEST(Vocabulary, ResetStateClearsEveryInput) {
  game::State s;
  // Every field gets a non-zero value first, component by component, so one that ResetState
  // skipped would keep its old value and fail below.
  s.move = {1, 2, 3};
  s.lookPos = {4, 5, 6};
  s.mouseLook = {7, 8};
  s.inputValue = {0.5f, -0.5f};
  s.crouch = s.jump = s.sprint = true;
  s.ResetState();
  EXPECT_EQ(s.move, glm::vec3(0.0f));
  EXPECT_EQ(s.lookPos, glm::vec3(0.0f));
  EXPECT_EQ(s.mouseLook, glm::vec2(0.0f));
  EXPECT_EQ(s.inputValue, glm::vec2(0.0f));
  EXPECT_FALSE(s.crouch);
  EXPECT_FALSE(s.jump);
  EXPECT_FALSE(s.sprint);
}

}  // namespace
