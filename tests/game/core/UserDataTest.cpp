/*
 * Checks how the player's progress travels between a UserData object and one stored text of 26
 * fields separated by ~, in which ^ separates the items of a list. SetUserData loads that text or
 * starts a new game, SetData parses a text and GetData builds one, while SaveTask, OverTask and
 * SaveWeapon change the object and store it again. The tests look both at the object and at the
 * stored fields by position. Others plant damaged texts, or open a store that is already held
 * elsewhere, and check what is kept and what is reported.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "engine/core/SqlitePrefsStore.h"
#include "game/core/UserData.h"

using game::UserData;

namespace {

// Begins with one empty field and opens another at each ~, so n separators give n + 1 fields:
// "a~~b" gives "a", "" and "b". Empty fields at the end count too, which the checks for 26 depend
// on.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '~')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::string Stored() { return engine::Prefs::GetString(UserData::kKey); }

// Everything except the scratch fields, which the stored text does not carry.
void ExpectSameProgress(const UserData& a, const UserData& b) {
  // The JSON values are copies, so erasing from them leaves a and b as they were. A new field is
  // compared here only once ToJson writes it.
  auto ja = a.ToJson(), jb = b.ToJson();
  for (const char* scratch : {"nowWeapones", "exist", "task1", "task2", "task3", "save"}) {
    ja.erase(scratch);
    jb.erase(scratch);
  }
  EXPECT_EQ(ja, jb);
}

class Save : public gametest::GameTest {};

TEST_F(Save, AFirstRunStoresTheNewGameAtOnce) {
  UserData d;
  d.Moneys = 5;  // whatever the object held before, a first run is a new game
  // No save call follows: SetUserData has to write the new game itself, and also has to drop the 5
  // set above.
  d.SetUserData();
  EXPECT_EQ(Stored(), gametest::kNewGameText);
  EXPECT_EQ(Fields(Stored()).size(), 26u);
  ExpectSameProgress(d, UserData());

  UserData back;
  ASSERT_TRUE(back.SetData(Stored()));
  ExpectSameProgress(back, UserData());
  EXPECT_EQ(back.GetData(), gametest::kNewGameText);
}

// Neighbouring numbers differ, so two of them swapped on writing show up in the list below. The
// round trip alone would miss a swap made both on writing and on reading.
TEST_F(Save, EveryFieldTravelsThroughItsOwnPlace) {
  UserData d;
  d.Leave = 7;
  d.Moneys = 123456;
  d.Experience = 654;
  d.power = 110;
  d.HP = 90;
  d.star = 0.15f;
  d.Sp = 3;
  d.MaxHp_Sp = 1;
  d.SuperHp = 2;
  d.power_Sp = 4;
  d.damage_Sp = 5;
  d.nearAttackSpeed_Sp = 6;
  d.farAttackSpeed_Sp = 8;
  d.carMaxSpeed_Sp = 9;
  d.carAddSpeed_Sp = 10;
  d.MaxHP = 140;
  d.hpRegain = 4;
  d.soundValue = -12.5f;
  d.musicValue = -80.0f;
  d.viewDistance = 333.3f;
  d.qualityLevel = 2;
  d.Weapones = "格洛克手枪,17^接力棒,0";
  d.screenSpeed = 2.7f;
  const auto f = Fields(d.GetData());
  ASSERT_EQ(f.size(), 26u);
  // Floats are written in short form: 0.15f as 0.15 and -80.0f as -80. Places 21 to 23 are the
  // mission lists, empty here, 24 holds the weapons and 25 screenSpeed.
  EXPECT_EQ(f, (std::vector<std::string>{"7", "123456", "654", "110", "90", "0.15", "3", "1", "2", "4", "5", "6",
                                         "8", "9", "10", "140", "4", "-12.5", "-80", "333.3", "2", "", "", "",
                                         "格洛克手枪,17^接力棒,0", "2.7"}));
  UserData back;
  ASSERT_TRUE(back.SetData(d.GetData()));
  ExpectSameProgress(back, d);
  // Values picked up along the way (0.05 per kill) read back exactly.
  d.star = 0.0f;
  // Seven additions pile up rounding errors, so the sum need not be the float closest to 0.35. The
  // text must carry enough digits to give the same float again, which is why the comparison is
  // exact.
  for (int i = 0; i < 7; ++i) d.star += 0.05f;
  ASSERT_TRUE(back.SetData(d.GetData()));
  EXPECT_EQ(back.star, d.star);
}

TEST_F(Save, TwoMissionsRoundTripInTheirOrder) {
  UserData d;
  d.SetUserData();
  ASSERT_TRUE(d.SaveTask("送货", "1", "0"));
  ASSERT_TRUE(d.SaveTask("清理街道", "3", "2"));
  // The same place in fields 21, 22 and 23 belongs to one mission: 清理街道 stands second in all
  // three, with 3 in nowLeavel and 2 in nowTaskIndex.
  auto f = Fields(Stored());
  EXPECT_EQ(f[21], "送货^清理街道");
  EXPECT_EQ(f[22], "1^3");
  EXPECT_EQ(f[23], "0^2");

  UserData next;
  next.SetUserData();
  EXPECT_EQ(next.nowTaskTitle, (std::vector<std::string>{"送货", "清理街道"}));
  EXPECT_EQ(next.nowLeavel, (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(next.nowTaskIndex, (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(next.GetTaskLeavel("清理街道"), 3);
  EXPECT_EQ(next.GetTaskIndex("清理街道"), 2);
  EXPECT_EQ(next.GetTaskLeavel("送货"), 1);
  // An unknown title gives 0, which is also a value a mission can be saved with, so the result
  // alone does not tell whether the mission exists.
  EXPECT_EQ(next.GetTaskLeavel("nobody"), 0);
  EXPECT_EQ(next.GetTaskIndex("nobody"), 0);
}

TEST_F(Save, SavingAMissionInProgressReplacesItsStep) {
  UserData d;
  d.SetUserData();
  d.SaveTask("A", "1", "0");
  d.SaveTask("B", "1", "1");
  // A is already listed, so its entries are overwritten where they stand and no third mission is
  // added. Field 22 goes from 1^1 to 4^1.
  d.SaveTask("A", "4", "7");
  EXPECT_TRUE(d.exist);
  EXPECT_EQ(d.nowTaskTitle, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(d.nowLeavel, (std::vector<std::string>{"4", "1"}));
  EXPECT_EQ(d.nowTaskIndex, (std::vector<std::string>{"7", "1"}));
  EXPECT_EQ(Fields(Stored())[22], "4^1");
}

TEST_F(Save, FinishingAMissionAlwaysSaves) {
  UserData d;
  d.SetUserData();
  d.SaveTask("A", "1", "0");
  d.SaveTask("B", "2", "5");
  d.Moneys = 77;  // changed in memory only
  // No mission has this title, so the lists keep both entries, yet the text is written: field 1
  // now has the 77.
  d.OverTask("nobody");
  EXPECT_EQ(d.nowTaskTitle.size(), 2u);
  EXPECT_EQ(Fields(Stored())[1], "77");

  d.OverTask("A");
  EXPECT_EQ(d.nowTaskTitle, std::vector<std::string>{"B"});
  EXPECT_EQ(d.nowLeavel, std::vector<std::string>{"2"});
  EXPECT_EQ(d.nowTaskIndex, std::vector<std::string>{"5"});
  d.OverTask("B");
  auto f = Fields(Stored());
  EXPECT_EQ(f[21], "");
  EXPECT_EQ(f[22], "");
  EXPECT_EQ(f[23], "");
}

TEST_F(Save, FinishingAMissionForgetsEveryCopyOfIt) {
  UserData d;
  // Loaded through SetData because SaveTask would replace the first A instead of adding a second.
  // All three lists must lose the same places: dropping both A entries from 1^2^3 leaves 3 for B.
  ASSERT_TRUE(d.SetData("1~1000~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~A^A^B~1^2^3~0^0^0~~3"));
  d.OverTask("A");
  EXPECT_EQ(d.nowTaskTitle, std::vector<std::string>{"B"});
  EXPECT_EQ(d.nowLeavel, std::vector<std::string>{"3"});
}

TEST_F(Save, TextsThatWouldBreakTheFormatAreRefused) {
  UserData d;
  d.SetUserData();
  d.SaveTask("A", "1", "0");
  // Capture starts after the valid SaveTask, so the five lines counted below are one for each
  // refused call.
  engine::Log::StartCapture();
  EXPECT_FALSE(d.SaveTask("B^C", "1", "0"));
  EXPECT_FALSE(d.SaveTask("B~C", "1", "0"));
  EXPECT_FALSE(d.SaveTask("", "1", "0"));
  EXPECT_FALSE(d.SaveTask("A", "", "0"));
  // A exists, so this would be a replacement. Its level is still 1 afterwards, so the bad third
  // text stops the call before the 2 is taken over.
  EXPECT_FALSE(d.SaveTask("A", "2", "1~"));
  EXPECT_EQ(engine::Log::CapturedLines().size(), 5u);
  engine::Log::StopCapture();
  EXPECT_EQ(d.nowTaskTitle, std::vector<std::string>{"A"});
  EXPECT_EQ(d.GetTaskLeavel("A"), 1);
  UserData back;
  EXPECT_TRUE(back.SetData(Stored()));
}

TEST_F(Save, OwnedWeaponsAreStoredInListOrder) {
  UserData d;
  d.SetUserData();
  // Each weapon becomes name,count, joined by ^ in the order given. An empty list empties field 24
  // but keeps its separators.
  d.SaveWeapon({{"格洛克手枪", 17}, {"接力棒", 0}});
  EXPECT_EQ(d.Weapones, "格洛克手枪,17^接力棒,0");
  EXPECT_EQ(Fields(Stored())[24], "格洛克手枪,17^接力棒,0");
  d.SaveWeapon({});
  EXPECT_EQ(d.Weapones, "");
  EXPECT_EQ(Fields(Stored())[24], "");
  EXPECT_EQ(Fields(Stored()).size(), 26u);
}

// The label becomes part of the test's name, so no two labels may come out the same once their
// other characters are replaced.
struct Damage {
  const char* what;
  std::string text;
};

class DamagedSave : public gametest::GameTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSave, IsKeptAsideReportedOnceAndANewGameStarts) {
  const std::string damaged = GetParam().text;
  engine::Prefs::SetString(UserData::kKey, damaged);
  UserData d;
  d.Moneys = 31337;
  engine::Log::StartCapture();
  d.SetUserData();
  auto lines = engine::Log::CapturedLines();
  engine::Log::StopCapture();

  ExpectSameProgress(d, UserData());
  // The new game overwrites kKey, so this second key is where the damaged text survives,
  // unchanged.
  EXPECT_EQ(engine::Prefs::GetString(UserData::kDamagedKey), damaged);
  EXPECT_EQ(Stored(), gametest::kNewGameText);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
  EXPECT_NE(lines[0].message.find("userData.damaged"), std::string::npos) << lines[0].message;
  // The same words wait for the HUD and show in the dump.
  EXPECT_EQ(d.notice, lines[0].message);
  EXPECT_EQ(d.ToJson()["save"]["notice"], lines[0].message);
}

// After the first two, each text is a good one with a single thing wrong. 99999999999 exceeds a
// 32-bit int, whose maximum is 2147483647, and A^B with the single level 1 leaves the second
// mission without one.
INSTANTIATE_TEST_SUITE_P(
    Save, DamagedSave,
    ::testing::Values(
        Damage{"empty", ""}, Damage{"three fields", "1~2~3"},
        Damage{"25 fields", "1~1000~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~~~~"},
        Damage{"27 fields", "1~1000~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~~~~~3~9"},
        Damage{"money is text", "1~lots~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~~~~~3"},
        Damage{"level is a fraction", "1.5~1000~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~~~~~3"},
        Damage{"comma decimal mark", "1~1000~0~100~100~0,2~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~~~~~3"},
        Damage{"empty number", "1~1000~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~~1~~~~~3"},
        Damage{"level too large", "99999999999~1000~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~~~~~3"},
        Damage{"not finite", "1~1000~0~100~100~nan~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~~~~~3"},
        Damage{"padded number", "1~1000~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~~~~~ 3"},
        Damage{"uneven missions", "1~1000~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~100~1~A^B~1~0^1~~3"}),
    [](const ::testing::TestParamInfo<Damage>& i) {
      // GoogleTest accepts only letters, digits and underscores here, so "25 fields" becomes
      // 25_fields. The cast matters because isalnum is undefined for a negative char.
      std::string n;
      for (char c : std::string(i.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST_F(Save, ADamagedTextChangesNothingWhenParsedDirectly) {
  UserData d;
  d.Moneys = 4242;
  d.SaveTask("A", "1", "0");
  std::string why;
  EXPECT_FALSE(d.SetData("1~2~3", &why));
  EXPECT_NE(why.find("3 fields"), std::string::npos) << why;
  // Fields count from 0, so the x in the 21st place is field 20. The 20 before it are valid: had
  // they been applied while reading, Moneys would now be 1000.
  EXPECT_FALSE(d.SetData("1~1000~0~100~100~0~0~0~0~0~0~0~0~0~0~100~2~0~0~100~x~~~~~3", &why));
  EXPECT_NE(why.find("field 20"), std::string::npos) << why;
  EXPECT_EQ(d.Moneys, 4242);
  EXPECT_EQ(d.nowTaskTitle, std::vector<std::string>{"A"});
}

TEST_F(Save, AGoodStoredTextIsReadAsItIs) {
  engine::Prefs::SetString(UserData::kKey,
                           "3~250~12~100~120~0.4~1~0~0~0~2~0~0~0~0~120~2~-5~-10~150~0~X^Y~2^1~1^0~拳头,0~4.5");
  UserData d;
  d.SetUserData();
  EXPECT_EQ(d.Leave, 3);
  EXPECT_EQ(d.Moneys, 250);
  EXPECT_FLOAT_EQ(d.star, 0.4f);
  EXPECT_EQ(d.damage_Sp, 2);
  EXPECT_EQ(d.MaxHP, 120);
  EXPECT_FLOAT_EQ(d.musicValue, -10.0f);
  EXPECT_EQ(d.qualityLevel, 0);
  EXPECT_EQ(d.Weapones, "拳头,0");
  EXPECT_FLOAT_EQ(d.screenSpeed, 4.5f);
  EXPECT_EQ(d.str1, "X^Y");
  EXPECT_EQ(d.GetTaskLeavel("Y"), 1);
  // A good text leaves no copy under the damaged key.
  EXPECT_FALSE(engine::Prefs::HasKey(UserData::kDamagedKey));
}

}  // namespace

// A second copy of the game on the same save: the progress is loaded, the player hears once that
// it will not be kept, and the saves of the run go nowhere without a word each.
TEST_F(Save, ASaveThatCannotBeKeptIsLoadedAndSaysSoOnce) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the six X in place, so this must be a writable string; afterwards it names a
  // new directory of its own.
  std::string tmpl = (fs::temp_directory_path() / "citybreak-save-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  {
    // Stays open to the end of the block and stands for the other copy of the game, so Prefs comes
    // second to the same file.
    auto first = engine::SqlitePrefsStore::Open(dir / "prefs.db");
    ASSERT_TRUE(first->SetString(UserData::kKey,
                                 "3~250~12~100~120~0.4~1~0~0~0~2~0~0~0~0~120~2~-5~-10~150~0~~~~~4.5"));
    // Capture has to start before OpenFile, because the one expected line is logged there.
    engine::Log::StartCapture();
    engine::Prefs::OpenFile(dir / "prefs.db");
    UserData d;
    d.SetUserData();
    d.Moneys = 9999;
    EXPECT_FALSE(d.SaveUserData());
    EXPECT_FALSE(d.SaveUserData());
    auto lines = engine::Log::CapturedLines();
    engine::Log::StopCapture();

    EXPECT_EQ(d.Moneys, 9999);
    EXPECT_EQ(d.Leave, 3);
    EXPECT_FALSE(d.kept);
    EXPECT_NE(d.notice.find("another copy of the game"), std::string::npos) << d.notice;
    EXPECT_NE(d.notice.find("will not be kept in this run"), std::string::npos) << d.notice;
    EXPECT_EQ(d.ToJson()["save"]["kept"], false);
    ASSERT_EQ(lines.size(), 1u) << "the store's one line at open, nothing per save";
    EXPECT_EQ(lines[0].message, d.notice);
    EXPECT_EQ(first->GetString(UserData::kKey).substr(0, 6), "3~250~");
  }
  engine::Prefs::Reset();
  // The first store went out of scope and Prefs was reset, so this reads what the file itself
  // holds: 250, not 9999.
  EXPECT_EQ(engine::SqlitePrefsStore::Open(dir / "prefs.db")->GetString(UserData::kKey).substr(0, 6), "3~250~");
  fs::remove_all(dir);
}
