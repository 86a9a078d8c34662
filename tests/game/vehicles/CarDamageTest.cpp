// Damage, smoke, the wreck with its blast and rewards, crashes, and the faults mended on the way:
// a destroyed car destroyed again, crashes of computer drivers paying the player, a blast naming
// its victims as their own attackers.
#include "game/vehicles/VehicleFixture.h"

#include "engine/render/ParticleSystem.h"

namespace vehicletest {
namespace {

class CarDamage : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    // The wreck and the explosion, as plain objects the pool lends.
    for (const std::string& key : {game::ResoucePool::DestroyedCar1, game::ResoucePool::bobmCar})
      engine_->RegisterTemplate(game::ResoucePool::PREFIX_PREFAB + key,
                                [key](engine::Scene& s) { return s.CreateObject(key); });
    engine_->RegisterTemplate(game::ResoucePool::PREFIX_PREFAB + game::ResoucePool::Smoke, [](engine::Scene& s) {
      engine::SceneObject* o = s.CreateObject("smoke");
      o->AddComponent<engine::ParticleSystem>();
      return o;
    });
  }
  // The pool filled after the templates are there.
  void FillPool() {
    if (game::ResoucePool* pool = facade_->pool.get()) {
      for (const std::string& key : {game::ResoucePool::DestroyedCar1, game::ResoucePool::bobmCar, game::ResoucePool::Smoke}) {
        pool->prefabList[key] = game::ResoucePool::PREFIX_PREFAB + key;
        pool->AddGameObject(2, key);
      }
    }
  }
  int ActiveWrecks() {
    int n = 0;
    for (const auto& w : facade_->pool->poolList[game::ResoucePool::DestroyedCar1]) n += w && w->activeSelf();
    return n;
  }
};

TEST_F(CarDamage, SmokeShowsByRemainingHealth) {
  FillPool();
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  ASSERT_TRUE(cc->smokeSys);
  struct Case {
    float fraction;
    int stage;
  } cases[] = {{0.4f, 0}, {0.3f, 1}, {0.15f, 1}, {0.05f, 2}, {0.45f, 2}, {0.6f, 0}, {0.5f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fraction);
    cc->Breakdown(c.fraction);
    EXPECT_EQ(cc->SmokeStage(), c.stage);
  }
}

TEST_F(CarDamage, AWreckedCarPaysOnceMakesOneWreckAndHurtsWhoStandsBy) {
  FillPool();
  Role p = Player({-20.0f, 0.0f, 0.0f});
  Role bystander = Civilian({3.0f, 0.0f, 0.0f}, "bystander");
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  facade_->userData.Experience = 0;
  facade_->userData.star = 0.0f;
  cc->VerdictDead(200.0f, p.info);
  EXPECT_FALSE(cc->carDaed);
  EXPECT_EQ(cc->SmokeStage(), 1);
  cc->VerdictDead(100.0f, p.info);
  EXPECT_TRUE(cc->carDaed);
  EXPECT_NEAR(facade_->userData.star, 0.1f, 1e-5f);
  // Chained blasts within the removal's 0.1 s: ignored.
  cc->VerdictDead(100.0f, p.info);
  cc->VerdictDead(100.0f, nullptr);
  Frames(6);
  EXPECT_EQ(facade_->userData.Experience, AnimatorStates::carExp);
  EXPECT_NEAR(facade_->userData.star, 0.1f, 1e-5f);
  EXPECT_EQ(ActiveWrecks(), 1);
  EXPECT_FALSE(cc->gameObject()->activeSelf());  // back in the pool
  EXPECT_LT(bystander.info->hp, bystander.info->maxHp);
  // The wreck lives 6 s.
  Seconds(6.5f);
  EXPECT_EQ(ActiveWrecks(), 0);
}

// Mended: a blast named each victim as its own attacker, so a hurt computer role called its
// allies into a fight against itself.
TEST_F(CarDamage, ABlastHasNoAttacker) {
  FillPool();
  Role victim = Civilian({2.0f, 0.0f, 0.0f}, "victim");
  auto* brain = victim.obj->AddComponent<rolelife::FakeBrain>();
  victim.info->roleAi = brain;
  Role ally = Civilian({6.0f, 0.0f, 6.0f}, "ally");
  auto* allyBrain = ally.obj->AddComponent<rolelife::FakeBrain>();
  ally.info->roleAi = allyBrain;
  victim.info->maxHp = victim.info->hp = 500.0f;
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  cc->VerdictDead(1000.0f, nullptr);
  Frames(6);
  EXPECT_LT(victim.info->hp, 500.0f);
  EXPECT_TRUE(allyBrain->calledAgainst.empty());
  EXPECT_TRUE(brain->calledAgainst.empty());
}

TEST_F(CarDamage, AChainOfBlastsWrecksTheNeighbour) {
  FillPool();
  Role p = Player({-30.0f, 0.0f, 0.0f});
  CarController* first = MakeCar({0.0f, 0.0f, 0.0f}, 4, "first");
  CarController* second = MakeCar({3.0f, 0.0f, 0.0f}, 4, "second");
  second->hp = 50.0f;
  facade_->userData.Experience = 0;
  first->VerdictDead(1000.0f, p.info);
  Frames(10);
  EXPECT_TRUE(second->carDaed);
  EXPECT_EQ(ActiveWrecks(), 2);
  EXPECT_EQ(facade_->userData.Experience, 2 * AnimatorStates::carExp);
}

// Mended: every wreck paid the player, so traffic crashing into traffic raised its experience.
TEST_F(CarDamage, OnlyThePlayersOwnCrashesPay) {
  FillPool();
  struct Case {
    bool player;
    int experience;
  } cases[] = {{false, 0}, {true, AnimatorStates::carExp}};
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player ? "the player's crash" : "a computer driver's crash");
    x += 40.0f;
    Role driver = c.player ? Player({x - 6.0f, 0.0f, 0.0f}) : Civilian({x - 6.0f, 0.0f, 0.0f}, "driver");
    CarController* cc = MakeCar({x, 0.0f, 0.0f}, 4, "rammer");
    CarController* other = MakeCar({x, 0.0f, 10.0f}, 4, "rammed");
    Seat(cc, driver);
    facade_->userData.Experience = 0;
    cc->hp = 10.0f;
    cc->hasCollided = false;
    cc->carNowSpeed = 120.0f;
    engine::Collision hit;
    hit.gameObject = other->gameObject();
    cc->CarColliderAct(hit);
    EXPECT_TRUE(cc->carDaed);
    Frames(6);
    EXPECT_EQ(facade_->userData.Experience, c.experience);
  }
}

TEST_F(CarDamage, CrashesIntoRolesAndCarsByTheTable) {
  FillPool();
  Role p = Player({-6.0f, 0.0f, 0.0f});
  CarController* cc = MakeCar({0.0f, 0.0f, 0.0f});
  Seat(cc, p);
  Role walker = Civilian({0.0f, 0.0f, 10.0f}, "walker");
  walker.info->maxHp = walker.info->hp = 1000.0f;
  CarController* other = MakeCar({10.0f, 0.0f, 10.0f}, 4, "other");
  struct Case {
    const char* what;
    float kmh;
    float roleDamage, carDamage;
    bool handled;
  } cases[] = {{"role at 4 km/h", 4.0f, 0.0f, 0.0f, false},
               {"role at 50 km/h", 50.0f, 100.0f, 0.0f, true},
               {"car at 60 km/h", 60.0f, 0.0f, 30.0f, true},
               {"car at 40 km/h", 40.0f, 0.0f, 0.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float roleHp = walker.info->hp, carHp = cc->hp, otherHp = other->hp;
    cc->hasCollided = false;
    cc->carNowSpeed = c.kmh;
    engine::Collision hit;
    hit.gameObject = c.roleDamage > 0.0f || c.kmh < 5.0f ? walker.obj : other->gameObject();
    hit.collider = hit.gameObject->GetComponent<engine::Collider>();
    cc->CarColliderAct(hit);
    EXPECT_NEAR(roleHp - walker.info->hp, c.roleDamage, 1e-3f);
    EXPECT_NEAR(carHp - cc->hp, c.carDamage, 1e-3f);
    EXPECT_EQ(other->hp, otherHp);  // the other car is damaged only by its own handling
    EXPECT_EQ(cc->hasCollided, c.handled);
  }
}

}  // namespace
}  // namespace vehicletest
