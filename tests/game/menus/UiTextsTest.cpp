#include <gtest/gtest.h>

#include "game/core/AnimatorStates.h"
#include "game/core/WeaponCatalogue.h"
#include "game/core/UiTexts.h"

namespace {

using game::UiTexts;

class UiTextsTest : public ::testing::Test {
 protected:
  void TearDown() override { UiTexts::Reset(); }
};

// Chinese shows the game's own texts; English has a text for each of them, the weapon names of
// the whole catalogue included, so no English screen shows a stray Chinese name.
TEST_F(UiTextsTest, EveryWeaponAndMessageHasAnEnglishText) {
  game::AnimatorStates::weaponSearch.clear();
  game::WeaponCatalogue::Fill();
  ASSERT_FALSE(game::AnimatorStates::weaponSearch.empty());
  std::vector<std::string> keys = {"钱不够", "已购买，无须重复购买", "现金+1000", "扣除现金-200", "继续游戏", "退出游戏"};
  for (const auto& [type, row] : game::AnimatorStates::weaponSearch) keys.push_back(row.weaponName);
  for (const std::string& k : keys) {
    EXPECT_EQ(UiTexts::In(UiTexts::kChinese, k), k);
    const std::string& english = UiTexts::In(UiTexts::kEnglish, k);
    bool ascii = true;
    for (unsigned char c : english) ascii = ascii && c < 0x80;
    EXPECT_TRUE(ascii) << k << " has no English text";
  }
}

TEST_F(UiTextsTest, LanguageSwitchAndUnknownKeys) {
  const int v = UiTexts::Version();
  UiTexts::SetLanguage("Deutsch");
  EXPECT_EQ(UiTexts::Language(), UiTexts::kChinese);
  EXPECT_EQ(UiTexts::Version(), v);
  UiTexts::SetLanguage(UiTexts::kEnglish);
  EXPECT_EQ(UiTexts::Version(), v + 1);
  EXPECT_EQ(UiTexts::Get("钱不够"), "Not enough money");
  EXPECT_EQ(UiTexts::Get("没有的文字"), "没有的文字");
  EXPECT_EQ(UiTexts::Quality(0), "Low");
  EXPECT_EQ(UiTexts::Quality(9), "High");
  UiTexts::SetLanguage(UiTexts::kChinese);
  EXPECT_EQ(UiTexts::Quality(1), "中");
}

}  // namespace
