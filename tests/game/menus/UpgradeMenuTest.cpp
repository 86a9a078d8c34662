#include <climits>
#include <cstdint>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "game/ui/UpgradeMenu.h"
#include "game/menus/MenusFixture.h"

namespace {

using game::UpgradeMenu;
using game::UserData;

// value x (1 + 0.2 x level), rounded halves to even, and never past the largest int.
TEST(UpgradeGrowth, TableOfValuesAndLevels) {
  struct Case {
    int value, level, grown;
  };
  const Case cases[] = {
      {100, 1, 120}, {120, 2, 168}, {168, 3, 269},  // three points into maximum health
      {2, 1, 2},     {2, 2, 3},     {3, 3, 5},      // regeneration from its default 2
      {100, 0, 100}, {0, 5, 0},
      {1000000, 2, 1400000},
      {1600000000, 2, INT_MAX},                     // 2.24e9 is past 2^31
      {2000000000, 1, INT_MAX}, {INT_MAX, 1, INT_MAX}, {INT_MAX, 40, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpgradeMenu::Grow(c.value, c.level), c.grown) << c.value << " at level " << c.level;
  }
}

// Points into maximum health compound: past some 17 points the value no longer fits 32 bits; it
// stays at the largest int (an unsaturated cast wrapped it negative) and keeps growing nowhere.
TEST(UpgradeGrowth, CompoundingSaturates) {
  UserData d;
  d.Sp = 40;
  int64_t exact = 100;
  int saturatedAt = -1;
  for (int point = 1; point <= 40; ++point) {
    const int before = d.MaxHP;
    ASSERT_TRUE(UpgradeMenu::AddSp(d, nullptr, 0));
    EXPECT_GE(d.MaxHP, before) << "point " << point;
    EXPECT_GT(d.MaxHP, 0) << "point " << point;
    exact = static_cast<int64_t>(static_cast<double>(exact) * (1.0 + 0.2 * point) + 0.5);
    if (exact > INT_MAX && saturatedAt < 0) saturatedAt = point;
    if (exact > INT_MAX) {
      EXPECT_EQ(d.MaxHP, INT_MAX) << "point " << point;
    }
  }
  EXPECT_GE(saturatedAt, 15);
  EXPECT_LE(saturatedAt, 18);
  EXPECT_EQ(d.MaxHp_Sp, 40);
  // The saturated save reads back as it was written.
  UserData back;
  ASSERT_TRUE(back.SetData(d.GetData()));
  EXPECT_EQ(back.MaxHP, INT_MAX);
}

// Each index spends one point on its own attribute; the first three also grow a value.
TEST(UpgradePoints, EveryIndex) {
  struct Case {
    int index;
    int UserData::*level;
    int UserData::*value;  // null: level only
    int grownFromDefault;
  };
  const Case cases[] = {
      {0, &UserData::MaxHp_Sp, &UserData::MaxHP, 120},
      {1, &UserData::SuperHp, &UserData::hpRegain, 2},
      {2, &UserData::power_Sp, &UserData::power, 120},
      {3, &UserData::damage_Sp, nullptr, 0},
      {4, &UserData::nearAttackSpeed_Sp, nullptr, 0},
      {5, &UserData::farAttackSpeed_Sp, nullptr, 0},
      {6, &UserData::carMaxSpeed_Sp, nullptr, 0},
      {7, &UserData::carAddSpeed_Sp, nullptr, 0},
  };
  for (const Case& c : cases) {
    UserData d;
    d.NewGame();
    d.Sp = 2;
    const UserData before = d;
    ASSERT_TRUE(UpgradeMenu::AddSp(d, nullptr, c.index));
    EXPECT_EQ(d.Sp, 1) << c.index;
    EXPECT_EQ(d.*c.level, 1) << c.index;
    if (c.value) {
      EXPECT_EQ(d.*c.value, c.grownFromDefault) << c.index;
    }
    // Nothing else moved.
    for (int other = 0; other < 8; ++other)
      if (other != c.index) {
        EXPECT_EQ(*UpgradeMenu::Level(d, other), 0) << c.index << " moved " << other;
      }
    if (c.index != 0) {
      EXPECT_EQ(d.MaxHP, before.MaxHP);
    }
    if (c.index != 1) {
      EXPECT_EQ(d.hpRegain, before.hpRegain);
    }
    if (c.index != 2) {
      EXPECT_EQ(d.power, before.power);
    }
  }
}

TEST(UpgradePoints, NoPointsChangeNothingAndAStrayIndexStillCosts) {
  UserData d;
  d.NewGame();
  const std::string before = d.GetData();
  EXPECT_FALSE(UpgradeMenu::AddSp(d, nullptr, 0));
  EXPECT_EQ(d.GetData(), before);
  d.Sp = 1;
  EXPECT_TRUE(UpgradeMenu::AddSp(d, nullptr, 8));
  EXPECT_EQ(d.Sp, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(*UpgradeMenu::Level(d, i), 0);
  d.Sp = 1;
  EXPECT_TRUE(UpgradeMenu::AddSp(d, nullptr, -1));
  EXPECT_EQ(d.Sp, 0);
  EXPECT_EQ(d.MaxHP, 100);
}

using menustest::MenusTest;

// The page through the menus: the hero takes the new maximum, the sliders follow and the save
// holds it.
TEST_F(MenusTest, UpgradePageSpendsPointsOnTheHero) {
  BuildMenus();
  game::UserData& d = facade_->userData;
  d.Sp = 3;
  d.Experience = 350;
  ui_->UpRole();
  EXPECT_EQ(ui_->OpenPanel(), "upgrade");
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_EQ(ui_->experience->text, "350/655");
  EXPECT_EQ(ui_->upgradeExperience->text, "350/655");
  EXPECT_FLOAT_EQ(ui_->expSd->value(), 0.53f);
  EXPECT_EQ(ui_->sp->text, "3");
  for (int expected : {120, 168, 269}) {
    ui_->AddSp(0);
    EXPECT_EQ(d.MaxHP, expected);
    EXPECT_FLOAT_EQ(hero_->maxHp, static_cast<float>(expected));
  }
  EXPECT_EQ(ui_->sp->text, "0");
  EXPECT_FLOAT_EQ(ui_->maxHpsd->value(), 3.0f);
  ui_->AddSp(0);  // no points left
  EXPECT_EQ(d.MaxHP, 269);
  UserData stored;
  ASSERT_TRUE(stored.SetData(engine::Prefs::GetString(UserData::kKey)));
  EXPECT_EQ(stored.MaxHP, 269);
  EXPECT_EQ(stored.MaxHp_Sp, 3);
}

}  // namespace
