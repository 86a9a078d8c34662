#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunProcess.h"
#include "engine/core/Prefs.h"

namespace fs = std::filesystem;

namespace {

// Whole headless runs of the play scene through the menus' buttons, as a player presses them.
class MenusRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("citybreak-menus-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The run's dump: one state, or the series of --dump-every.
  nlohmann::json Run(std::vector<std::string> extra, const std::string& dump, bool series = false) {
    std::vector<std::string> args = {CITYBREAK_BIN, "--headless", "--scene", "Game", "--data-dir", (dir_ / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--dump", (dir_ / dump).string()});
    testutil::ProcessResult r = testutil::RunProcess(args, dir_.string());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    stdout_ = r.stdoutText;
    if (r.exitCode != 0) return {};
    const std::string text = testutil::ReadAll((dir_ / dump).string());
    if (!series) return nlohmann::json::parse(text);
    nlohmann::json all = nlohmann::json::array();
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
      if (nl > start) all.push_back(nlohmann::json::parse(text.substr(start, nl - start)));
    return all;
  }
  std::string Script(const std::string& name, const std::vector<nlohmann::json>& lines) {
    std::ofstream out(dir_ / name);
    for (const auto& l : lines) out << l.dump() << "\n";
    return (dir_ / name).string();
  }
  static nlohmann::json Click(double t, const std::string& ui) { return {{"t", t}, {"ui", ui}, {"action", "click"}}; }
  static nlohmann::json Cmd(double t, const std::string& c) { return {{"t", t}, {"cmd", c}}; }

  fs::path dir_;
  std::string stdout_;
};

// Pause, the music slider to its minimum, English, the high quality, resume, quit from the pause
// panel: the next start plays its music at that level, in English and at that quality.
TEST_F(MenusRun, TheMusicLevelOutlivesTheRun) {
  const std::string script = Script("music.jsonl", {Click(1.0, "PauseButton"), Click(1.5, "SettingsButton"),
                                                    Cmd(2.0, "slider music -80"), Click(2.1, "Language_en"),
                                                    Click(2.2, "Quality_2"), Click(2.5, "ResumeButton"),
                                                    Click(3.0, "PauseButton"), Click(3.5, "QuitButton")});
  const nlohmann::json first = Run({"--seconds", "20", "--input", script}, "first.json");
  ASSERT_TRUE(first.is_object());
  // Quit ended the run long before its 20 s.
  EXPECT_LT(first["frame"].get<int>(), 150);
  EXPECT_EQ(first["ui"]["menus"]["settings"]["saved"]["musicValue"], -80.0);
  EXPECT_EQ(first["audio"]["mixer"]["music"], -80.0);
  const nlohmann::json next = Run({"--frames", "10"}, "next.json");
  ASSERT_TRUE(next.is_object());
  EXPECT_EQ(next["audio"]["mixer"]["music"], -80.0);
  EXPECT_EQ(next["audio"]["mixer"]["sound"], 0.0);
  bool music = false;
  for (const auto& p : next["audio"]["playing"]) music = music || p["group"] == "music";
  EXPECT_TRUE(music) << next["audio"].dump();
  EXPECT_EQ(next["ui"]["menus"]["panel"], "none");
  EXPECT_EQ(next["ui"]["menus"]["timeScale"], 1.0);
  EXPECT_EQ(next["ui"]["menus"]["settings"]["language"], "English");
  EXPECT_EQ(next["ui"]["menus"]["settings"]["quality"], 2);
  EXPECT_EQ(next["progress"]["qualityLevel"], 2);
}

// With 5000 the player walks into the gun shop, pages to the AK47 and buys it, then its
// ammunition; a melee weapon bought twice costs once. The weapons are owned, saved, cycled by the
// weapon button and owned again at the next start.
TEST_F(MenusRun, BuyingARifleAndItsAmmunition) {
  std::vector<nlohmann::json> s = {Cmd(0.5, "money 5000"), Cmd(0.6, "teleport 6 0.15 36 90"),
                                   {{"t", 1.0}, {"key", "w"}, {"down", true}},
                                   {{"t", 2.6}, {"key", "w"}, {"down", false}},
                                   Click(3.2, "ShopFarButton")};
  for (int i = 0; i < 5; ++i) s.push_back(Click(3.6 + 0.2 * i, "ShopNext"));
  for (auto l : {Click(4.8, "ShopBuy"), Click(5.2, "ShopBuy"), Click(5.6, "ShopNearTab"), Click(6.0, "ShopBuy"),
                 Click(6.4, "ShopBuy"), Click(6.8, "ShopClose"), Click(7.2, "WeaponButton"), Click(7.6, "WeaponButton")})
    s.push_back(l);
  const std::string script = Script("shop.jsonl", s);
  const nlohmann::json run = Run({"--seconds", "8", "--dump-every", "3", "--input", script}, "shop.jsonl", true);
  ASSERT_TRUE(run.is_array());
  auto at = [&](double t) -> const nlohmann::json& {
    for (const auto& d : run)
      if (d["time"].get<double>() >= t - 1e-3) return d;
    return run.back();
  };
  EXPECT_TRUE(at(2.9)["ui"]["menus"]["shop"]["buttons"]) << "the zone's buttons show inside the shop";
  const nlohmann::json& paged = at(4.7)["ui"]["menus"]["shop"];
  EXPECT_EQ(paged["weapon"], "AK47");
  EXPECT_EQ(paged["price"], 2500);
  EXPECT_EQ(paged["owned"], false);
  const nlohmann::json& bought = at(5.1);
  EXPECT_EQ(bought["progress"]["Moneys"], 2500);
  EXPECT_EQ(bought["ui"]["menus"]["shop"]["owned"], true);
  EXPECT_EQ(bought["ui"]["menus"]["shop"]["price"], 300);  // now the ammunition's price
  EXPECT_EQ(bought["ui"]["menus"]["shop"]["ammo"], 30);
  EXPECT_EQ(bought["ui"]["menus"]["shop"]["showing"], "ammunition");
  const nlohmann::json& ammo = at(5.5);
  EXPECT_EQ(ammo["progress"]["Moneys"], 2200);
  EXPECT_EQ(ammo["ui"]["menus"]["shop"]["ammo"], 60);
  const nlohmann::json& melee = at(6.7);
  EXPECT_EQ(melee["progress"]["Moneys"], 1950);  // the baton once, 250
  EXPECT_EQ(melee["ui"]["menus"]["messages"], nlohmann::json::array({"已购买，无须重复购买"}));
  const nlohmann::json& end = run.back();
  // Bought after the new game's pistol and fists.
  EXPECT_EQ(end["progress"]["Weapones"], "格洛克手枪,17^拳头,0^AK47,60^接力棒,0");
  EXPECT_EQ(end["player"]["owned"], nlohmann::json::array({"格洛克手枪", "拳头", "AK47", "接力棒"}));
  // Two presses of the weapon button went on round the owned weapons from the rifle in hand.
  std::set<std::string> held;
  for (const auto& d : run)
    if (d["time"].get<double>() > 7.0) held.insert(d["player"]["weapon"].get<std::string>());
  EXPECT_EQ(held.size(), 3u) << end["player"].dump();
  EXPECT_TRUE(held.count("AK47")) << end["player"].dump();
  EXPECT_EQ(end["ui"]["menus"]["panel"], "none");
  // The next start: still owned, with its rounds.
  const nlohmann::json next = Run({"--frames", "10"}, "next.json");
  ASSERT_TRUE(next.is_object());
  EXPECT_EQ(next["progress"]["Moneys"], 1950);
  EXPECT_EQ(next["progress"]["Weapones"], "格洛克手枪,17^拳头,0^AK47,60^接力棒,0");
  const nlohmann::json owned = next["player"]["owned"];
  EXPECT_NE(std::find(owned.begin(), owned.end(), "AK47"), owned.end()) << owned.dump();
}

// Every firearm the catalogue sells has its own place on the gun rack, the Gatling as well: paged
// to (backwards from the first), it stands on the display spot at its price; bought, it is owned,
// saved and in the hand's cycle, and its ammunition box takes the spot.
TEST_F(MenusRun, TheGatlingIsOnSaleOnTheRackAndOnDisplay) {
  const std::vector<nlohmann::json> s = {Cmd(0.5, "money 40000"), Cmd(0.6, "teleport 6 0.15 36 90"),
                                         {{"t", 1.0}, {"key", "w"}, {"down", true}},
                                         {{"t", 2.6}, {"key", "w"}, {"down", false}},
                                         Click(3.2, "ShopFarButton"), Click(3.6, "ShopPrevious"),
                                         Click(4.0, "ShopBuy"), Click(4.4, "ShopClose")};
  const nlohmann::json run = Run({"--seconds", "5", "--dump-every", "3", "--input", Script("gatling.jsonl", s)},
                                 "gatling.jsonl", true);
  ASSERT_TRUE(run.is_array());
  auto at = [&](double t) -> const nlohmann::json& {
    for (const auto& d : run)
      if (d["time"].get<double>() >= t - 1e-3) return d;
    return run.back();
  };
  const nlohmann::json& stock = run.front()["ui"]["menus"]["shop"]["stock"];
  std::set<std::string> onSale;
  std::set<std::vector<double>> places;
  for (const char* list : {"far", "near"})
    for (const auto& item : stock[list]) {
      onSale.insert(item["weapon"].get<std::string>());
      places.insert(item["place"].get<std::vector<double>>());
      EXPECT_LT(item["place"][1].get<double>(), 4.5) << item.dump() << ": under the shop's ceiling";
    }
  // Every hand-held firearm and melee weapon the catalogue prices: rows 0 to 23.
  for (const char* w : {"格洛克手枪", "马格南手枪", "沙漠之鹰", "UZI微冲", "爆能手枪", "AK47", "M4A1步枪", "霰弹猎枪",
                        "短射猎枪", "SPAS战斗霰弹枪", "PKM", "榴弹发射器", "镭射枪", "磁轨炮", "RPG火箭发射器", "闪光枪",
                        "加特林机枪", "接力棒", "球棒", "小刀", "撬棍", "高尔夫球棒", "刀", "斧"})
    EXPECT_TRUE(onSale.count(w)) << w << " is not on sale";
  EXPECT_EQ(onSale.size(), 24u);
  EXPECT_EQ(places.size(), 24u) << "each item has a place of its own";

  const nlohmann::json& shown = at(3.9)["ui"]["menus"]["shop"];
  EXPECT_EQ(shown["weapon"], "加特林机枪");
  EXPECT_EQ(shown["price"], 30000);
  EXPECT_EQ(shown["owned"], false);
  EXPECT_EQ(shown["showing"], "weapon");
  EXPECT_EQ(shown["onDisplay"], true);
  const nlohmann::json& bought = at(4.3);
  EXPECT_EQ(bought["progress"]["Moneys"], 10000);
  EXPECT_EQ(bought["ui"]["menus"]["shop"]["owned"], true);
  EXPECT_EQ(bought["ui"]["menus"]["shop"]["price"], 1000);
  EXPECT_EQ(bought["ui"]["menus"]["shop"]["ammo"], 200);
  EXPECT_EQ(bought["ui"]["menus"]["shop"]["showing"], "ammunition");
  EXPECT_EQ(bought["ui"]["menus"]["shop"]["onDisplay"], true);
  const nlohmann::json& end = run.back();
  EXPECT_EQ(end["progress"]["Weapones"], "格洛克手枪,17^拳头,0^加特林机枪,200");
  const nlohmann::json owned = end["player"]["owned"];
  EXPECT_NE(std::find(owned.begin(), owned.end(), "加特林机枪"), owned.end()) << owned.dump();
}

// The same afternoon in either language: English changes every text the canvas and the floating
// messages show, the mission's included, and not one byte of the saved progress.
TEST_F(MenusRun, EnglishChangesWhatIsShownNotWhatIsSaved) {
  struct Shown {
    nlohmann::json dump;
    std::string saved;
  };
  auto play = [&](const std::string& languageButton, const std::string& name) {
    const std::vector<nlohmann::json> s = {Click(0.5, "PauseButton"), Click(0.8, "SettingsButton"),
                                           Click(1.0, languageButton), Click(1.2, "ResumeButton"),
                                           Cmd(1.5, "mission accept 0"), Cmd(1.6, "money 1234")};
    Shown out;
    out.dump = Run({"--seconds", "2", "--input", Script(name + ".jsonl", s)}, name + ".json");
    engine::Prefs::Reset();
    EXPECT_TRUE(engine::Prefs::OpenFile(dir_ / "data" / "prefs.db")) << engine::Prefs::LastOpenProblem();
    out.saved = engine::Prefs::GetString("userData");
    engine::Prefs::Reset();
    fs::remove_all(dir_ / "data");
    return out;
  };
  const Shown zh = play("Language_zh", "zh");
  const Shown en = play("Language_en", "en");
  ASSERT_TRUE(zh.dump.is_object() && en.dump.is_object());
  EXPECT_EQ(zh.dump["ui"]["menus"]["settings"]["language"], "中文");
  EXPECT_EQ(en.dump["ui"]["menus"]["settings"]["language"], "English");

  ASSERT_FALSE(zh.saved.empty());
  EXPECT_EQ(zh.saved, en.saved) << "the progress text is the same whatever the language";
  EXPECT_NE(en.saved.find("熟悉街道"), std::string::npos) << "the running mission is saved by its Chinese title";

  auto chinese = [](const std::string& t) {
    for (unsigned char c : t)
      if (c >= 0xE2 && c <= 0xEF) return true;
    return false;
  };
  const nlohmann::json& zhTexts = zh.dump["ui"]["menus"]["texts"];
  const nlohmann::json& enTexts = en.dump["ui"]["menus"]["texts"];
  ASSERT_GT(enTexts.size(), 5u);
  int chineseShown = 0;
  for (const auto& t : zhTexts) chineseShown += chinese(t.get<std::string>());
  EXPECT_GT(chineseShown, 5) << zhTexts.dump();
  // Only the language's own name stays as it is.
  for (const auto& t : enTexts) {
    if (t != "中文") {
      EXPECT_FALSE(chinese(t.get<std::string>())) << t;
    }
  }
  EXPECT_NE(std::find(enTexts.begin(), enTexts.end(), "1234"), enTexts.end()) << "the HUD's money";
  EXPECT_EQ(zh.dump["ui"]["menus"]["messages"], nlohmann::json::array({"已接受任务熟悉街道"}));
  EXPECT_EQ(en.dump["ui"]["menus"]["messages"], nlohmann::json::array({"Mission accepted: Learn the streets"}));
  // The mission's point label in the city.
  EXPECT_EQ(en.dump["missions"]["active"][0]["point"]["label"], "Checkpoint 1") << en.dump["missions"].dump();
}

// The player dies: the death panel shows, 2 s later the player stands at the respawn point and
// pays 200, 5 s after the death it lives again with full health.
TEST_F(MenusRun, DeathAndRespawn) {
  const std::string script = Script("die.jsonl", {Cmd(1.0, "hurt 1000")});
  const nlohmann::json run = Run({"--seconds", "7", "--dump-every", "3", "--input", script}, "die.jsonl", true);
  ASSERT_TRUE(run.is_array());
  const nlohmann::json respawn = run.front()["world"]["landmarks"]["respawn"];
  auto near = [&](const nlohmann::json& p) {
    double d2 = 0;
    for (int i = 0; i < 3; ++i) d2 += std::pow(p[i].get<double>() - respawn[i].get<double>(), 2);
    return d2 < 0.25;
  };
  double diedAt = -1, movedAt = -1, livedAt = -1;
  for (const auto& d : run) {
    const double t = d["time"].get<double>();
    const bool dead = d["player"]["dead"];
    if (dead && diedAt < 0) {
      diedAt = t;
      EXPECT_EQ(d["ui"]["menus"]["panel"], "dead");
    }
    if (diedAt >= 0 && near(d["player"]["position"]) && movedAt < 0) {
      movedAt = t;
      EXPECT_EQ(d["progress"]["Moneys"], 800);
      EXPECT_EQ(d["ui"]["menus"]["messages"], nlohmann::json::array({"扣除现金-200"}));
    }
    if (diedAt >= 0 && !dead && livedAt < 0) {
      livedAt = t;
      EXPECT_EQ(d["player"]["hp"], d["player"]["maxHp"]);
      EXPECT_EQ(d["ui"]["menus"]["panel"], "none");
      EXPECT_TRUE(near(d["player"]["position"]));
    }
  }
  ASSERT_GE(diedAt, 0);
  EXPECT_NEAR(movedAt - diedAt, 2.0, 0.11);
  EXPECT_NEAR(livedAt - diedAt, 5.0, 0.11);
}

// Bad console input gets a clear message and exits as every refused script does.
TEST_F(MenusRun, UnknownPanelsAndSlidersAreRefused) {
  for (const std::string line : {"panel lobby", "slider loudness 3", "slider music loud"}) {
    const std::string script = Script("bad.jsonl", {Cmd(0.5, line)});
    std::vector<std::string> args = {CITYBREAK_BIN, "--headless", "--scene", "Game", "--data-dir", (dir_ / "data").string(),
                                     "--frames", "30", "--input", script};
    testutil::ProcessResult r = testutil::RunProcess(args, dir_.string());
    EXPECT_EQ(r.exitCode, 2) << line;
    EXPECT_NE(r.stderrText.find(line.substr(0, line.find(' '))), std::string::npos) << r.stderrText;
  }
}

}  // namespace
