// The pedestrian, traffic, parked-car and police spawners: when they add, where, how far away they
// remove, the police counts against the wanted level, and the faults mended in them.
#include <algorithm>
#include <string>
#include <vector>

#include "game/ai/AiFixture.h"
#include "game/ai/CreateCar.h"
#include "game/ai/CreateCarNormal.h"
#include "game/ai/CreatePlice.h"
#include "game/ai/CreateRole.h"

namespace aitest {
namespace {

using game::CarController;
using game::CreateCar;
using game::CreateCarNormal;
using game::CreatePlice;
using game::CreateRole;

// Runs each spawner in the fixture's scene and compares the cars and roles below it with what its
// timed checks should have produced. Helpers build a spawner inside a build scope, set its fields,
// and for traffic and parked cars wind the timer forward so that the first check is due at once. A
// test then lets time pass, moves roles or cars or changes the wanted level, and counts again
// through the spawner's own collecting methods. The waits are cumulative, so changing one shifts
// which check the later expectations fall after.
class SpawnerTest : public AiTest {
 protected:
  // The fields are set while the build scope is still open, and no frame runs here, so the
  // caller's first frame is also the spawner's first check.
  CreateRole* Pedestrians(RT type, glm::vec3 at, int count, WT far = WT::格洛克手枪) {
    engine::Scene::BuildScope scope(S());
    engine::SceneObject* o = S().CreateObject("spawner");
    o->transform()->SetPosition(at);
    auto* c = o->AddComponent<CreateRole>();
    c->roleType = type;
    c->createNum = count;
    c->farweaponType = far;
    c->nearWeaponType = WT::拳头;
    return c;
  }
  // The route sits on a child object and holds the possible spawn points rather than waypoints.
  // Unlike the traffic helper, this leaves the timer alone, so the first police check comes ten
  // seconds into the test.
  CreatePlice* Police(std::vector<glm::vec3> points) {
    engine::Scene::BuildScope scope(S());
    engine::SceneObject* o = S().CreateObject("police");
    auto* route = S().CreateObject("spawnPoints", o)->AddComponent<game::AIData>();
    route->points = std::move(points);
    auto* c = o->AddComponent<CreatePlice>();
    c->aIData = route;
    return c;
  }
  // A traffic spawner whose first check (10 s after its start) is due at the next frame, unless
  // asked to start from the beginning.
  CreateCar* Traffic(glm::vec3 at, std::vector<glm::vec3> route, bool fromTheStart = false) {
    // Declared outside the inner block because the build scope has to close before a frame can be
    // run on the finished spawner.
    CreateCar* c = nullptr;
    {
      engine::Scene::BuildScope scope(S());
      engine::SceneObject* o = S().CreateObject("traffic");
      o->transform()->SetPosition(at);
      auto* data = S().CreateObject("route", o)->AddComponent<game::AIData>();
      data->points = std::move(route);
      c = o->AddComponent<CreateCar>();
      c->carIndex = game::AnimatorStates::CarIndex::Taxi;
      c->aIData = data;
    }
    if (!fromTheStart) {
      // The frame lets the spawner start before its timer is overwritten. With nowTime equal to
      // createTime the check is due at the next frame, which the caller runs; everything the check
      // depends on can still be put in place before that.
      Frames(1);
      c->nowTime = c->createTime;
    }
    return c;
  }
  // Built like the traffic spawner but without a route, since parked cars get no driver. The timer
  // is always wound forward, so the first check falls in the caller's next frame.
  CreateCarNormal* Parked(glm::vec3 at, int count) {
    CreateCarNormal* c = nullptr;
    {
      engine::Scene::BuildScope scope(S());
      engine::SceneObject* o = S().CreateObject("parked");
      o->transform()->SetPosition(at);
      c = o->AddComponent<CreateCarNormal>();
      c->carIndex = game::AnimatorStates::CarIndex::Taxi;
      c->createNum = count;
    }
    Frames(1);
    c->nowTime = c->createTime;
    return c;
  }
  // Collects by parentage and not by distance, so a car driven far down the street still counts
  // for its spawner until it is reparented or returned to the pool.
  static std::vector<game::CarControllerBase*> CarsBelow(const engine::Component& c) {
    std::vector<game::CarControllerBase*> out;
    CreateCar::CollectCars(c.transform(), out);
    return out;
  }
  static std::vector<game::PlayerInfo*> RolesBelow(const engine::Component& c) {
    std::vector<game::PlayerInfo*> out;
    CreateRole::Collect(c.transform(), out);
    return out;
  }
  static void Move(engine::SceneObject* root, glm::vec3 to) { root->transform()->SetPosition(to); }
  static void Move(Role& r, glm::vec3 to) {
    r.root->transform()->SetPosition(to);
    // The body has its own transform below the root and may have walked away from it. Without this
    // reset, a role that had strayed two units would end up two units from the requested place.
    r.info->transform()->SetLocalPosition(glm::vec3(0.0f));
  }
  static int Living(const CreateRole& c) {
    int n = 0;
    for (game::PlayerInfo* p : c.Roles()) n += !p->DeaDying;
    return n;
  }
};

// Checks are three seconds apart, starting with the first frame: one role at 2.9 s, two at 3.1 s,
// three at 6.1 s, and still three six seconds later because the count is reached.
TEST_F(SpawnerTest, AddsOnePedestrianPerCheckUntilItHasItsCountEachWithinAUnit) {
  Player({10.0f, 0.0f, 20.0f});
  CreateRole* c = Pedestrians(RT::灰色_平民, {10.0f, 0.0f, -20.0f}, 3);
  Frames(1);
  EXPECT_EQ(c->Roles().size(), 1u) << "the first check comes with the first frame";
  Seconds(2.9f);
  EXPECT_EQ(c->Roles().size(), 1u);
  Seconds(0.2f);
  EXPECT_EQ(c->Roles().size(), 2u);
  Seconds(3.0f);
  EXPECT_EQ(c->Roles().size(), 3u);
  Seconds(6.0f);
  EXPECT_EQ(c->Roles().size(), 3u);
  for (game::PlayerInfo* p : c->Roles()) {
    game::RoleAI* b = p->gameObject()->GetComponent<game::RoleAI>();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Registered()) << "each one's brain is started";
    // The bound of 1.5 leaves room for an offset of one unit along both x and z, a diagonal of
    // about 1.41.
    EXPECT_LE(glm::distance(b->startPos, glm::vec3(10.0f, 0.0f, -20.0f)), 1.5f);
  }
}

TEST_F(SpawnerTest, NewcomerIsNeverSetDownOnSomeoneStandingBesideTheSpawner) {
  Player({10.0f, 0.0f, 20.0f});
  const glm::vec3 at(10.0f, 0.0f, -20.0f);
  std::vector<Role> standing;
  // The four places a newcomer can be given: the spawner's own position and the ones a unit lower
  // in x, in z, or in both. With a role on each, the checks at 0, 3 and 6 seconds find no room.
  const glm::vec3 cells[] = {{0, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {-1, 0, -1}};
  for (size_t i = 0; i < 4; ++i)
    standing.push_back(MakeRole(RT::黄色_歹徒, false, at + cells[i], "standing" + std::to_string(i)));
  CreateRole* c = Pedestrians(RT::灰色_平民, at, 2);
  Seconds(7.0f);
  EXPECT_TRUE(c->Roles().empty()) << "every cell beside the spawner is taken";
  standing[2].root->transform()->SetPosition(at + glm::vec3(8.0f, 0.0f, 0.0f));
  standing[2].info->transform()->SetLocalPosition(glm::vec3(0.0f));
  // Reaches just past the check at nine seconds and stops short of the one at twelve, so exactly
  // one pedestrian can have been added although the spawner wants two.
  Seconds(3.1f);
  ASSERT_EQ(c->Roles().size(), 1u);
  // The tolerance of 0.3 is well under the one-unit spacing of the cells, so passing means this
  // cell and not a neighbour.
  EXPECT_LT(glm::distance(c->Roles().front()->transform()->position(), at + cells[2]), 0.3f)
      << "set down in the one free cell";
}

// Ten seconds spans several checks, so an empty result means the role type itself is refused and
// not that the timer has yet to run out.
TEST_F(SpawnerTest, PlayerGroupSpawnsNothing) {
  Player({10.0f, 0.0f, 20.0f});
  CreateRole* c = Pedestrians(RT::主角, {10.0f, 0.0f, -20.0f}, 3);
  Seconds(10.0f);
  EXPECT_TRUE(c->Roles().empty());
}

// Both spawners fill up while the player is near, at the checks at 0 and 3 seconds. The player
// then goes to z 75, which is exactly 100 from the spawner at z -25 and 101 from the one at z -26,
// so the limit itself still counts as near.
TEST_F(SpawnerTest, PedestriansGoBackToThePoolOnlyWhenThePlayerIsMoreThanAHundredAway) {
  Role player = Player({-20.0f, 0.0f, -10.0f});
  CreateRole* at100 = Pedestrians(RT::灰色_平民, {-20.0f, 0.0f, -25.0f}, 2);
  CreateRole* at101 = Pedestrians(RT::灰色_平民, {-20.0f, 0.0f, -26.0f}, 2);
  Seconds(3.5f);
  ASSERT_EQ(at100->Roles().size(), 2u);
  ASSERT_EQ(at101->Roles().size(), 2u);
  player.root->transform()->SetPosition({-20.0f, 0.0f, 75.0f});
  player.info->transform()->SetLocalPosition(glm::vec3(0.0f));
  Seconds(4.5f);  // one check, and the second the pool waits
  EXPECT_EQ(at100->Roles().size(), 2u) << "100 m away: they stay";
  EXPECT_EQ(at101->Roles().size(), 0u) << "101 m away: all back in the pool";
  EXPECT_EQ(at101->removed, 2);
  Seconds(6.0f);
  EXPECT_EQ(at101->Roles().size(), 0u) << "none comes back while the player is far";
}

TEST_F(SpawnerTest, RoleLentAgainCarriesItsNewSpawnersWeapons) {
  Player({10.0f, 0.0f, 20.0f});
  CreateRole* glocks = Pedestrians(RT::黄色_歹徒, {10.0f, 0.0f, -20.0f}, 1, WT::格洛克手枪);
  Frames(1);
  ASSERT_EQ(glocks->Roles().size(), 1u);
  game::PlayerInfo* role = glocks->Roles().front();
  ASSERT_TRUE(role->NowWeapon);
  EXPECT_EQ(role->NowWeapon->weaponType, WT::格洛克手枪);
  // Switched off before the role is given back, otherwise this spawner would be short of one and
  // could claim the copy again before the second spawner exists.
  glocks->spawnOn = false;
  role->RoleDelete();
  // Longer than the second a returned role waits in the pool, so that the copy can be lent again
  // when the next spawner makes its first check.
  Seconds(1.5f);
  CreateRole* uzis = Pedestrians(RT::黄色_歹徒, {-10.0f, 0.0f, -20.0f}, 1, WT::UZI微冲);
  Frames(1);
  ASSERT_EQ(uzis->Roles().size(), 1u);
  ASSERT_EQ(uzis->Roles().front(), role) << "the pool lends the same copy again";
  ASSERT_TRUE(role->NowWeapon);
  EXPECT_EQ(role->NowWeapon->weaponType, WT::UZI微冲);
  ASSERT_EQ(role->useWeapons.size(), 1u) << "the first spawner's pistol is no longer owned";
}

// ---- traffic and parked cars ----

TEST_F(SpawnerTest, TrafficCarComesAtTheFirstCheckAndItsDriverTakesTheWheelASecondLater) {
  // Starts the timer from zero to measure the real delay. The car and its driver are both below
  // the spawner just after ten seconds, but the driver is seated about a second later, so the
  // state in between is checked as well.
  Player({10.0f, 0.0f, 20.0f});
  CreateCar* c =
      Traffic({-10.0f, 0.0f, -20.0f}, {{-20.0f, 0.0f, 5.0f}, {-10.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}}, true);
  Seconds(9.9f);
  EXPECT_TRUE(CarsBelow(*c).empty()) << "the first check is ten seconds after the start";
  Seconds(0.2f);
  ASSERT_EQ(CarsBelow(*c).size(), 1u);
  auto* car = dynamic_cast<CarController*>(CarsBelow(*c).front());
  ASSERT_NE(car, nullptr);
  EXPECT_LT(glm::distance(car->transform()->position(), glm::vec3(-10.0f, 0.0f, -20.0f)), 0.5f) << "at the spawner";
  ASSERT_EQ(RolesBelow(*c).size(), 1u);
  game::PlayerInfo* driver = RolesBelow(*c).front();
  EXPECT_EQ(driver->roleType, RT::红色_乡下人) << "a taxi's driver is a red";
  EXPECT_FALSE(car->atInCar);
  Seconds(1.1f);
  EXPECT_TRUE(car->atInCar);
  EXPECT_TRUE(car->upCar);
  EXPECT_EQ(car->playerInfo.get(), driver);
  game::RoleAI* brain = driver->gameObject()->GetComponent<game::RoleAI>();
  ASSERT_NE(brain, nullptr);
  EXPECT_STREQ(brain->Mode(), "driving");
  EXPECT_FALSE(brain->usingNav) << "a driver steers straight at its waypoints";
  // From the car at (-10, -20) in x and z, the three waypoints are about 26.9, 15 and 29.2 away,
  // so the second entry of the route is chosen and not the first.
  EXPECT_EQ(brain->moveTarget, glm::vec3(-10.0f, 0.0f, -5.0f)) << "the waypoint nearest the car first";
  EXPECT_GT(glm::length(brain->direction), 1.0f) << "the car has a direction to steer by";
  // Two more checks pass in this time. The created count staying at 1 shows that the car was kept,
  // not removed and replaced by another.
  Seconds(20.0f);
  EXPECT_EQ(CarsBelow(*c).size(), 1u) << "one car kept";
  EXPECT_EQ(c->created, 1);
}

// The car and the player are placed on the same z, so the distance along x is the whole distance:
// 199 keeps the pair and 201 returns both. The limit of 200 applies to cars and is twice the one
// for pedestrians.
TEST_F(SpawnerTest, CarAndDriverGoBackToThePoolOnlyWhenTheCarIsMoreThanTwoHundredAway) {
  struct Case {
    float away;
    bool removed;
  };
  for (const Case& k : std::vector<Case>{{199.0f, false}, {201.0f, true}}) {
    SCOPED_TRACE(k.away);
    Role player = Player({10.0f, 0.0f, 20.0f});
    CreateCar* c = Traffic({-10.0f, 0.0f, -20.0f}, {{-20.0f, 0.0f, 0.0f}});
    c->stuckChecks = 1000;  // the cars here have no wheels: standing still is not the point
    Seconds(1.5f);
    ASSERT_EQ(CarsBelow(*c).size(), 1u);
    game::CarControllerBase* car = CarsBelow(*c).front();
    game::PlayerInfo* driver = car->playerInfo.get();
    ASSERT_NE(driver, nullptr);
    // Driven off along x, and the player walks the other way until the car is that far.
    Move(car->gameObject(), {-10.0f, 0.0f, -20.0f});
    Move(player, {-10.0f + k.away, 0.0f, -20.0f});
    // Covers the next ten-second check and the second the pool holds a returned object before it
    // is put away.
    Seconds(11.0f);
    EXPECT_EQ(car->gameObject()->activeInHierarchy(), !k.removed);
    EXPECT_EQ(driver->gameObject()->activeInHierarchy(), !k.removed);
    EXPECT_EQ(c->removed, k.removed ? 1 : 0);
    Seconds(20.0f);
    EXPECT_EQ(CarsBelow(*c).size(), k.removed ? 0u : 1u) << "nothing comes back at a spawner the player is far from";
    // Leaves the next case with its own player and spawner as the active ones, since the scene is
    // shared by all cases of the test.
    c->gameObject()->SetActive(false);
    player.root->SetActive(false);
  }
}

// The cars here have no wheels and so count as standing still at each check. Two checks pass in
// the first 20 seconds and the third in the last ten. The two cases differ only in the player's
// distance: 30 counts as close and protects the car, 50 does not.
TEST_F(SpawnerTest, CarStandingStillForThreeChecksGoesBackToThePoolUnlessThePlayerIsClose) {
  struct Case {
    float playerAway;
    bool removed;
  };
  for (const Case& k : std::vector<Case>{{30.0f, false}, {50.0f, true}}) {
    SCOPED_TRACE(k.playerAway);
    Role player = Player({-10.0f + k.playerAway, 0.0f, -20.0f});
    CreateCar* c = Traffic({-10.0f, 0.0f, -20.0f}, {{-20.0f, 0.0f, 0.0f}});
    Seconds(1.5f);
    ASSERT_EQ(CarsBelow(*c).size(), 1u);
    game::CarControllerBase* car = CarsBelow(*c).front();
    game::PlayerInfo* driver = car->playerInfo.get();
    Seconds(20.0f);
    EXPECT_TRUE(car->gameObject()->activeInHierarchy()) << "two checks standing still are allowed";
    Seconds(10.0f);
    EXPECT_EQ(car->gameObject()->activeInHierarchy(), !k.removed);
    EXPECT_EQ(driver->gameObject()->activeInHierarchy(), !k.removed);
    c->gameObject()->SetActive(false);
    player.root->SetActive(false);
  }
}

// Leaving the car takes the driver out from under the spawner, so the car is left there without a
// driver. One and the same check then clears it away and sends a replacement, which is why a
// single wait of nine seconds is enough for both.
TEST_F(SpawnerTest, DriverLeavingItsCarBringsANewOneAndTheEmptyCarIsClearedAway) {
  Player({10.0f, 0.0f, 20.0f});
  CreateCar* c = Traffic({-10.0f, 0.0f, -20.0f}, {{-20.0f, 0.0f, 0.0f}});
  Seconds(1.5f);
  ASSERT_EQ(CarsBelow(*c).size(), 1u);
  game::CarControllerBase* first = CarsBelow(*c).front();
  game::PlayerInfo* driver = first->playerInfo.get();
  ASSERT_NE(driver, nullptr);
  // It drove some way down the street before its driver got out.
  Move(first->gameObject(), {-10.0f, 0.0f, 0.0f});
  first->DownCar(game::AnimatorStates::DownCarState::Normal);
  EXPECT_TRUE(driver->gameObject()->activeInHierarchy()) << "the driver stands beside the car";
  EXPECT_TRUE(RolesBelow(*c).empty()) << "out of the car is out of the spawner";
  Seconds(9.0f);
  const std::vector<game::CarControllerBase*> now = CarsBelow(*c);
  ASSERT_EQ(now.size(), 1u) << "the empty car is gone and a new one is here";
  EXPECT_NE(now.front(), first);
  EXPECT_FALSE(first->gameObject()->activeInHierarchy());
  EXPECT_EQ(c->created, 2);
  // The new car came at the check about ten seconds in, so this reaches past the second its driver
  // needs to be seated.
  Seconds(1.1f);
  EXPECT_TRUE(now.front()->atInCar) << "with a driver of its own";
  EXPECT_NE(now.front()->playerInfo.get(), driver);
}

TEST_F(SpawnerTest, CarIsNeverSetDownOntoSomethingStandingAtTheSpawner) {
  Player({10.0f, 0.0f, 20.0f});
  // Stands one unit from the traffic spawner and is made before it, because the frame run while
  // the parked spawner is built already contains the first traffic check.
  Role standing = MakeRole(RT::黄色_歹徒, false, {-10.0f, 0.0f, -19.0f}, "standing");
  CreateCar* c = Traffic({-10.0f, 0.0f, -20.0f}, {{-20.0f, 0.0f, 0.0f}});
  CreateCarNormal* parked = Parked({15.0f, 0.0f, -20.0f}, 1);
  // Made right after the parked spawner's timer is wound forward and before another frame runs, so
  // the place is already taken at its first check.
  Role other = MakeRole(RT::黄色_歹徒, false, {15.0f, 0.0f, -21.5f}, "other");
  Seconds(11.0f);
  EXPECT_TRUE(CarsBelow(*c).empty());
  EXPECT_TRUE(CarsBelow(*parked).empty());
  Move(standing, {-5.0f, 0.0f, -10.0f});
  Move(other, {20.0f, 0.0f, -10.0f});
  // One more check is enough once the places are free, which shows that a refused spawn is tried
  // again at the next check and not given up.
  Seconds(10.0f);
  EXPECT_EQ(CarsBelow(*c).size(), 1u);
  EXPECT_EQ(CarsBelow(*parked).size(), 1u);
}

// A car taken over by the player stays below the spawner but no longer counts as its traffic. The
// spawner must leave that car alone, however long it stands still, and still send another with a
// driver of its own.
TEST_F(SpawnerTest, PlayerInATrafficCarIsNoDriverOfItsSpawnerAndItsCarStays) {
  Role player = Player({-10.0f, 0.0f, -16.0f});
  CreateCar* c = Traffic({-10.0f, 0.0f, -20.0f}, {{-20.0f, 0.0f, 0.0f}});
  Seconds(1.5f);
  ASSERT_EQ(CarsBelow(*c).size(), 1u);
  game::CarControllerBase* car = CarsBelow(*c).front();
  // Thrown out and the player at the wheel, far from where the traffic came from.
  car->forceRole = player.info;
  player.info->Cc = car;
  // Needs forceRole and Cc set first, so that the car and the player already refer to each other
  // when boarding puts the player in the driver's place.
  player.info->UpCar();
  ASSERT_EQ(car->playerInfo.get(), player.info);
  // This is 170 from the spawner, under the 200 beyond which nothing is sent, so a second car can
  // still come while the player is away.
  Move(car->gameObject(), {-10.0f, 0.0f, 150.0f});
  Seconds(25.0f);
  EXPECT_TRUE(car->gameObject()->activeInHierarchy()) << "the player's car is never taken away";
  EXPECT_EQ(car->playerInfo.get(), player.info);
  EXPECT_GE(c->created, 2) << "the spawner sends a car with a driver of its own";
}

// Parked cars are counted by what is below the spawner, whether or not someone drives them. This
// differs from traffic, where a car taken by the player is replaced.
TEST_F(SpawnerTest, ParkedCarsComeOnePerCheckAndOneDrivenAwayStillCounts) {
  Role player = Player({10.0f, 0.0f, 20.0f});
  CreateCarNormal* c = Parked({-10.0f, 0.0f, -20.0f}, 1);
  Frames(1);
  ASSERT_EQ(c->Cars(), 1) << "parked at the first check";
  auto* car = dynamic_cast<CarController*>(CarsBelow(*c).front());
  ASSERT_NE(car, nullptr);
  EXPECT_FALSE(car->atInCar);
  // The player takes it and drives it away: still below the spawner, so no new one.
  car->QuickUpCar(player.info);
  Move(car->gameObject(), {-10.0f, 0.0f, 10.0f});
  // Two checks pass with the car 30 units away and in use, and neither parks another one.
  Seconds(21.0f);
  EXPECT_EQ(c->Cars(), 1);
  EXPECT_EQ(c->created, 1);
  // The player gets out before the car is returned to the pool, so no role is still seated in it
  // when it is put away.
  car->RoleDownCar();
  car->DeleteCar(nullptr);
  Seconds(10.5f);
  EXPECT_EQ(c->Cars(), 1) << "back in the pool: the next check parks another";
  EXPECT_EQ(c->created, 2);
}

// ---- police ----

TEST_F(SpawnerTest, PoliceCarsComeOnePerCheckAtThePointNearestThePlayerFacingItWithAnOfficerAtTheWheel) {
  // The player is about 56.6, 20.6 and 45 from the different spawn points, so the one at (15, 0)
  // is chosen. At 0.15 the first check sends nobody; raising the level to 0.2 lets the second
  // check, at twenty seconds, send one crew.
  Role player = Player({20.0f, 0.0f, 20.0f});
  CreatePlice* c = Police({{-20.0f, 0.0f, -20.0f}, {15.0f, 0.0f, 0.0f}, {15.0f, 0.0f, 0.0f}, {20.0f, 0.0f, -25.0f}});
  facade_->userData.star = 0.15f;
  Seconds(10.5f);
  EXPECT_EQ(c->Cars(), 0);
  facade_->userData.star = 0.2f;
  Seconds(10.0f);
  ASSERT_EQ(c->Cars(), 1);
  ASSERT_EQ(c->Officers(), 1);
  auto* car = dynamic_cast<CarController*>(CarsBelow(*c).front());
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->isPolice);
  const glm::vec3 at = car->transform()->position();
  EXPECT_NEAR(at.z, 0.0f, 0.5f) << "at the nearest spawn point";
  // The car may be shifted up to five units along x from its spawn point; the extra 0.01 absorbs
  // rounding.
  EXPECT_LE(std::fabs(at.x - 15.0f), 5.01f);
  const glm::vec3 fwd = car->transform()->forward();
  // The direction is taken from the spawn point and not from the shifted car. For a car at x 10 or
  // x 20 the dot product is still about 0.97, so 0.95 allows for the shift.
  EXPECT_GT(glm::dot(fwd, glm::normalize(glm::vec3(5.0f, 0.0f, 20.0f))), 0.95f) << "facing the player";
  game::PlayerInfo* officer = c->policeRoles.front().get();
  game::RoleAI* brain = officer->gameObject()->GetComponent<game::RoleAI>();
  ASSERT_NE(brain, nullptr);
  EXPECT_TRUE(brain->isPolice);
  EXPECT_FALSE(brain->aIData) << "an officer has no route";
  Seconds(1.2f);
  EXPECT_EQ(car->playerInfo.get(), officer);
  EXPECT_STREQ(brain->Mode(), "policeCar");
  EXPECT_GT(glm::dot(glm::normalize(brain->direction), glm::normalize(glm::vec3(20.0f, 0.0f, 20.0f) - at)), 0.99f)
      << "steering at the player";
  // Within ten metres of the player: the officer gets out and hunts on foot.
  Move(car->gameObject(), {20.0f, 0.0f, 11.0f});
  // The car is now nine units from the player, inside the ten at which an officer gets out.
  Frames(2);
  EXPECT_FALSE(car->atInCar);
  EXPECT_FALSE(brain->useCar);
  EXPECT_TRUE(std::string(brain->Mode()) == "police" || std::string(brain->Mode()) == "attacking") << brain->Mode();
  EXPECT_EQ(brain->targetPos.get(), player.info);
  Seconds(9.0f);
  EXPECT_FALSE(car->gameObject()->activeInHierarchy()) << "the empty car is cleared away at the next check";
  EXPECT_EQ(c->Cars(), 1) << "and the next crew comes";
  // The first officer still counts while on foot, so there are two officers but one car. The level
  // of 0.2 allows three, which leaves room for the new crew.
  EXPECT_EQ(c->Officers(), 2);
}

// The spawn point is about 56 units from the player, far outside the ten at which officers get out
// anyway, so lack of movement is the only reason left. The officer is seated at about 11 s, still
// in the car at 15 s and on foot by 16 s.
TEST_F(SpawnerTest, OfficerInACarThatGetsNowhereGoesOnOnFoot) {
  Role player = Player({20.0f, 0.0f, 20.0f});
  CreatePlice* c = Police({{-20.0f, 0.0f, -20.0f}});
  facade_->userData.star = 0.2f;
  Seconds(10.5f);
  ASSERT_EQ(c->Officers(), 1);
  game::RoleAI* brain = c->policeRoles.front()->gameObject()->GetComponent<game::RoleAI>();
  Seconds(1.0f);
  ASSERT_STREQ(brain->Mode(), "policeCar");
  Seconds(3.5f);
  EXPECT_STREQ(brain->Mode(), "policeCar") << "four seconds without moving are allowed";
  Seconds(1.0f);
  EXPECT_STREQ(brain->Mode(), "police") << "a car without wheels gets nowhere";
  EXPECT_EQ(brain->targetPos.get(), player.info);
}

// Each spawner keeps as many crews as the wanted level calls for, however high it goes: the
// officers and cars sent over enough checks, with every officer kept seated in its car.
TEST_F(SpawnerTest, PoliceCarsAndOfficersAgainstTheWantedLevel) {
  // The star values and crew counts are those the spawner must reach in play, with one crew sent
  // per check. The run is long enough for seven crews with checks to spare, so a spawner that sent
  // too many would show it.
  struct Case {
    float star;
    int crews;
  };
  const std::vector<Case> cases = {{0.15f, 0}, {0.2f, 3}, {0.3f, 4}, {0.6f, 5}, {1.0f, 7}, {2.0f, 7}, {50.0f, 7}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.star);
    Role player = Player({20.0f, 0.0f, 20.0f});
    CreatePlice* c = Police({{-20.0f, 0.0f, -20.0f}});
    facade_->userData.star = k.star;
    int mostCars = 0, mostOfficers = 0;
    for (int frame = 0; frame < 12 * 300 + 30; ++frame) {
      Frames(1);
      // Kept at the wheel and driven off the spawn point, as if each were still on its way.
      int parkedAt = 0;
      // Runs after each frame so that no officer reaches the time limit for a car that gets
      // nowhere. An officer on foot would leave an empty car to be cleared away, and the number of
      // cars would never reach the number of crews.
      for (game::CarControllerBase* car : CarsBelow(*c)) {
        if (game::PlayerInfo* p = car->playerInfo.get())
          p->gameObject()->GetComponent<game::RoleAI>()->stuckTime = 0.0f;
        // Seated cars are lined up four units apart at z 0, twenty from the spawn point, which
        // keeps that point free for the next crew. Even the seventh, at x -1, is 29 units from the
        // player, so no officer gets out for being close.
        if (car->atInCar) Move(car->gameObject(), {-25.0f + 4.0f * static_cast<float>(parkedAt++), 0.0f, 0.0f});
      }
      if (frame % 30 == 0) {
        mostCars = std::max(mostCars, c->Cars());
        mostOfficers = std::max(mostOfficers, c->Officers());
      }
    }
    EXPECT_EQ(mostCars, k.crews);
    EXPECT_EQ(mostOfficers, k.crews);
    // Equal to the highest counts seen, so no crew was lost and replaced along the way.
    EXPECT_EQ(c->created, k.crews);
    facade_->userData.star = 0.0f;
    // Two checks are needed: the first takes the officers away and the second clears the cars they
    // leave empty.
    Seconds(21.0f);
    EXPECT_EQ(c->Cars(), 0);
    c->gameObject()->SetActive(false);
    player.root->SetActive(false);
  }
}

TEST_F(SpawnerTest, BelowOneStarOfficersAreGoneByTheNextCheckAndTheirCarsByTheOneAfter) {
  Player({20.0f, 0.0f, 20.0f});
  CreatePlice* c = Police({{-20.0f, 0.0f, -20.0f}, {15.0f, 0.0f, 0.0f}});
  facade_->userData.star = 0.3f;
  // Checks at 10, 20 and 30 seconds have sent three of the four crews this level allows. The last
  // officer takes the wheel at about 31 s, so this moment catches both officers on foot and one
  // still driving.
  Seconds(31.5f);
  ASSERT_EQ(c->Officers(), 3);
  // The first two got nowhere in their cars and hunt on foot; the newest is still at the wheel.
  std::vector<game::PlayerInfo*> officers;
  // Plain pointers are copied because policeRoles is emptied when the officers go. The roles
  // themselves are switched off in the pool, so their state can still be checked at the end.
  for (const auto& r : c->policeRoles) officers.push_back(r.get());
  ASSERT_FALSE(officers.front()->Cc);
  ASSERT_TRUE(officers.back()->Cc);
  ASSERT_TRUE(officers.back()->Cc->atInCar);
  facade_->userData.star = 0.0f;
  Seconds(10.0f);
  EXPECT_EQ(c->Officers(), 0);
  EXPECT_TRUE(c->policeRoles.empty());
  Seconds(10.0f);
  EXPECT_EQ(c->Cars(), 0);
  for (game::PlayerInfo* p : officers) {
    EXPECT_FALSE(p->gameObject()->activeInHierarchy()) << "back in the pool";
    // A role in the pool is lent out again later, so it must not keep a car or a kinematic body
    // from its last use.
    EXPECT_FALSE(p->Cc) << "and not strapped into a car";
    EXPECT_FALSE(p->Rgbody->isKinematic());
  }
}

// The wanted level would call for seven crews, so sending none comes from the car type alone.
// Clearing empty cars does not depend on that type.
TEST_F(SpawnerTest, SpawnerNotForPoliceCarsSendsNobodyButStillClearsEmptyCars) {
  Player({20.0f, 0.0f, 20.0f});
  CreatePlice* c = Police({{15.0f, 0.0f, 10.0f}});
  c->carIndex = game::AnimatorStates::CarIndex::Taxi;
  engine::SceneObject* left = facade_->GetGameObject(game::ResoucePool::PoliceCar);
  ASSERT_NE(left, nullptr);
  left->transform()->SetParent(c->transform(), false);
  // Set after the parent, because the new parent would otherwise change where the car ends up in
  // the world.
  left->transform()->SetPosition({0.0f, 0.0f, -20.0f});
  facade_->userData.star = 1.0f;
  Seconds(31.0f);
  EXPECT_EQ(c->Officers(), 0);
  EXPECT_EQ(c->created, 0);
  EXPECT_FALSE(left->activeInHierarchy()) << "an empty car below it is cleared away";
}


// The expected counts follow one pattern: the level times five, rounded, plus two, with nothing
// below one full star and five stars at most. For 0.6 that is 3 + 2 = 5. Three kills give 0.75,
// which would round up to 1 but is still under a star, so the count is 0.
TEST_F(SpawnerTest, PoliceCountAgainstTheWantedLevel) {
  struct Case {
    const char* name;
    float star;
    int count;
  };
  // Kills add 0.05 and wrecks 0.1, each in single precision, as the game adds them.
  auto sum = [](float step, int times) {
    // Adding step by step keeps the rounding error that a single multiplication could lose. It
    // matters at the half: exactly 0.5 scales to 2.5 and rounds to 2, giving 4, while ten steps of
    // 0.05 end slightly higher and give 5.
    float s = 0.0f;
    for (int i = 0; i < times; ++i) s += step;
    return s;
  };
  const std::vector<Case> cases = {
      {"three kills", sum(0.05f, 3), 0},
      {"four kills", sum(0.05f, 4), 3},
      {"0.3", 0.3f, 4},
      {"five wrecks: exactly 2.5 after scaling, halves to even", sum(0.1f, 5), 4},
      {"ten kills: just above 2.5", sum(0.05f, 10), 5},
      {"one", 1.0f, 7},
      {"two: the count for five stars at most", 2.0f, 7},
      {"a hundred", 100.0f, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(CreatePlice::CountFor(c.star), c.count) << c.name << " (" << c.star << ")";
}

}  // namespace
}  // namespace aitest
