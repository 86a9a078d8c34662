#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/missions/MissionBook.h"
#include "content/missions/MissionTexts.h"
#include "game/core/AnimatorStates.h"
#include "game/core/UiTexts.h"
#include "game/core/WeaponCatalogue.h"

namespace {

using game::AnimatorStates;
using game::UiTexts;

// What the player reads of the mission book, the catalogue and the pickups: every one of those
// Chinese texts is a row of the table, with an English text that has no Chinese left in it. A
// line added to the book without its English fails here, not on an English screen.
TEST(LanguageTableTest, EveryNameTitleAndLineTheGameShowsHasItsEnglish) {
  content::MissionTexts::Register();
  std::vector<std::string> shown;
  for (const content::MissionBook::Giver& g : content::MissionBook::Givers(content::city::CityLayout::Generate(1))) {
    shown.push_back(g.npcName);
    for (const content::MissionBook::Mission& m : g.chain) {
      shown.push_back(m.title);
      for (size_t start = 0; start <= m.lines.size();) {
        const size_t end = std::min(m.lines.find('^', start), m.lines.size());
        shown.push_back(m.lines.substr(start, end - start));
        start = end + 1;
      }
    }
  }
  ASSERT_GT(shown.size(), 100u);
  AnimatorStates::weaponSearch.clear();
  game::WeaponCatalogue::Fill();
  for (const auto& [type, row] : AnimatorStates::weaponSearch) shown.push_back(row.weaponName);
  for (int p = 2; p < AnimatorStates::kPropTypeCount; ++p)
    shown.emplace_back(AnimatorStates::Name(static_cast<AnimatorStates::PropType>(p)));
  for (int p = 0; p < AnimatorStates::kTaskPropCount; ++p)
    shown.emplace_back(AnimatorStates::Name(static_cast<AnimatorStates::TaskProp>(p)));

  const std::vector<std::string> table = UiTexts::ChineseTexts();
  for (const std::string& zh : shown) {
    if (!UiTexts::HasChinese(zh)) continue;  // "PKM", "AK47": shown as they are
    EXPECT_NE(std::find(table.begin(), table.end(), zh), table.end()) << zh << " is not in the Chinese table";
    const std::string& en = UiTexts::In(UiTexts::kEnglish, zh);
    EXPECT_FALSE(UiTexts::HasChinese(en)) << zh << " has no English text";
  }
}

}  // namespace
