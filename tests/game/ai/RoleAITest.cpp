// The brain on roles put together the way the templates put them: its transitions as a table, the
// route, the scan for the nearest enemy, the shouts, the walk to a car door, the police, the
// sidestep, and the faults mended in it.
#include <functional>
#include <string>
#include <vector>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Physics.h"
#include "game/ai/AIData.h"
#include "game/ai/AiFixture.h"

namespace aitest {
namespace {

using game::RoleAI;

// Puts brains on the baked floor and steps game time, then reads what the brain decided: its Mode,
// target, moveTarget and the move it writes into the role's state.
class RoleAITest : public AiTest {
 protected:
  // A brain started as a spawner starts it: no route, standing where it is.
  Role Started(RT type, glm::vec3 pos, WT weapon = WT::拳头, const std::string& name = "npc") {
    Role r = Brainy(type, pos, weapon, name);
    RoleAI* b = Brain(r);
    // The start point has to be in place before the reset, since a brain with no route walks to
    // it. Set to the role's own position, it keeps the role where it is.
    b->startPos = pos;
    b->ResetRoleAi();
    return r;
  }
  // The points are filled in while the build scope is open, so they are there before the
  // component's creation step runs. The component belongs to the scene object, and callers just
  // borrow the pointer.
  game::AIData* Route(std::vector<glm::vec3> pts) {
    engine::Scene::BuildScope scope(S());
    auto* d = S().CreateObject("route")->AddComponent<game::AIData>();
    d->points = std::move(pts);
    return d;
  }
  // Length of the move the brain asks for, not a measured velocity: 0.5 is a walk and 0.8 a run.
  static float Speed(const Role& r) { return glm::length(r.info->state.move); }

 public:
  // Public because the table's lambdas receive the fixture as a RoleAITest reference, and a
  // derived test cannot reach protected members through a reference to its base.
  rolelife::RecordingFacade* Facade() { return facade_; }
};

// ---- the transitions ----

TEST_F(RoleAITest, TransitionsAsATable) {
  // One row: who the role is, what it carries, how far along z the enemy stands, what happens to
  // them, how long to wait, and the Mode expected then.
  struct Case {
    const char* name;
    RT type;
    WT weapon;
    float enemyAt;  // metres ahead of the role
    std::function<void(RoleAI&, Role& self, Role& enemy, RoleAITest& t)> act;
    float seconds;
    const char* mode;  // what the brain is doing afterwards
  };
  // Several rows differ in a single thing, so a failure points at its cause. A thug with the
  // pistol attacks at 8 m, but at 25 m keeps chasing, and at 8 m with hiddenAttack set it chases
  // too.
  const std::vector<Case> cases = {
      {"wandering, sees nothing: stays wandering", RT::灰色_平民, WT::拳头, 25.0f, [](RoleAI&, Role&, Role&, RoleAITest&) {}, 1.0f, "walking"},
      {"wandering, hit by the enemy: alert and runs at it", RT::灰色_平民, WT::拳头, 25.0f,
       [](RoleAI& b, Role&, Role& e, RoleAITest&) { b.CallAround(e.info); }, 0.5f, "alert"},
      {"alert, enemy within reach and in the line of fire: attacks", RT::黄色_歹徒, WT::格洛克手枪, 8.0f,
       [](RoleAI& b, Role&, Role& e, RoleAITest&) { b.CallAround(e.info); }, 0.5f, "attacking"},
      {"alert, enemy out of reach: keeps chasing", RT::黄色_歹徒, WT::格洛克手枪, 25.0f,
       [](RoleAI& b, Role&, Role& e, RoleAITest&) { b.CallAround(e.info); }, 0.5f, "alert"},
      {"alert, combat hidden by the host: chases, never raises the weapon", RT::黄色_歹徒, WT::格洛克手枪, 8.0f,
       [](RoleAI& b, Role&, Role& e, RoleAITest& t) {
         // The flag goes up before the call, so the brain is never alerted while combat is still
         // allowed.
         t.Facade()->hiddenAttack = true;
         b.CallAround(e.info);
       },
       0.5f, "alert"},
      {"alert, the enemy dies: calms down", RT::黄色_歹徒, WT::拳头, 25.0f,
       [](RoleAI& b, Role&, Role& e, RoleAITest&) {
         b.CallAround(e.info);
         e.info->VerdictDead(nullptr, 1e6f);
       },
       0.5f, "walking"},
      {"alert for longer than searchEnemyTime: calms down", RT::黄色_歹徒, WT::拳头, 25.0f,
       [](RoleAI& b, Role&, Role& e, RoleAITest&) { b.CallAround(e.info); }, 21.0f, "walking"},
      {"police, hit: takes the target but is never alerted", RT::蓝色_警察, WT::拳头, 25.0f,
       [](RoleAI& b, Role&, Role& e, RoleAITest&) {
         // The police job comes first, so that the call already meets an officer. It then keeps
         // the mode "police" instead of turning "alert".
         b.SetPlice();
         b.CallAround(e.info);
       },
       0.5f, "police"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one facade, so the flag raised by the hidden-combat row is lowered again
    // here.
    facade_->hiddenAttack = false;
    // Both roles stand at x = 10, clear of the wall across x = 0, so nothing blocks the line
    // between them. An enemyAt of 8 puts the enemy at z = -12, and 25 puts it at z = 5.
    Role self = Started(c.type, {10.0f, 0.0f, -20.0f}, c.weapon, "self");
    // The enemy stands still: an idle civilian of another group (the player's group for police).
    Role enemy = MakeRole(c.type == RT::灰色_平民 ? RT::黑色_黑手党 : RT::灰色_平民, false,
                          {10.0f, 0.0f, -20.0f + c.enemyAt}, "enemy");
    RoleAI& b = *Brain(self);
    c.act(b, self, enemy, *this);
    Seconds(c.seconds);
    EXPECT_STREQ(b.Mode(), c.mode);
    if (std::string(c.mode) == "alert") {
      EXPECT_NEAR(b.moveSpeed, 0.8f, 1e-6f) << "alerted roles run";
    }
    if (std::string(c.mode) == "attacking") {
      EXPECT_TRUE(self.info->attacking);
    }
    // Calming down has to undo the whole alert: the hunting flag, the place to go and the running
    // speed.
    if (std::string(c.mode) == "walking") {
      EXPECT_FALSE(b.autoEnemy);
      EXPECT_EQ(b.moveTarget, b.startPos) << "back to wandering: with no route, its start point";
      EXPECT_NEAR(b.moveSpeed, 0.5f, 1e-6f);
    }
    self.info->RoleDelete();
    enemy.info->RoleDelete();
    // Removal takes some game time. The wait clears both roles away before the next row puts new
    // ones on the same spot.
    Seconds(1.2f);
  }
}

// A call for help must leave both the flag and the target untouched for these two, because their
// movement is decided elsewhere.
TEST_F(RoleAITest, CallsAreIgnoredByThePlayerAndByDrivers) {
  Role enemy = MakeRole(RT::黑色_黑手党, false, {0.0f, 0.0f, 20.0f}, "enemy");
  Role driver = Started(RT::灰色_平民, {10.0f, 0.0f, 10.0f});
  engine::SceneObject* carObj = S().CreateObject("car");
  auto* car = carObj->AddComponent<RecordingCar>();
  car->PlayerCameraRoot = carObj;
  // Having useCar set is enough to count as a driver; this role is never actually seated.
  Brain(driver)->useCar = car;
  Brain(driver)->CallAround(enemy.info);
  EXPECT_FALSE(Brain(driver)->autoEnemy);
  EXPECT_FALSE(Brain(driver)->targetPos);

  Role player = Player({-10.0f, 0.0f, 10.0f});
  auto* own = player.obj->AddComponent<RoleAI>();
  // The brain was added after the player's set-up, so the link to the player is made by hand.
  own->player = player.info;
  own->CallAround(enemy.info);
  EXPECT_FALSE(own->autoEnemy);
  EXPECT_FALSE(own->targetPos);
}

// ---- the scan ----

TEST_F(RoleAITest, ScanPicksTheNearestLivingEnemyOfAnotherGroupWithinRange) {
  // From the scanning role the others stand 2, 3, 8, 20 and 35 m away. The two closest are ruled
  // out by group and by death, so the first right answer is the one at 8 m.
  Role self = Started(RT::黄色_歹徒, {10.0f, 0.0f, -20.0f});
  MakeRole(RT::黄色_歹徒, false, {10.0f, 0.0f, -18.0f}, "friend");
  Role dead = MakeRole(RT::灰色_平民, false, {10.0f, 0.0f, -17.0f}, "dead");
  dead.info->VerdictDead(nullptr, 1e6f);
  Role near = MakeRole(RT::灰色_平民, false, {10.0f, 0.0f, -12.0f}, "near");
  Role far = MakeRole(RT::黑色_黑手党, false, {10.0f, 0.0f, 0.0f}, "far");
  MakeRole(RT::黑色_黑手党, false, {10.0f, 0.0f, 15.0f}, "outside");
  RoleAI& b = *Brain(self);
  ASSERT_TRUE(b.SearchEnemy());
  EXPECT_EQ(b.targetPos.get(), near.info);
  // In spite of its name, targetNull is true once a target has been found.
  EXPECT_TRUE(b.targetNull);
  near.info->VerdictDead(nullptr, 1e6f);
  // With the one at 8 m dead, the next scan moves on to the one at 20 m.
  ASSERT_TRUE(b.SearchEnemy());
  EXPECT_EQ(b.targetPos.get(), far.info);
  far.info->VerdictDead(nullptr, 1e6f);
  EXPECT_FALSE(b.SearchEnemy()) << "the mafioso 35 m away is beyond the 30 m scan";
  EXPECT_FALSE(b.targetPos) << "a dying target is dropped when nobody else is found";
}

TEST_F(RoleAITest, AlertedRoleRescansEveryTenSecondsAndTakesTheNearest) {
  Role self = Started(RT::黄色_歹徒, {10.0f, 0.0f, -20.0f});
  Role first = MakeRole(RT::灰色_平民, false, {10.0f, 0.0f, -5.0f}, "first");
  RoleAI& b = *Brain(self);
  b.CallAround(first.info);
  // Created after the call, 4 m away against 15 m for the first target. The brain holds on to its
  // first target until the rescan, which falls between 9 and 10.5 seconds.
  Role closer = MakeRole(RT::灰色_平民, false, {14.0f, 0.0f, -20.0f}, "closer");
  Seconds(9.0f);
  EXPECT_EQ(b.targetPos.get(), first.info);
  Seconds(1.5f);
  EXPECT_EQ(b.targetPos.get(), closer.info);
}

// ---- shouts ----

TEST_F(RoleAITest, EachRoleShoutsAtMostOncePerTenSeconds) {
  Role self = Started(RT::灰色_平民, {10.0f, 0.0f, -20.0f});
  Role enemy = MakeRole(RT::黑色_黑手党, false, {10.0f, 0.0f, 0.0f}, "enemy");
  RoleAI& b = *Brain(self);
  Seconds(10.5f);  // speech is allowed after the first ten seconds
  // The calls fall at about 10.5 s (twice), 13.5 s and 21.5 s. The second and third come within
  // ten seconds of the first shout and stay silent; the last is 11 s after it and is heard.
  b.CallAround(enemy.info);
  b.CallAround(enemy.info);
  Seconds(3.0f);
  b.CallAround(enemy.info);
  EXPECT_EQ(b.shouts, 1);
  Seconds(8.0f);
  b.CallAround(enemy.info);
  EXPECT_EQ(b.shouts, 2);
}

TEST_F(RoleAITest, PoliceWithNoLivingTargetShoutsNoMoreThanOncePerTenSeconds) {
  Role player = Player({0.0f, 0.0f, 20.0f});
  Role cop = Started(RT::蓝色_警察, {10.0f, 0.0f, -20.0f});
  RoleAI& b = *Brain(cop);
  b.SetPlice();
  b.PoliceDown();
  // The count is taken after PoliceDown, so a line spoken while getting out does not weigh on the
  // limit below.
  const int first = b.shouts;
  player.info->VerdictDead(nullptr, 1e6f);  // the player lies dead: the officer has no living target
  // 21 seconds hold two full intervals, hence one or two lines. Shouting every frame would give
  // hundreds.
  Seconds(21.0f);
  EXPECT_LE(b.shouts - first, 2) << "one line each ten seconds at most, not one a frame";
  EXPECT_GE(b.shouts - first, 1);
}

// ---- route ----

TEST_F(RoleAITest, WalksItsRouteFromTheNearestWaypointAndWraps) {
  // Not Started, because the route has to be in place before the first reset picks a waypoint.
  Role self = Brainy(RT::灰色_平民, {20.0f, 0.0f, -20.0f});
  RoleAI& b = *Brain(self);
  // From z = -20 the last two points are both 20 m away, and the others are 40 m and about 57 m.
  // The tie goes to the lower index, 2.
  b.aIData = Route({{-20.0f, 0.0f, 20.0f}, {20.0f, 0.0f, 20.0f}, {20.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}});
  b.startPos = {20.0f, 0.0f, -20.0f};
  b.ResetRoleAi();
  Seconds(0.2f);
  EXPECT_EQ(b.customIndex, 2) << "the nearest waypoint; of two equal points the first";
  EXPECT_NEAR(Speed(self), 0.5f, 1e-4f) << "walking, towards the waypoint";
  EXPECT_GT(self.info->state.move.z, 0.45f);
  // Arrival at each waypoint moves on to the next, wrapping after the last.
  const std::vector<int> expected = {3, 0, 1, 2};
  // Points 2 and 3 coincide, so the second round arrives without moving. Each frame still advances
  // by one waypoint, so the duplicate is not skipped.
  for (int next : expected) {
    self.root->transform()->SetPosition(b.moveTarget);
    // The character can drift from its root while walking. Clearing the local offset puts it
    // exactly on the waypoint, not just its parent.
    self.info->transform()->SetLocalPosition(glm::vec3(0.0f));
    Frames(1);
    EXPECT_EQ(b.customIndex, next);
  }
}

TEST_F(RoleAITest, WithoutARouteItHeadsForItsStartPoint) {
  Role self = Brainy(RT::灰色_平民, {0.0f, 0.0f, -20.0f});
  RoleAI& b = *Brain(self);
  b.startPos = {15.0f, 0.0f, -20.0f};
  b.ResetRoleAi();
  Seconds(0.3f);
  EXPECT_EQ(b.moveTarget, b.startPos);
  EXPECT_GT(self.info->state.move.x, 0.45f);
}

// ---- the walk to a car door ----

class WalkToCar : public RoleAITest {
 protected:
  // The player stands 10 m from the door. The brain has to be added before Init runs, or there
  // would be nothing for Init to start.
  void SetUp() override {
    RoleAITest::SetUp();
    player = Player({10.0f, 0.0f, -20.0f});
    brain = player.obj->AddComponent<RoleAI>();
    player.info->Init();  // the player's set-up starts its brain
    engine::SceneObject* carObj = S().CreateObject("car");
    car = carObj->AddComponent<RecordingCar>();
    door = S().CreateObject("door", carObj);
    door->transform()->SetPosition({10.0f, 0.0f, -10.0f});
    car->readyUpCarPos = door;
    car->PlayerCameraRoot = carObj;
    player.info->Cc = car;
  }
  // The first callback is for arriving, the second for giving up; each test counts both, to see
  // that one ran and the other did not. AIOff set to true means the brain, not the controls,
  // steers the player.
  void Walk() {
    brain->SetNav(door->transform()->position(), true, [this] { ++acts; }, [this] { ++backs; });
    player.info->AIOff = true;
  }
  Role player;
  RoleAI* brain = nullptr;
  RecordingCar* car = nullptr;
  engine::SceneObject* door = nullptr;
  int acts = 0, backs = 0;
};

TEST_F(WalkToCar, ArrivalAtTheDoorRunsTheGetIn) {
  Walk();
  Frames(4);  // plan, adopt, pass the corner it stands on, steer
  EXPECT_STREQ(brain->Mode(), "toCar");
  EXPECT_NEAR(Speed(player), 0.8f, 1e-4f) << "the walk to a car is a run";
  // The player is put at the door instead of walking there, so a single frame is enough to notice
  // the arrival.
  player.root->transform()->SetPosition(door->transform()->position());
  player.info->transform()->SetLocalPosition(glm::vec3(0.0f));
  Frames(1);
  EXPECT_EQ(acts, 1);
  EXPECT_EQ(backs, 0);
}

TEST_F(WalkToCar, TouchingTheControlsGivesTheWalkUpAtOnce) {
  Walk();
  Frames(3);
  // The key is queued, not applied on the spot, so the test gives it two frames to reach the
  // brain.
  engine_->GetModule<engine::InputModule>()->QueueKey(engine::KeyCode::W, true);
  Frames(2);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(acts, 0);
  EXPECT_EQ(brain->moveTarget, glm::vec3(0.0f));
}

TEST_F(WalkToCar, AfterFiveSecondsTheRoleIsSeatedAnywayUnlessTheCarIsGone) {
  struct Case {
    const char* name;
    std::function<void(RecordingCar&)> meanwhile;
    int acts, backs;
  };
  // Each row must end in exactly one callback. A car that is still there seats the player late;
  // one that is switched off or wrecked makes the walk count as given up.
  const std::vector<Case> cases = {
      {"the car waits", [](RecordingCar&) {}, 1, 0},
      {"the car went back to the pool", [](RecordingCar& c) { c.gameObject()->SetActive(false); }, 0, 1},
      {"the car was wrecked", [](RecordingCar& c) { c.carDaed = true; }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One player and one car serve all the rows, so the counters, the car's state and the player's
    // car are restored before each walk.
    acts = backs = 0;
    car->gameObject()->SetActive(true);
    car->carDaed = false;
    player.info->Cc = car;
    // A wall of its own between role and door: it never gets there.
    door->transform()->SetPosition({10.0f, 0.0f, 29.0f});
    Walk();
    // Runs after the walk has begun, so the car disappears while the player is already on the way.
    c.meanwhile(*car);
    // 4.8 s is just short of the limit and nothing may have happened yet; another 0.4 s brings it
    // to 5.2 s, past the limit.
    Seconds(4.8f);
    EXPECT_EQ(acts + backs, 0);
    Seconds(0.4f);
    EXPECT_EQ(acts, c.acts);
    EXPECT_EQ(backs, c.backs);
  }
}

TEST_F(WalkToCar, ThePlayersGetInRequestWalksItToTheDoorAndSeatsIt) {
  struct SeatingCar : RecordingCar {
    // This counter hides the base's pointer of the same name, so seating->seated below is the
    // number of get-in calls.
    int seated = 0;
    void UpCarOpenDoor(game::PlayerInfo*) override { ++seated; }
  };
  engine::SceneObject* carObj = S().CreateObject("car2");
  auto* seating = carObj->AddComponent<SeatingCar>();
  engine::SceneObject* door2 = S().CreateObject("door2", carObj);
  door2->transform()->SetPosition({14.0f, 0.0f, -20.0f});
  seating->readyUpCarPos = door2;
  seating->PlayerCameraRoot = carObj;
  player.info->Cc = seating;
  // Goes through the player's own request instead of calling SetNav, so it covers the wiring
  // between player, brain and car. The door is 4 m away along x, which is why move.x is checked.
  player.info->OnUpCar();
  EXPECT_TRUE(player.info->AIOff) << "the brain steers the player to the door";
  Frames(4);
  EXPECT_GT(player.info->state.move.x, 0.7f) << "running towards the door";
  player.root->transform()->SetPosition(door2->transform()->position());
  player.info->transform()->SetLocalPosition(glm::vec3(0.0f));
  Frames(1);
  EXPECT_EQ(seating->seated, 1);
  EXPECT_FALSE(player.info->AIOff) << "seated: the player's controls again";
}

// ---- cars and police ----

TEST_F(RoleAITest, DriverIsSeatedOneSecondAfterItsStartAndStopsUsingThePathFollower) {
  Role driver = Brainy(RT::灰色_平民, {10.0f, 0.0f, -20.0f});
  engine::SceneObject* carObj = S().CreateObject("car");
  auto* car = carObj->AddComponent<RecordingCar>();
  car->PlayerCameraRoot = carObj;
  RoleAI& b = *Brain(driver);
  // The car is given before the reset, which then makes the car's root the moving body at once,
  // although the driver gets in only a second later.
  b.useCar = car;
  b.ResetRoleAi();
  EXPECT_EQ(b.root.get(), carObj) << "while it has a car, the car's root is the body that moves";
  EXPECT_EQ(b.navigator.root.get(), carObj);
  Seconds(0.9f);
  EXPECT_EQ(car->quickUps, 0);
  Seconds(0.2f);
  EXPECT_EQ(car->quickUps, 1);
  // An ordinary driver steers straight at its waypoints once seated, so path following is off.
  EXPECT_FALSE(b.usingNav);
}

TEST_F(RoleAITest, DriverSteersAtItsWaypointAndTakesTheNextWithinFiveUnits) {
  struct Case {
    const char* name;
    bool policeCar;
  };
  // A patrol car of the traffic drives its route like any other car: only an officer sent for
  // the player hunts from one.
  for (const Case& k : std::vector<Case>{{"taxi", false}, {"patrol car", true}}) {
    SCOPED_TRACE(k.name);
    // A player is present so that a driver wrongly hunting would show: its direction would point
    // to (25, 25) instead of the waypoint.
    Player({25.0f, 0.0f, 25.0f});
    Role driver = Brainy(RT::灰色_平民, {-10.0f, 0.0f, -20.0f});
    engine::SceneObject* carObj = S().CreateObject("car");
    carObj->transform()->SetPosition({-10.0f, 0.0f, -20.0f});
    auto* car = carObj->AddComponent<RecordingCar>();
    car->PlayerCameraRoot = carObj;
    car->isPolice = k.policeCar;
    RoleAI& b = *Brain(driver);
    // The first waypoint is the nearest, 20 units straight ahead along z. The direction is the
    // plain difference, not normalised, so its z reads 20.
    b.aIData = Route({{-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, -20.0f}});
    b.useCar = car;
    b.ResetRoleAi();
    Seconds(1.1f);
    ASSERT_EQ(car->quickUps, 1);
    b.SetCustomPath();  // the seated car asks for its route
    Frames(1);
    EXPECT_FALSE(b.usingNav);
    EXPECT_EQ(b.moveTarget, glm::vec3(-10.0f, 0.0f, 0.0f));
    EXPECT_NEAR(b.direction.z, 20.0f, 0.01f) << "straight at the waypoint, not at the player";
    EXPECT_NEAR(b.direction.x, 0.0f, 0.01f);
    EXPECT_GT(driver.info->state.move.z, 0.99f) << "full ahead";
    // The waypoint is at z = 0, so -5.5 is just outside the five-unit radius and -4.9 further down
    // is just inside it.
    carObj->transform()->SetPosition({-10.0f, 0.0f, -5.5f});
    Frames(1);
    EXPECT_EQ(b.moveTarget, glm::vec3(-10.0f, 0.0f, 0.0f)) << "5.5 away: not there yet";
    carObj->transform()->SetPosition({-10.0f, 0.0f, -4.9f});
    Frames(1);
    EXPECT_EQ(b.moveTarget, glm::vec3(10.0f, 0.0f, 0.0f)) << "within five: the next waypoint";
    EXPECT_EQ(car->downs, 0);
    // The brain lets go of the car before both are switched off, so the second round starts
    // without a driver from the first.
    b.useCar.reset();
    driver.root->SetActive(false);
    carObj->SetActive(false);
  }
}

TEST_F(RoleAITest, LeavingTheCarHandsRootAndPathFollowerBackToTheCharacterAtOnce) {
  Role driver = Brainy(RT::灰色_平民, {10.0f, 0.0f, -20.0f});
  engine::SceneObject* carObj = S().CreateObject("car");
  // The car is placed far from the driver, so a brain still using the car's root would steer from
  // a clearly wrong place.
  carObj->transform()->SetPosition({-20.0f, 0.0f, 20.0f});
  auto* car = carObj->AddComponent<RecordingCar>();
  car->PlayerCameraRoot = carObj;
  RoleAI& b = *Brain(driver);
  b.useCar = car;
  b.ResetRoleAi();
  Seconds(1.2f);
  // Forced out: the car lets go of its driver.
  b.useCar.reset();
  Frames(1);
  EXPECT_EQ(b.root.get(), driver.obj);
  EXPECT_EQ(b.navigator.root.get(), driver.obj) << "the path follower must not steer from the car's place";
}

TEST_F(RoleAITest, PoliceCarStopsWithinTenUnitsAndTheOfficerHuntsThePlayerOnFoot) {
  Role player = Player({10.0f, 0.0f, 20.0f});
  Role cop = Brainy(RT::蓝色_警察, {10.0f, 0.0f, -20.0f});
  engine::SceneObject* carObj = S().CreateObject("policeCar");
  carObj->transform()->SetPosition({10.0f, 0.0f, -20.0f});
  auto* car = carObj->AddComponent<RecordingCar>();
  car->PlayerCameraRoot = carObj;
  car->isPolice = true;
  RoleAI& b = *Brain(cop);
  b.useCar = car;
  b.startPos = carObj->transform()->position();
  // The police job is given before the reset, and the reset keeps it: the officer is seated like
  // any driver but holds on to its path follower.
  b.SetPlice();
  b.ResetRoleAi();
  Seconds(1.2f);
  ASSERT_EQ(car->quickUps, 1);
  EXPECT_TRUE(b.usingNav) << "police keep the path follower";
  b.SetCustomPath();  // the seated car asks for its target
  Frames(1);
  // The player is 40 units ahead along z, and the direction is again an unscaled difference.
  EXPECT_GT(b.direction.z, 30.0f) << "steering straight at the player";
  EXPECT_EQ(car->downs, 0);
  // z = 11 is 9 units from the player, inside the stopping distance of ten. Within one frame the
  // car brakes, the officer is out and the target is the player.
  carObj->transform()->SetPosition({10.0f, 0.0f, 11.0f});
  Frames(1);
  EXPECT_EQ(car->downs, 1);
  EXPECT_TRUE(car->brake);
  EXPECT_FALSE(b.useCar);
  EXPECT_EQ(b.targetPos.get(), player.info);
  EXPECT_STREQ(b.Mode(), "police");
  EXPECT_EQ(b.root.get(), cop.obj);
}

TEST_F(RoleAITest, PoliceRoleBackFromThePoolIsAnOrdinaryRoleAgain) {
  // A living player gives a leftover police job somebody to chase, which would show in moveTarget
  // at the end.
  Player({10.0f, 0.0f, 20.0f});
  Role cop = Started(RT::蓝色_警察, {10.0f, 0.0f, -20.0f});
  RoleAI& b = *Brain(cop);
  b.SetPlice();
  b.PoliceDown();
  cop.info->RoleDelete();
  Seconds(1.5f);
  ASSERT_FALSE(cop.root->activeInHierarchy());
  EXPECT_FALSE(b.isPolice) << "closing the brain forgets the police job";
  // Lent again to a pedestrian spawner: it walks to its start point, not at the player.
  cop.root->SetActive(true);
  cop.root->transform()->SetPosition({-10.0f, 0.0f, -20.0f});
  // Lending again repeats the spawner's order: activate, place, Init, start point, reset. The
  // brain then has a new start point before it chooses where to go.
  cop.info->Init();
  b.startPos = {-20.0f, 0.0f, -20.0f};
  b.ResetRoleAi();
  Seconds(0.5f);
  EXPECT_EQ(b.moveTarget, b.startPos);
  EXPECT_STREQ(b.Mode(), "walking");
}

TEST_F(RoleAITest, ClosedOrSwitchedOffBrainLeavesTheFrameRegistry) {
  Role self = Started(RT::灰色_平民, {10.0f, 0.0f, -20.0f});
  RoleAI& b = *Brain(self);
  EXPECT_TRUE(facade_->IsRegistered(&b));
  // Two ways out of the registry are checked: death here, and switching off the root object of a
  // living role below.
  self.info->VerdictDead(nullptr, 1e6f);
  EXPECT_FALSE(facade_->IsRegistered(&b));
  EXPECT_FALSE(b.Registered());
  Role other = Started(RT::灰色_平民, {-10.0f, 0.0f, -20.0f}, WT::拳头, "other");
  ASSERT_TRUE(facade_->IsRegistered(Brain(other)));
  other.root->SetActive(false);
  EXPECT_FALSE(facade_->IsRegistered(Brain(other)));
}

// ---- gangs ----

TEST_F(RoleAITest, GangMembersPickFightsWithRivalGangsButNotWithCivilians) {
  Role yellow = Started(RT::黄色_歹徒, {10.0f, 0.0f, -20.0f}, WT::格洛克手枪, "yellow");
  Role purple = Started(RT::紫色_匪徒, {10.0f, 0.0f, -14.0f}, WT::格洛克手枪, "purple");
  // The civilian is 6 m from yellow, just as purple is, so distance alone cannot explain which of
  // them yellow picks.
  Role civilian = Started(RT::灰色_平民, {16.0f, 0.0f, -20.0f}, WT::拳头, "civilian");
  // Nobody calls these roles to arms: with 15 m of feudRange each gang member has to find its
  // rival by itself. The civilian's brain is left as it was.
  for (const Role* r : {&yellow, &purple}) Brain(*r)->feudRange = 15.0f;
  Seconds(1.5f);
  EXPECT_EQ(Brain(yellow)->targetPos.get(), purple.info);
  EXPECT_EQ(Brain(purple)->targetPos.get(), yellow.info);
  EXPECT_FALSE(Brain(civilian)->targetPos);
  Seconds(0.5f);
  EXPECT_STREQ(Brain(yellow)->Mode(), "attacking");
  EXPECT_STREQ(Brain(purple)->Mode(), "attacking");
}

// ---- the sidestep ----

TEST_F(RoleAITest, ObstacleJustAheadMakesItStepOneUnitAside) {
  Role self = Brainy(RT::灰色_平民, {10.0f, 0.0f, -20.0f});
  RoleAI& b = *Brain(self);
  b.startPos = {10.0f, 0.0f, 0.0f};
  b.ResetRoleAi();
  // With nothing ahead the flag stays down, which shows that the post placed next is what raises
  // it.
  Frames(2);
  EXPECT_FALSE(b.collisionBarrier);
  // A post reaching into the space 0.55 to 0.85 ahead and 0.5 to 1.5 up, a little to the right.
  {
    // The scope closes before LookAround is called, so the post's collider has been created by the
    // time the brain probes for it.
    engine::Scene::BuildScope scope(S());
    engine::SceneObject* post = S().CreateObject("post");
    post->transform()->SetPosition(self.info->transform()->position() + self.info->transform()->forward() * 0.8f +
                                   self.info->transform()->right() * 0.2f + glm::vec3(0.0f, 1.0f, 0.0f));
    // With the role facing along z, the post spans 0.7 to 0.9 ahead, 0.8 to 1.2 up and 0.05 to
    // 0.35 to the right, so it reaches into the probed space.
    post->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.4f, 0.2f});
  }
  EXPECT_TRUE(b.LookAround());
  EXPECT_TRUE(b.collisionBarrier);
  // A distance of 1 together with a sideways part of 1 leaves nothing forwards or back: the step
  // is purely to the side. The absolute value accepts left or right.
  EXPECT_NEAR(glm::distance(b.collisionTarget, self.info->transform()->position()), 1.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(glm::dot(b.collisionTarget - self.info->transform()->position(), self.info->transform()->right())),
              1.0f, 1e-3f);
}

}  // namespace
}  // namespace aitest
