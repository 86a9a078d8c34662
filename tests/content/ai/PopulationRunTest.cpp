// Whole headless runs of the city with its population: pedestrians around the player and traffic
// on the streets, all of it on the navigation mesh, every colour group in its district, comrades
// turning on the player, rival gangs fighting, the police coming by car with the wanted level and
// leaving without it, and ten minutes of coming and going that leave the counts steady.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/RunProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class PopulationRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("citybreak_population_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A headless run of the city with the script lines given; the dump records, one every
  // `every` frames (30 a second).
  std::vector<json> Run(const std::vector<std::string>& script, float seconds, int every,
                        testutil::ProcessResult* result = nullptr) {
    {
      std::ofstream in(dir_ / "script.jsonl");
      for (const std::string& l : script) in << l << "\n";
    }
    const std::string out = (dir_ / "dump.jsonl").string();
    std::vector<std::string> args = {CITYBREAK_BIN, "--headless", "--scene", "Game", "--seconds", std::to_string(seconds),
                                     "--data-dir", (dir_ / "data").string(), "--input", (dir_ / "script.jsonl").string(),
                                     "--dump", out, "--dump-every", std::to_string(every)};
    testutil::ProcessResult r = testutil::RunProcess(args, dir_.string());
    EXPECT_EQ(r.exitCode, 0) << r.stderrText.substr(0, 2000);
    if (result) *result = r;
    std::vector<json> records;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) records.push_back(json::parse(line, nullptr, false));
    return records;
  }
  // Where the city put the first spawner of each colour group, from a short first run's world.
  std::map<std::string, json> SpawnerOfEachGroup() {
    std::vector<json> w = Run({}, 0.2f, 3);
    std::map<std::string, json> spawnOf;
    if (!w.empty())
      for (const json& s : w.front()["world"]["placement"]["pedestrianSpawns"]) spawnOf.emplace(s["group"], s["position"]);
    return spawnOf;
  }
  static std::string TeleportTo(const json& at) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "teleport %.2f %.2f %.2f", at[0].get<double>(), at[1].get<double>() + 0.1,
                  at[2].get<double>());
    return buf;
  }
  static std::string Cmd(float t, const std::string& c) {
    return json({{"t", t}, {"cmd", c}}).dump();
  }
  static std::vector<json> Computer(const json& record) { return record["roles"]["computer"]; }
  static double Dist(const json& a, const json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
  }

  fs::path dir_;
};

TEST_F(PopulationRun, PedestriansAndTrafficMoveOnTheNavigationMeshAroundThePlayer) {
  std::vector<json> r = Run({}, 20.0f, 150);
  ASSERT_GE(r.size(), 4u);
  for (const json& rec : r) {
    SCOPED_TRACE(rec["time"].dump());
    const json& p = rec["population"];
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(p["offMesh"], 0) << p["offMeshRoles"].dump();
    int driving = 0;
    for (const auto& [group, g] : p["groups"].items()) driving += g["driving"].get<int>();
    EXPECT_EQ(p["onMeshChecked"].get<int>() + driving, p["alive"].get<int>())
        << "every living role on foot is checked, the drivers with their cars";
    EXPECT_EQ(p["carsOffMesh"], 0) << "no car inside a building or under the street: " << p["carsOffMeshList"].dump();
    EXPECT_GT(p["carsChecked"].get<int>(), 0);
  }
  // Traffic: cars with drivers of their own, most of them under way, going somewhere.
  const json& cars = r.back()["population"];
  EXPECT_GE(cars["traffic"].get<int>(), 3) << cars.dump();
  EXPECT_GE(cars["trafficMoving"].get<int>(), 2);
  EXPECT_GE(cars["trafficMeanSpeed"].get<double>(), 10.0);
  EXPECT_LE(cars["trafficTopSpeed"].get<double>(), 60.0) << "a computer driver keeps to about 45 km/h";
  auto driven = [](const json& rec) {
    std::vector<json> out;
    for (const json& v : rec["vehicles"]["active"])
      if (v["driver"] != "none" && v["driver"] != "player") out.push_back(v["position"]);
    return out;
  };
  const std::vector<json> at10 = driven(r[r.size() - 3]), at20 = driven(r.back());
  int travelled = 0;
  for (const json& a : at20) {
    double nearest = 1e9;
    for (const json& b : at10) nearest = std::min(nearest, Dist(a, b));
    travelled += nearest > 20.0;
  }
  EXPECT_GE(travelled, 2) << "cars more than 20 m from where any car was ten seconds before";
  const json& last = r.back()["population"];
  EXPECT_GE(last["nearPlayer"].get<int>(), 3) << "pedestrians within 60 m of the player";
  // Walking: most of those seen at 10 s stand elsewhere at 20 s.
  const std::vector<json> before = Computer(r[r.size() - 3]), after = Computer(r.back());
  int moved = 0;
  for (const json& a : after) {
    double nearest = 1e9;
    for (const json& b : before) nearest = std::min(nearest, Dist(a["position"], b["position"]));
    moved += nearest > 3.0;
  }
  EXPECT_GE(moved, 3);
  for (const json& a : after) EXPECT_NE(a["mode"], "idle") << "every spawned role has its brain running";
}

TEST_F(PopulationRun, EveryColourGroupWalksInItsOwnDistrict) {
  std::map<std::string, json> spawnOf = SpawnerOfEachGroup();
  ASSERT_EQ(spawnOf.size(), 7u);
  std::vector<std::string> script, order;
  float t = 0.5f;
  for (const auto& [group, at] : spawnOf) {
    script.push_back(Cmd(t, TeleportTo(at)));
    order.push_back(group);
    t += 8.0f;
  }
  std::vector<json> r = Run(script, t, 240);  // a record every 8 s, each just before the next jump
  ASSERT_GE(r.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i]);
    const json& g = r[i]["population"]["groups"][order[i]];
    EXPECT_GE(g["walking"].get<int>() + g["fighting"].get<int>(), 1) << r[i]["population"]["groups"].dump();
    EXPECT_EQ(r[i]["population"]["offMesh"], 0) << r[i]["population"]["offMeshRoles"].dump();
  }
}

TEST_F(PopulationRun, ShootingAGangMemberTurnsItsComradesWithinThirtyMetresOnThePlayer) {
  std::vector<json> r = Run({Cmd(0.1f, "population off"), Cmd(0.2f, "spawnai yellowRole 5"),
                             Cmd(0.3f, "spawnai yellowRole 12 3"), Cmd(0.4f, "spawnai yellowRole 25 -4"),
                             Cmd(0.5f, "spawnai yellowRole 45"), Cmd(2.0f, "shoot yellow 10")},
                            3.0f, 90);
  ASSERT_FALSE(r.empty());
  std::vector<json> yellow;
  for (const json& c : Computer(r.back()))
    if (c["group"] == "yellow") yellow.push_back(c);
  ASSERT_EQ(yellow.size(), 4u);
  const json player = r.back()["player"]["position"];
  int turned = 0, calm = 0;
  for (const json& y : yellow) {
    // The one shot stood 5 m ahead; 45 m ahead is 40 m from it.
    const bool inReach = Dist(y["position"], player) < 35.0;
    if (inReach) {
      EXPECT_EQ(y.value("target", ""), "player") << y.dump();
      turned += y.value("target", "") == "player";
    } else {
      EXPECT_FALSE(y.contains("target")) << y.dump();
      calm += !y.contains("target");
    }
  }
  EXPECT_EQ(turned, 3);
  EXPECT_EQ(calm, 1);
}

TEST_F(PopulationRun, RivalGangMembersSixMetresApartFight) {
  std::vector<json> r = Run({Cmd(0.1f, "population off"), Cmd(0.2f, "spawnai yellowRole 10"),
                             Cmd(0.3f, "spawnai purpleRole 16")},
                            10.0f, 30);
  ASSERT_FALSE(r.empty());
  float bothAttacking = -1.0f;
  for (const json& rec : r) {
    int attacking = 0;
    for (const json& c : Computer(rec))
      if ((c["group"] == "yellow" && c.value("target", "") == "purple") ||
          (c["group"] == "purple" && c.value("target", "") == "yellow"))
        attacking += c["mode"] == "attacking";
    if (attacking == 2 && bothAttacking < 0.0f) bothAttacking = rec["time"].get<float>();
  }
  EXPECT_GE(bothAttacking, 0.0f) << "each raises its weapon at the other";
  EXPECT_LE(bothAttacking, 10.0f);
}

TEST_F(PopulationRun, PoliceComeByCarForTheWantedPlayerAndLeaveWhenTheLevelDrops) {
  std::vector<json> r = Run({Cmd(1.0f, "star 1"), Cmd(70.0f, "star 0")}, 95.0f, 60);
  ASSERT_GE(r.size(), 45u);
  float attackedAt = -1.0f, officersGoneAt = -1.0f, carsGoneAt = -1.0f;
  int mostOfficers = 0, mostCars = 0, mostDriving = 0;
  for (const json& rec : r) {
    const float t = rec["time"].get<float>();
    const json& p = rec["population"];
    if (t < 70.0f) {
      mostOfficers = std::max(mostOfficers, p["officers"].get<int>());
      mostCars = std::max(mostCars, p["policeCars"].get<int>());
      mostDriving = std::max(mostDriving, p["policeDriving"].get<int>());
      EXPECT_LE(p["officers"].get<int>(), 2 * 7) << "two spawners, seven each at most";
      EXPECT_LE(p["policeCars"].get<int>(), 2 * 7);
      for (const json& c : Computer(rec))
        if (c.value("police", false) && c["mode"] == "attacking" && c.value("target", "") == "player" &&
            attackedAt < 0.0f)
          attackedAt = t;
    } else {
      if (officersGoneAt < 0.0f && p["officers"] == 0) officersGoneAt = t;
      if (carsGoneAt < 0.0f && p["policeCars"] == 0) carsGoneAt = t;
    }
  }
  EXPECT_GE(mostDriving, 1) << "officers drove up in police cars";
  EXPECT_GE(mostCars, 2);
  EXPECT_GE(mostOfficers, 3);
  EXPECT_GT(attackedAt, 0.0f) << "an officer on foot reached the player and raised its weapon";
  EXPECT_LE(attackedAt, 61.0f);
  EXPECT_GE(officersGoneAt, 70.0f);
  EXPECT_LE(officersGoneAt, 80.5f) << "officers gone by the next check of each spawner";
  EXPECT_GE(carsGoneAt, 70.0f);
  EXPECT_LE(carsGoneAt, 90.5f) << "their cars by the one after";
  int bluesAfter = 0;
  for (const json& c : Computer(r.back())) bluesAfter += c.value("police", false);
  EXPECT_EQ(bluesAfter, 0);
}

TEST_F(PopulationRun, StarTakesAnyLevelOfZeroOrMoreAndRefusesANegativeOne) {
  testutil::ProcessResult ok;
  std::vector<json> r = Run({Cmd(0.1f, "star 25")}, 0.3f, 3, &ok);
  ASSERT_FALSE(r.empty());
  EXPECT_NE(ok.stdoutText.find("star 25"), std::string::npos);
  EXPECT_EQ(r.back()["population"]["policeWanted"], 7);
  {
    std::ofstream in(dir_ / "bad.jsonl");
    in << Cmd(0.1f, "star -1") << "\n";
  }
  testutil::ProcessResult bad = testutil::RunProcess(
      {CITYBREAK_BIN, "--headless", "--scene", "Game", "--seconds", "0.3", "--data-dir", (dir_ / "data").string(),
       "--input", (dir_ / "bad.jsonl").string()},
      dir_.string());
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.stderrText.find("'-1' is not a wanted level"), std::string::npos) << bad.stderrText;
}

TEST_F(PopulationRun, TrafficCommandsScaleTheSpawnersPutACarOnARouteAndRefuseBadInput) {
  testutil::ProcessResult ok;
  std::vector<json> r = Run({Cmd(0.1f, "traffic 0"), Cmd(0.2f, "spawntraffic Taxi 15")}, 14.0f, 30, &ok);
  ASSERT_FALSE(r.empty());
  EXPECT_NE(ok.stdoutText.find("traffic 0 per spawner"), std::string::npos) << ok.stdoutText;
  EXPECT_NE(ok.stdoutText.find("Taxi driving car_"), std::string::npos) << ok.stdoutText;
  const json& p = r.back()["population"];
  EXPECT_EQ(p["spawners"]["trafficKept"], 0);
  EXPECT_EQ(p["spawners"]["trafficCreated"], 0) << "no spawner sends a car it is not to keep";
  EXPECT_EQ(p["traffic"], 1) << "the one set on its route";
  EXPECT_EQ(p["trafficMoving"], 1);
  EXPECT_EQ(p["carsOffMesh"], 0);
  struct Bad {
    const char* line;
    const char* says;
  };
  for (const Bad& b : std::vector<Bad>{{"traffic 11", "'11' is not a count of cars from 0 to 10"},
                                       {"traffic two", "'two' is not a count of cars"},
                                       {"spawntraffic Boat", "'Boat' is not a traffic model"},
                                       {"spawntraffic Taxi -3", "'-3' is not a distance in metres"}}) {
    SCOPED_TRACE(b.line);
    {
      std::ofstream in(dir_ / "bad.jsonl");
      in << Cmd(0.1f, b.line) << "\n";
    }
    testutil::ProcessResult bad = testutil::RunProcess(
        {CITYBREAK_BIN, "--headless", "--scene", "Game", "--seconds", "0.3", "--data-dir", (dir_ / "data").string(),
         "--input", (dir_ / "bad.jsonl").string()},
        dir_.string());
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.stderrText.find(b.says), std::string::npos) << bad.stderrText;
  }
}

// Ten minutes of game time with the default population: the player moves between districts every
// minute (so spawners fill and empty again) and kills everyone around four times (so bodies go back
// to the pool, replacements come, and the wanted level climbs past the count for five stars).
// Checked: nobody off the navigation mesh and no car under the streets at any record; half a
// minute after each move at least 8 roles alive, 4 within 60 m of the player and 1 traffic car
// with its driver; never more than 7 officers or 7 police cars per police spawner though the level
// calls for more, and 7 officers each reached; the pool's role copies the same at the end as four
// minutes before and its car copies at most one pool step (3) more, never more than 90 roles
// (drivers and officers included) and 120 cars.
TEST_F(PopulationRun, TenMinutesOfComingGoingAndDyingLeaveTheCountsSteady) {
  std::map<std::string, json> spawnOf = SpawnerOfEachGroup();
  ASSERT_EQ(spawnOf.size(), 7u);
  const std::string places[] = {"teleport start", TeleportTo(spawnOf["red"]), TeleportTo(spawnOf["purple"]),
                                TeleportTo(spawnOf["black"])};
  std::vector<std::string> script;
  for (int m = 1; m < 10; ++m) script.push_back(Cmd(60.0f * static_cast<float>(m), places[m % 4]));
  for (float t : {100.0f, 220.0f, 340.0f, 460.0f}) script.push_back(Cmd(t, "kill all"));
  // The gangs and officers shoot back: the player is healed every half second to see it through.
  for (int h = 1; h < 1200; ++h) script.push_back(Cmd(0.5f * static_cast<float>(h), "heal"));
  std::sort(script.begin(), script.end(), [](const std::string& a, const std::string& b) {
    return json::parse(a)["t"].get<float>() < json::parse(b)["t"].get<float>();
  });
  std::vector<json> r = Run(script, 600.0f, 900);
  ASSERT_GE(r.size(), 20u);
  int minAlive = 1 << 30, minNear = 1 << 30, minTraffic = 1 << 30, mostOfficers = 0, mostCopies = 0,
      copiesAt360 = -1, mostCarCopies = 0, carCopiesAt360 = -1;
  for (const json& rec : r) {
    const float t = rec["time"].get<float>();
    const json& p = rec["population"];
    SCOPED_TRACE(t);
    EXPECT_EQ(p["offMesh"], 0) << p["offMeshRoles"].dump();
    // Ten minutes of crashes may leave a car pushed off the street, but none falls through it.
    for (const json& c : p["carsOffMeshList"]) EXPECT_GT(c["position"][1].get<double>(), -1.0) << c.dump();
    EXPECT_LE(p["officers"].get<int>(), 2 * 7);
    EXPECT_LE(p["policeCars"].get<int>(), 2 * 7);
    mostOfficers = std::max(mostOfficers, p["officers"].get<int>());
    mostCopies = std::max(mostCopies, p["roleCopies"].get<int>());
    mostCarCopies = std::max(mostCarCopies, p["carCopies"].get<int>());
    if (std::fabs(t - 360.0f) < 0.5f) {
      copiesAt360 = p["roleCopies"].get<int>();
      carCopiesAt360 = p["carCopies"].get<int>();
    }
    if (t > 60.0f && std::fabs(std::fmod(t, 60.0f) - 30.0f) < 0.5f) {
      minAlive = std::min(minAlive, p["alive"].get<int>());
      minNear = std::min(minNear, p["nearPlayer"].get<int>());
      minTraffic = std::min(minTraffic, p["traffic"].get<int>());
    }
  }
  const json& last = r.back()["population"];
  EXPECT_GE(last["star"].get<double>(), 1.0) << "the wanted level passed the count for five stars";
  EXPECT_EQ(mostOfficers, 2 * 7);
  EXPECT_GE(minAlive, 8);
  EXPECT_GE(minNear, 4);
  EXPECT_GE(minTraffic, 1);
  EXPECT_EQ(last["roleCopies"].get<int>(), copiesAt360) << "the pool grew in the last four minutes";
  // Police crews come in bursts at random: one more step of the pool for one model is demand,
  // not a leak.
  EXPECT_LE(last["carCopies"].get<int>(), carCopiesAt360 + 3) << "the pool's cars grew in the last four minutes";
  EXPECT_LE(mostCopies, 90);
  EXPECT_LE(mostCarCopies, 120);
  RecordProperty("minAlive", minAlive);
  RecordProperty("minNear", minNear);
  RecordProperty("minTraffic", minTraffic);
  RecordProperty("carCopies", last["carCopies"].get<int>());
  RecordProperty("roleCopies", last["roleCopies"].get<int>());
}

}  // namespace
