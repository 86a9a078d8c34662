// Whole headless runs of the city with the vehicle commands: the sports car and the van driven up
// a straight street and braked, a parked car shot to a wreck, the helicopter's flight, and the
// clear message for a bad command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "content/city/CityLayout.h"

namespace fs = std::filesystem;

namespace {

// Each test plays a timed script in a game process and judges it by the exit code, the printed
// text and the recorded JSON frames. The helpers pick a vehicle out of a frame and measure
// distances over the ground.
class VehicleRun : public GameRunTest {
 protected:
  VehicleRun() : GameRunTest("vehicle") {}
  // The city's own pedestrians and officers stay away: the counts below are of the roles a run makes.
  Run Play(const std::string& script, float seconds, int every = 3) {
    // The line break is an ordinary literal joined to the raw one, since inside the raw string it
    // would stay a backslash and an n.
    return GameRunTest::Play(script, seconds, every, R"({"t": 0.0, "cmd": "population off"})" "\n");
  }
  // The vehicle the player drives in frame f, or the one of that key nearest the point.
  static nlohmann::json Driven(const nlohmann::json& f) {
    for (const auto& v : f["vehicles"]["active"])
      if (v["driver"] == "player") return v;
    // A JSON null stands for nobody driving, as before getting in and after getting out; callers
    // test is_null before reading fields.
    return nullptr;
  }
  static nlohmann::json NearestOf(const nlohmann::json& f, const std::string& key, const nlohmann::json& at) {
    // Stays null when no active vehicle has the key, so the result must be checked before use.
    nlohmann::json best;
    double d = 1e9;
    for (const auto& v : f["vehicles"]["active"]) {
      if (v["key"] != key) continue;
      const double dv = Dist(v["position"], at);
      if (dv < d) {
        d = dv;
        best = v;
      }
    }
    return best;
  }
  static double Dist(const nlohmann::json& a, const nlohmann::json& b) {
    double s = 0.0;
    // Steps over index 1, so height is ignored: from (0, 5, 0) to (3, 0, 4) is 5 metres.
    for (int i = 0; i < 3; i += 2) s += std::pow(a[i].get<double>() - b[i].get<double>(), 2.0);
    return std::sqrt(s);
  }

  // Placed on the straight street south of the start, in, throttle 5 s, brake, out.
  struct Drive {
    // The value -1 means that the event was never seen in the frames, so a test must check for at
    // least 0 before it trusts an upper limit.
    double seatedAfter = -1.0;   // seconds from "enter"
    double to40 = -1.0;          // seconds of throttle to 40 km/h
    double topSpeed = 0.0;       // km/h at the end of the throttle
    double brakeDistance = -1.0; // metres from the first braking frame to the stop
    bool outBeside = false;
    bool onTheStreet = true;  // never off the carriageway, never damaged by a crash
  };
  Drive DriveUp(const std::string& model) {
    // The model name is spliced between two raw strings, giving for example "car Ferrari 6". The
    // times in this script are repeated as numbers in the loop below (1.5, 8.0 and 13.0), so both
    // must change together.
    Run r = Play(R"({"t": 0.5, "cmd": "teleport -60 0.2 0 90"}
{"t": 1.0, "cmd": "car )" + model + R"( 6"}
{"t": 1.5, "cmd": "enter"}
{"t": 8.0, "cmd": "gas 5"}
{"t": 13.0, "cmd": "brake 2.2"}
{"t": 15.5, "cmd": "exit"}
)",
                 16.5f, 1);
    EXPECT_EQ(r.process.exitCode, 0) << r.process.stderrText;
    Drive d;
    nlohmann::json brakeAt;
    double fullHp = -1.0;
    for (const auto& f : r.frames) {
      const double t = f["time"].get<double>();
      const nlohmann::json car = Driven(f);
      if (d.seatedAfter < 0.0 && f["player"]["seat"] == "seated" && !car.is_null()) d.seatedAfter = t - 1.5;
      if (car.is_null()) continue;
      // The hit points at the first driven frame are the reference; any later loss counts as a
      // crash.
      if (fullHp < 0.0) fullHp = car["hp"].get<double>();
      // The street runs along x with its middle at z = 0, so z alone tells how far the car has
      // strayed. Once cleared, the flag is never set again.
      if (std::abs(car["position"][2].get<double>()) > 4.0 || car["hp"].get<double>() < fullHp) d.onTheStreet = false;
      const double speed = car["speed"].get<double>();
      // The small margin keeps a frame meant for 13.0 s in the throttle phase when its time comes
      // out a hair above. topSpeed is overwritten each frame, so it ends as the last speed of the
      // phase and not the highest.
      if (t > 8.0 && t <= 13.0 + 1e-6) {
        if (d.to40 < 0.0 && speed > 40.0) d.to40 = t - 8.0;
        d.topSpeed = speed;
      }
      // Must come before the next line, which measures from this point and may do so in the same
      // frame.
      if (t > 13.0 && brakeAt.is_null()) brakeAt = car["position"];
      if (t > 13.0 && d.brakeDistance < 0.0 && speed < 1.0) d.brakeDistance = Dist(car["position"], brakeAt);
    }
    const nlohmann::json& end = r.frames.back();
    // Nobody drives the car after the exit, so it is looked up by key, taking the one nearest the
    // player.
    const nlohmann::json car = NearestOf(end, "car/" + model, end["player"]["position"]);
    d.outBeside = end["player"]["seat"] == "" && end["player"]["vehicle"] == "" && !car.is_null() &&
                  Dist(car["position"], end["player"]["position"]) < 3.0 && end["player"]["onGround"].get<bool>();
    return d;
  }

};

TEST_F(VehicleRun, TheSportsCarAndTheVanAreDrivenBrakedAndLeft) {
  const Drive ferrari = DriveUp("Ferrari");
  const Drive van = DriveUp("Van");
  for (const Drive* d : {&ferrari, &van}) {
    SCOPED_TRACE(d == &ferrari ? "Ferrari" : "Van");
    // The checks against 0 are not redundant: a car that never stopped has a brakeDistance of -1,
    // which would pass the 25 m limit, and a to40 of -1 would win the comparison at the end.
    EXPECT_GE(d->seatedAfter, 0.0);
    EXPECT_LE(d->seatedAfter, 6.0);
    EXPECT_GT(d->topSpeed, 40.0);
    EXPECT_GE(d->to40, 0.0);
    EXPECT_GE(d->brakeDistance, 0.0);
    EXPECT_LT(d->brakeDistance, 25.0);
    EXPECT_TRUE(d->outBeside);
    EXPECT_TRUE(d->onTheStreet);
  }
  // The sports car is the quicker to 40 km/h.
  EXPECT_LT(ferrari.to40, van.to40);
  EXPECT_GT(ferrari.topSpeed, van.topSpeed);
}

TEST_F(VehicleRun, AParkedCarShotToAWreckPaysAndItsBlastHurtsWhoStandsBy) {
  Run r = Play(R"({"t": 0.5, "cmd": "teleport -60 0.2 -2.5 90"}
{"t": 1.0, "cmd": "car Taxi 10"}
{"t": 1.5, "cmd": "spawn grayRole 13"}
{"t": 3.0, "cmd": "damage 150 nearest"}
{"t": 4.0, "cmd": "damage 150 nearest"}
)",
               6.0f);
  ASSERT_EQ(r.process.exitCode, 0) << r.process.stderrText;
  const nlohmann::json* before = nullptr;
  // Takes the first frame from 2.5 s on, after the spawn at 1.5 s and before the first damage at
  // 3.0 s. Rewards are then compared as differences, so the starting progress does not matter.
  for (const auto& f : r.frames)
    if (f["time"].get<double>() >= 2.5 && !before) before = &f;
  ASSERT_NE(before, nullptr);
  const nlohmann::json& after = r.frames.back();
  EXPECT_EQ(after["progress"]["Experience"].get<int>() - (*before)["progress"]["Experience"].get<int>(), 200);
  EXPECT_NEAR(after["progress"]["star"].get<double>() - (*before)["progress"]["star"].get<double>(), 0.1, 1e-5);
  ASSERT_EQ(after["vehicles"]["wrecks"].size(), 1u);
  EXPECT_EQ(after["vehicles"]["wrecks"][0]["key"], "car/deadCar/DestroyedTaxi");
  // An exact count works because the fixture switches the population off, leaving the one role
  // spawned by the script.
  EXPECT_EQ((*before)["roles"]["alive"].get<int>(), 1);
  EXPECT_EQ(after["roles"]["dead"].get<int>(), 1);  // a civilian's 100 hp is one blast
  EXPECT_FALSE(after["player"]["dead"].get<bool>());
}

TEST_F(VehicleRun, TheHelicopterClimbsFliesForwardAndComesDown) {
  Run r = Play(R"({"t": 0.5, "cmd": "teleport -24 0.2 22 0"}
{"t": 1.0, "cmd": "enter"}
{"t": 7.0, "cmd": "climb 2.6"}
{"t": 11.0, "key": "w", "down": true}
{"t": 12.0, "cmd": "planefire gun 2"}
{"t": 15.0, "cmd": "planefire rockets 2"}
{"t": 29.0, "key": "w", "down": false}
{"t": 32.0, "cmd": "descend 1.5"}
{"t": 35.0, "cmd": "descend 1.5"}
{"t": 38.0, "cmd": "descend 1.5"}
{"t": 41.0, "cmd": "descend 1.5"}
{"t": 44.0, "cmd": "descend 1.5"}
)",
               47.0f, 15);
  ASSERT_EQ(r.process.exitCode, 0) << r.process.stderrText;
  double top = 0.0, climbedAt = -1.0;
  nlohmann::json from, to;
  for (const auto& f : r.frames) {
    const nlohmann::json heli = Driven(f);
    if (heli.is_null()) continue;
    ASSERT_EQ(heli["model"], "plane");
    const double y = heli["position"][1].get<double>(), t = f["time"].get<double>();
    top = std::max(top, y);
    if (climbedAt < 0.0 && y >= 30.0) climbedAt = t;
    // Both positions are overwritten until their time limit passes. One ends as the place where
    // the forward key goes down at 11 s, the other as the last place before the first descent at
    // 32 s.
    if (t <= 11.0) from = heli["position"];
    if (t <= 32.0) to = heli["position"];
  }
  // The machine gun readied alone, then both rocket pods.
  EXPECT_NE(r.process.stdoutText.find("planefire gun 2 (1 guns)"), std::string::npos) << r.process.stdoutText;
  EXPECT_NE(r.process.stdoutText.find("planefire rockets 2 (2 guns)"), std::string::npos) << r.process.stdoutText;
  EXPECT_GE(top, 30.0);
  EXPECT_GT(climbedAt, 7.0);
  EXPECT_LT(climbedAt, 11.0);
  // Checking the first position is enough for both, since a frame up to 11 s also sets the second.
  ASSERT_FALSE(from.is_null());
  EXPECT_GT(Dist(from, to), 200.0);
  // Down on whatever is under it: still, and lower than where it flew.
  const nlohmann::json heli = Driven(r.frames.back());
  ASSERT_FALSE(heli.is_null());
  // Compares with the height just before the descents, because the ground or roof below may lie at
  // any height.
  EXPECT_LT(heli["position"][1].get<double>(), to[1].get<double>() - 20.0);
  EXPECT_LT(heli["speed"].get<double>(), 5.0);
}

TEST_F(VehicleRun, ThePlayerThrowsThePoliceCrewOutAndDrivesTheirCar) {
  Run r = Play(R"({"t": 0.5, "cmd": "teleport -60 0.2 0 90"}
{"t": 1.0, "cmd": "car policecrew 8"}
{"t": 3.0, "cmd": "enter"}
)",
               9.0f, 15);
  ASSERT_EQ(r.process.exitCode, 0) << r.process.stderrText;
  auto police = [](const nlohmann::json& f) {
    for (const auto& v : f["vehicles"]["active"])
      if (v["key"] == "car/roleCar/PoliceCar") return v;
    // With the car missing, the driver lookup on this null value gives null, so the comparisons
    // fail as ordinary expectations.
    return nlohmann::json();
  };
  const nlohmann::json* crewed = nullptr;
  // The first frame from 2.0 s on shows the crew still in place: the car comes at 1.0 s and the
  // player acts at 3.0 s.
  for (const auto& f : r.frames)
    if (!crewed && f["time"].get<double>() >= 2.0) crewed = &f;
  ASSERT_NE(crewed, nullptr);
  EXPECT_EQ(police(*crewed)["driver"], "蓝色_警察");
  const nlohmann::json& end = r.frames.back();
  EXPECT_EQ(police(end)["driver"], "player");
  EXPECT_EQ(end["player"]["vehicle"], "car/roleCar/PoliceCar");
  EXPECT_EQ(end["player"]["seat"], "seated");
  EXPECT_EQ(end["roles"]["alive"], 1);  // the officer stands beside it
}

TEST_F(VehicleRun, ParkedCarsStandInEveryDistrictAndOneNearTheStart) {
  Run r = Play("", 3.0f, 90);
  ASSERT_EQ(r.process.exitCode, 0) << r.process.stderrText;
  const nlohmann::json& end = r.frames.back();
  // The layout is generated again from the seed the run reports, so districts match the city that
  // was played, whatever its seed.
  const content::city::CityLayout city = content::city::CityLayout::Generate(end["seed"].get<uint32_t>());
  std::map<int, int> byDistrict;
  double nearest = 1e9;
  const nlohmann::json& start = end["player"]["position"];
  for (const auto& v : end["vehicles"]["active"]) {
    const std::string key = v["key"];
    // Vehicles under this prefix, such as the helicopter, must not help a district reach its
    // count.
    if (key.rfind("car/special/", 0) == 0) continue;
    const glm::vec2 xz(v["position"][0].get<float>(), v["position"][2].get<float>());
    ++byDistrict[static_cast<int>(city.DistrictAt(xz))];
    nearest = std::min(nearest, Dist(v["position"], start));
    EXPECT_LT(v["speed"].get<double>(), 1.0) << key << " is rolling away";
    EXPECT_EQ(v["driver"], "none");
  }
  // A district without cars has no map entry; the lookup adds one with 0, which fails the check as
  // it should.
  for (int d = 1; d <= 7; ++d) EXPECT_GE(byDistrict[d], 2) << content::city::DistrictName(static_cast<content::city::District>(d));
  EXPECT_LT(nearest, 40.0);
}

TEST_F(VehicleRun, ABadVehicleCommandSaysWhatWasWrong) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {{R"({"t": 0.5, "cmd": "car Hummer"})", "no vehicle 'Hummer'"},
               {R"({"t": 0.5, "cmd": "car Taxi far"})", "'far' is not a distance"},
               {R"({"t": 0.5, "cmd": "gas -1"})", "usage: gas S"},
               {R"({"t": 0.5, "cmd": "planefire laser 2"})", "usage: planefire"},
               {R"({"t": 0.5, "cmd": "damage 10 farthest"})", "usage: damage N [nearest]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Run r = Play(std::string(c.line) + "\n", 1.0f);
    EXPECT_EQ(r.process.exitCode, 2);
    EXPECT_NE(r.process.stderrText.find(c.says), std::string::npos) << r.process.stderrText;
    // The run was asked for 1.0 s and the bad command is due at 0.5 s, so it must end early or
    // never produce a frame.
    EXPECT_TRUE(r.frames.empty() || r.frames.back()["time"].get<double>() < 0.9);
  }
}

}  // namespace
