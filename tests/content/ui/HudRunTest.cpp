#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunProcess.h"
#include "scenarios/GameProcess.h"

namespace fs = std::filesystem;

namespace {

// Whole headless runs of the play scene driven through the HUD.
class HudRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("citybreak-hud-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> Args(std::vector<std::string> extra) const {
    std::vector<std::string> a = {"--headless", "--scene", "Game", "--data-dir", (dir_ / "data").string()};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  }
  nlohmann::json Run(std::vector<std::string> extra, const std::string& dump, bool series = false) {
    extra.insert(extra.end(), {"--dump", (dir_ / dump).string()});
    std::vector<std::string> args = Args(extra);
    args.insert(args.begin(), CITYBREAK_BIN);
    testutil::ProcessResult r = testutil::RunProcess(args, dir_.string());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    if (r.exitCode != 0) return {};
    const std::string text = testutil::ReadAll((dir_ / dump).string());
    if (!series) return nlohmann::json::parse(text);
    nlohmann::json all = nlohmann::json::array();
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
      if (nl > start) all.push_back(nlohmann::json::parse(text.substr(start, nl - start)));
    return all;
  }
  void Script(const std::string& name, const std::vector<nlohmann::json>& lines) {
    std::ofstream out(dir_ / name);
    for (const auto& l : lines) out << l.dump() << "\n";
  }
  fs::path dir_;
};

// A tap of finger 1 at the centre of a dumped rectangle, from t for `hold` seconds.
void Tap(std::vector<nlohmann::json>& s, const nlohmann::json& rect, double t, double hold = 0.1) {
  const double x = rect["x"].get<double>() + rect["w"].get<double>() / 2;
  const double y = rect["y"].get<double>() + rect["h"].get<double>() / 2;
  s.push_back({{"t", t}, {"finger", 1}, {"phase", "began"}, {"x", x}, {"y", y}});
  s.push_back({{"t", t + hold}, {"finger", 1}, {"phase", "ended"}, {"x", x}, {"y", y}});
}

nlohmann::json RectOf(const nlohmann::json& ui, const std::string& name) {
  for (const auto& b : ui["buttons"])
    if (b["name"] == name) return b["rect"];
  ADD_FAILURE() << name << " is not among the shown buttons";
  return {{"x", 0}, {"y", 0}, {"w", 0}, {"h", 0}};
}

// The player plays with the buttons alone, aiming its finger at the rectangles the dump gives:
// jump, sprint, the attack stance while held, take-off and landing; the HUD's values follow the
// saved progress.
TEST_F(HudRun, TouchPlayWithTheButtonsTheDumpShows) {
  const nlohmann::json first = Run({"--touch", "--frames", "3"}, "first.json");
  ASSERT_TRUE(first.is_object());
  const nlohmann::json& ui = first["ui"];
  EXPECT_EQ(ui["group"], "foot");
  std::vector<nlohmann::json> s;
  Tap(s, RectOf(ui, "Button_Jump"), 2.0);
  // The sprint button by its name, as a script presses any UI object.
  RectOf(ui, "Button_Sprint");
  s.push_back({{"t", 3.0}, {"ui", "Button_Sprint"}, {"action", "click"}});
  Tap(s, RectOf(ui, "Button_Attack"), 4.0, 1.0);
  s.push_back({{"t", 5.5}, {"cmd", "spawn grayRole 4"}});
  s.push_back({{"t", 6.0}, {"cmd", "kill nearest"}});
  s.push_back({{"t", 6.1}, {"cmd", "money 1500"}});
  Tap(s, RectOf(ui, "Button_fly"), 8.0);
  Script("touch.jsonl", s);
  const nlohmann::json series =
      Run({"--touch", "--input", (dir_ / "touch.jsonl").string(), "--seconds", "12", "--dump-every", "3"}, "run.jsonl", true);
  ASSERT_GT(series.size(), 100u);
  auto at = [&](double t) -> const nlohmann::json& {
    for (const auto& r : series)
      if (r["time"].get<double>() >= t) return r;
    return series.back();
  };
  bool airborne = false;
  for (const auto& r : series)
    if (r["time"].get<double>() > 2.0 && r["time"].get<double>() < 3.0) airborne |= !r["player"]["onGround"].get<bool>();
  EXPECT_TRUE(airborne) << "the jump button jumps";
  EXPECT_EQ(at(3.5)["ui"]["hero"]["sprint"], true);
  EXPECT_EQ(at(4.5)["ui"]["hero"]["attacking"], true);
  bool attackPressed = false;
  for (const auto& b : at(4.5)["ui"]["buttons"]) attackPressed |= b["name"] == "Button_Attack" && b["pressed"] == true;
  EXPECT_TRUE(attackPressed);
  EXPECT_EQ(at(5.4)["ui"]["hero"]["attacking"], false) << "let go, the stance ends";
  // A second after the kill the HUD shows what the progress holds.
  const nlohmann::json& later = at(7.5);
  EXPECT_EQ(later["progress"]["Experience"], 100);
  EXPECT_EQ(later["ui"]["values"]["experience"], later["progress"]["Experience"]);
  EXPECT_EQ(later["ui"]["values"]["money"], later["progress"]["Moneys"]);
  EXPECT_EQ(later["ui"]["values"]["money"], 1500);
  // Take-off swaps the buttons for the flying ones; their landing button brings the feet back.
  const nlohmann::json& flying = at(9.0);
  EXPECT_EQ(flying["ui"]["hero"]["flying"], true);
  EXPECT_EQ(flying["ui"]["group"], "fly");
  // Land with the button the flying group shows.
  std::vector<nlohmann::json> s2 = s;
  Tap(s2, RectOf(flying["ui"], "Button_flying"), 10.0);
  Script("land.jsonl", s2);
  const nlohmann::json landed =
      Run({"--touch", "--input", (dir_ / "land.jsonl").string(), "--seconds", "11"}, "landed.json");
  EXPECT_EQ(landed["ui"]["hero"]["flying"], false);
  EXPECT_EQ(landed["ui"]["group"], "foot");
}

// A fight and a drive with the buttons alone: set-up by console (no city pedestrians, a civilian
// ahead, a taxi beside), then the attack button held until the civilian is dead, the get-in button
// once the taxi is in reach, the throttle held until the taxi has gone 50 m, and the get-out button.
TEST_F(HudRun, TouchFightAndDriveWithTheButtonsTheDumpShows) {
  std::vector<nlohmann::json> s = {{{"t", 0.0}, {"cmd", "population off"}},
                                   {{"t", 0.5}, {"cmd", "teleport -60 0.2 0 90"}},
                                   {{"t", 1.0}, {"cmd", "spawn grayRole 4"}}};
  const nlohmann::json first = Run({"--touch", "--frames", "3"}, "first.json");
  ASSERT_TRUE(first.is_object());
  Tap(s, RectOf(first["ui"], "Button_Attack"), 2.0, 11.0);
  s.push_back({{"t", 14.0}, {"cmd", "car Taxi 6"}});
  Script("fight.jsonl", s);
  const nlohmann::json near =
      Run({"--touch", "--input", (dir_ / "fight.jsonl").string(), "--seconds", "16"}, "near.json");
  ASSERT_TRUE(near.is_object());
  EXPECT_EQ(near["ui"]["group"], "foot");
  Tap(s, RectOf(near["ui"], "Button_UpCar"), 16.0);
  Script("enter.jsonl", s);
  const nlohmann::json seated =
      Run({"--touch", "--input", (dir_ / "enter.jsonl").string(), "--seconds", "22"}, "seated.json");
  ASSERT_TRUE(seated.is_object());
  ASSERT_EQ(seated["player"]["seat"], "seated");
  ASSERT_EQ(seated["ui"]["group"], "car");
  Tap(s, RectOf(seated["ui"], "Button_Gas"), 22.0, 6.0);
  Tap(s, RectOf(seated["ui"], "Button_DownCar"), 29.0);
  Script("drive.jsonl", s);
  const nlohmann::json series =
      Run({"--touch", "--input", (dir_ / "drive.jsonl").string(), "--seconds", "31", "--dump-every", "3"}, "run.jsonl", true);
  ASSERT_GT(series.size(), 100u);
  auto at = [&](double t) -> const nlohmann::json& {
    for (const auto& r : series)
      if (r["time"].get<double>() >= t) return r;
    return series.back();
  };
  // The player's hits, the last of them the kill; the civilian's fists on the player are left out.
  const nlohmann::json& fought = at(13.5);
  nlohmann::json hits = nlohmann::json::array();
  for (const auto& h : fought["combat"]["hits"])
    if (h["attacker"] == "主角") hits.push_back(h);
  ASSERT_FALSE(hits.empty()) << fought["combat"].dump();
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i]["victim"], "灰色_平民");
    EXPECT_EQ(hits[i]["killed"], i + 1 == hits.size()) << hits.dump();
  }
  EXPECT_EQ(fought["roles"]["dead"], 1);
  EXPECT_EQ(at(1.5)["progress"]["Experience"].get<int>() + 100, fought["progress"]["Experience"].get<int>());
  EXPECT_EQ(fought["ui"]["values"]["experience"], fought["progress"]["Experience"]);
  EXPECT_EQ(fought["ui"]["values"]["money"], fought["progress"]["Moneys"]);
  // In the taxi: where it stands as the throttle is pressed, and where it is as it is let go.
  auto driven = [](const nlohmann::json& f) -> nlohmann::json {
    for (const auto& v : f["vehicles"]["active"])
      if (v["driver"] == "player") return v;
    return nullptr;
  };
  const nlohmann::json start = driven(at(21.9)), end = driven(at(28.0));
  ASSERT_FALSE(start.is_null());
  ASSERT_FALSE(end.is_null());
  EXPECT_EQ(at(25.0)["ui"]["group"], "car");
  const double dx = end["position"][0].get<double>() - start["position"][0].get<double>();
  const double dz = end["position"][2].get<double>() - start["position"][2].get<double>();
  EXPECT_GE(std::sqrt(dx * dx + dz * dz), 50.0) << start.dump() << " " << end.dump();
  // Out again on foot, the foot buttons back, the HUD still showing the progress.
  const nlohmann::json& out = series.back();
  EXPECT_EQ(out["player"]["seat"], "");
  EXPECT_EQ(out["player"]["vehicle"], "");
  EXPECT_EQ(out["ui"]["group"], "foot");
  EXPECT_EQ(out["ui"]["hero"]["inVehicle"], false);
  EXPECT_EQ(out["ui"]["values"]["experience"], out["progress"]["Experience"]);
  EXPECT_EQ(out["ui"]["values"]["money"], out["progress"]["Moneys"]);
}

// Experience gained in play is stored by the status tick alone; killed hard 1.5 s later, the game
// keeps it, and the next start shows it on the HUD.
TEST_F(HudRun, AKillAfterASecondKeepsTheExperience) {
  Script("gain.jsonl", {{{"t", 1.0}, {"cmd", "spawn grayRole 4"}},
                        {{"t", 1.1}, {"cmd", "kill nearest"}},
                        {{"t", 2.6}, {"cmd", "hud"}}});
  {
    scenario::GameProcess game(Args({"--input", (dir_ / "gain.jsonl").string(), "--frames", "100000"}),
                               dir_ / "stderr.txt");
    ASSERT_TRUE(game.started());
    bool marked = false;
    while (!marked && game.Pump(20000))
      for (const std::string& l : game.lines()) marked |= l.rfind("hud: ", 0) == 0;
    ASSERT_TRUE(marked) << game.Stderr();
    game.Kill();
    EXPECT_EQ(game.Wait(), 128 + SIGKILL);
  }
  const nlohmann::json next = Run({"--seconds", "1.2"}, "next.json");
  EXPECT_EQ(next["progress"]["Experience"], 100);
  EXPECT_EQ(next["ui"]["values"]["experience"], 100);
}

}  // namespace
