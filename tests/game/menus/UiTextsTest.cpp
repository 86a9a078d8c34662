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

namespace {

// Texts the game composes, shown in English: a row of their own, or a row with holes whose filling
// is shown through the table in turn (a mission title inside a message, a number as it is).
TEST_F(UiTextsTest, ComposedTextsFitTheirRowsWithHoles) {
  UiTexts::Add("测试任务", "Test mission");
  struct Case {
    std::string shown, english;
  };
  const Case cases[] = {
      {"生命+25", "Health +25"},
      {"现金+1000", "Cash +1000"},
      {"现金+37", "Cash +37"},
      {"恭喜升到+2级", "Level up! Level 2"},
      {"已接受任务测试任务", "Mission accepted: Test mission"},
      {"取消了任务测试任务", "Mission cancelled: Test mission"},
      {"测试任务----任务超时，失败", "Test mission ---- out of time, mission failed"},
      {"测试任务任务完成，现金增加+300", "Test mission complete, cash +300"},
      {"你获得了2个证据", "You have 2 of the evidence"},
      {"还差3个目标", "3 more to go"},
      {"还差1辆车辆", "1 more cars to bring"},
      {"AK47子弹+3", "AK-47 ammo +3"},
      {"加特林机枪", "Gatling gun"},
      // An unknown title inside a known message stays as it is; the message around it does not.
      {"已接受任务没有的任务", "Mission accepted: 没有的任务"},
      // A hole takes one character at least; nothing fits, so nothing changes.
      {"生命+", "生命+"},
      {"完全不认识的话", "完全不认识的话"},
      {"350/655", "350/655"},
      {"", ""},
  };
  UiTexts::SetLanguage(UiTexts::kEnglish);
  for (const Case& c : cases) {
    EXPECT_EQ(UiTexts::Show(c.shown), c.english) << c.shown;
    EXPECT_EQ(UiTexts::ShowIn(UiTexts::kChinese, c.shown), c.shown) << "Chinese shows the game's own text";
  }
}

// The Chinese table walked whole: every row has an English text with no Chinese left in it, holes
// kept (a message that lost its number would show a wrong amount).
TEST_F(UiTextsTest, EveryChineseTextHasItsEnglish) {
  const std::vector<std::string> all = UiTexts::ChineseTexts();
  ASSERT_GT(all.size(), 100u);
  for (const std::string& zh : all) {
    const std::string& en = UiTexts::In(UiTexts::kEnglish, zh);
    if (UiTexts::HasChinese(zh)) {
      EXPECT_NE(en, zh) << zh;
    }
    EXPECT_FALSE(UiTexts::HasChinese(en)) << zh << " -> " << en;
    for (const char* hole : {"{0}", "{1}"})
      EXPECT_EQ(zh.find(hole) == std::string::npos, en.find(hole) == std::string::npos) << zh << " -> " << en;
  }
}

}  // namespace
