#include <string>
#include <vector>

#include "content/character/CharacterAnimator.h"
#include "content/character/CharacterTemplate.h"
#include "content/humanoid/HumanoidClips.h"
#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/AnimationThirdPerson.h"
#include "game/character/MotionFixture.h"
#include "game/character/RoleFakes.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"

namespace motiontest {
namespace {

using game::AnimatorStates;
using rolefakes::CallLog;
using rolefakes::CountingFacade;
using rolefakes::FakeCar;
using rolefakes::FakeWeapon;

// The real character from its template, with the character's animator controller: what the
// role's actions do to the animation, and what the animation's events do to the role.
class RoleAnimation : public MotionTest {
 protected:
  game::GameFacade* AddFacade(engine::SceneObject* o) override { return o->AddComponent<CountingFacade>(); }
  CountingFacade& F() { return *static_cast<CountingFacade*>(facade_); }

  void SetUp() override {
    MotionTest::SetUp();
    content::CharacterTemplate::Register(E());
    Floor();
  }

  struct Role {
    engine::SceneObject* root = nullptr;
    game::PlayerInfo* info = nullptr;
    game::PlayerController* pc = nullptr;
    engine::Animator* anim = nullptr;
    FakeWeapon* weapon = nullptr;
    FakeWeapon* kick = nullptr;
  };
  // A role of the template standing on the floor with a stand-in weapon of this kind in hand and
  // a stand-in kick, in the frame loop behind its locomotion.
  Role Spawn(bool player, int attackType = 0, float attackSpeed = 1.0f, bool melee = false) {
    Role r;
    r.root = E().Instantiate(player ? content::CharacterTemplate::kPlayerPath
                                    : game::ResoucePool::PREFIX_PREFAB +
                                          game::ResoucePool::RoleTemplateKey(AnimatorStates::RoleType::绿色_军人));
    r.info = r.root->GetComponentInChildren<game::PlayerInfo>();
    r.pc = r.info->PlayerC.get();
    r.anim = r.info->Anim.get();
    F().AddUpdate(r.pc);
    F().AddUpdate(r.info);
    // Settled on the floor (and set up) before the stand-ins go into its hands.
    Frames(10);
    r.weapon = S().CreateObject("weapon", r.root)->AddComponent<FakeWeapon>();
    r.weapon->log = &log;
    r.weapon->attackType = attackType;
    r.weapon->attackSpeed = attackSpeed;
    r.weapon->nearAttack = melee;
    r.kick = S().CreateObject("kick", r.root)->AddComponent<FakeWeapon>();
    r.kick->log = &log;
    r.info->NowWeapon = r.weapon;
    r.info->legWeapon = r.kick;
    return r;
  }
  static std::string Base(const Role& r) { return r.anim->GetCurrentAnimatorStateInfo(0).name(); }
  static std::string Upper(const Role& r) { return r.anim->GetCurrentAnimatorStateInfo(1).name(); }
  void Remove(Role& r) {
    E().scene().Destroy(r.root);
    Frames(1);
    log.calls.clear();
  }

  CallLog log;
};

TEST_F(RoleAnimation, ControllerHasTheActionStatesLayersAndParameters) {
  auto c = content::CharacterAnimator::Controller();
  ASSERT_TRUE(c->compiled());
  EXPECT_TRUE(c->errors().empty());
  for (const char* s : {"Flying", "Kick", "GetInVehicle", "SitCar", "SitMoto", "SitPlane", "GetOutVehicle"})
    EXPECT_GE(c->FindState(0, s), 0) << s;
  EXPECT_EQ(c->FindLayer("UpperBody"), 1);
  EXPECT_EQ(c->FindLayer("HandsAndFeet"), 2);
  for (int t = 0; t <= 9; ++t) {
    const std::string aim = t < 7 ? content::HumanoidClips::AimClip(t) : content::HumanoidClips::GuardClip(t);
    EXPECT_GE(c->FindState(1, aim), 0) << "an aim pose for attack type " << t;
  }
  for (const char* p : {"GetIn", "GetOut", "CarType", "Flying", "AttackType", "ShootSpeed", "nearAttack", "NotBullet",
                        "notBulletAndNull", "DoAbility"})
    EXPECT_GE(c->FindParameter(p), 0) << p;
}

TEST_F(RoleAnimation, TheTemplateCarriesWhatTheActionsFind) {
  for (bool player : {true, false}) {
    SCOPED_TRACE(player ? "player" : "computer role");
    Role r = Spawn(player);
    auto* fly = dynamic_cast<engine::CapsuleCollider*>(r.info->FlyCollider.get());
    ASSERT_NE(fly, nullptr);
    EXPECT_FALSE(fly->enabled());
    EXPECT_EQ(fly->direction(), 2);  // lying along the body in flight
    ASSERT_TRUE(r.info->Effect);
    EXPECT_FALSE(r.info->Effect->activeSelf());
    EXPECT_NE(r.info->Effect->GetComponent<engine::ParticleSystem>(), nullptr);
    ASSERT_TRUE(r.info->aimSolver);
    EXPECT_EQ(r.info->aimSolver->gameObject(), r.anim->gameObject());
    EXPECT_EQ(static_cast<bool>(r.info->QuestArrow), player);
    if (player) {
      EXPECT_FALSE(r.info->QuestArrow->activeSelf());
    }
    Remove(r);
  }
}

TEST_F(RoleAnimation, AttackStanceRaisesTheUpperBodyAtTheWeaponsRate) {
  F().userData.nearAttackSpeed_Sp = 2;
  F().userData.farAttackSpeed_Sp = 3;
  struct Case {
    const char* what;
    bool player;
    int attackType;
    float attackSpeed;
    bool melee;
    float shootSpeed;
    std::string upper;  // the upper body's state once the stance has settled
  } cases[] = {
      {"the player's pistol, 3 ranged points", true, 0, 1.3f, false, 1.3f * 0.5f * 1.6f, "ShootPistol"},
      {"a soldier's rifle", false, 2, 10.0f, false, 5.0f, "ShootRifle"},
      {"the player's bat, 2 melee points", true, 8, 0.5f, true, 0.5f * 0.5f * 1.4f, "Swing1"},
      {"a soldier's knife", false, 9, 1.0f, true, 0.5f, "Swing1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Role r = Spawn(k.player, k.attackType, k.attackSpeed, k.melee);
    r.weapon->gameObject()->SetActive(false);
    r.info->OnReadyAttack();
    EXPECT_TRUE(r.weapon->gameObject()->activeSelf());
    EXPECT_EQ(r.anim->GetInteger("AttackType"), k.attackType);
    EXPECT_FLOAT_EQ(r.anim->GetFloat("ShootSpeed"), k.shootSpeed);
    EXPECT_EQ(r.anim->GetInteger("nearAttack"), k.melee ? 1 : 0);
    EXPECT_EQ(r.anim->GetLayerWeight(1), 1.0f);
    EXPECT_EQ(r.anim->GetLayerWeight(0), 0.0f);
    Frames(12);
    EXPECT_EQ(Upper(r), k.upper);
    EXPECT_EQ(Base(r), "Aimed");

    r.anim->SetBool("NotBullet", true);
    r.info->StopAttack();
    EXPECT_EQ(r.anim->GetLayerWeight(1), 0.0f);
    EXPECT_EQ(r.anim->GetLayerWeight(0), 1.0f);
    EXPECT_FALSE(r.anim->GetBool("NotBullet"));
    Frames(12);
    EXPECT_EQ(Base(r), "Grounded");
    Remove(r);
  }
}

TEST_F(RoleAnimation, TheShootLoopFiresTheWeaponOnceALap) {
  // 1.3 attacks a second: the 0.5 s loop at a speed of 0.65.
  Role r = Spawn(true, 0, 1.3f);
  F().refreshButtle = 0;
  r.info->OnReadyAttack();
  log.calls.clear();
  Frames(90);
  const int shots = log.Count("weapon.EnterAttack");
  EXPECT_GE(shots, 3);
  EXPECT_LE(shots, 5);
  // Each shot is taken part in first, and the ammunition display follows it.
  EXPECT_EQ(log.Count("weapon.OffAttack(true)"), shots);
  for (size_t i = 0; i + 1 < log.calls.size(); i += 2) {
    EXPECT_EQ(log.calls[i], "weapon.OffAttack(true)");
    EXPECT_EQ(log.calls[i + 1], "weapon.EnterAttack");
  }
  EXPECT_EQ(F().refreshButtle, shots);
  r.info->StopAttack();
  log.calls.clear();
  Frames(60);
  EXPECT_EQ(log.Count("weapon.EnterAttack"), 0);
}

TEST_F(RoleAnimation, AnAttackEventHitsOnlyWhileAimingOrInTheAir) {
  struct Case {
    const char* state;
    bool hits;
  } cases[] = {{"Grounded", false}, {"Aimed", true}, {"Airborne", true}, {"Kick", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.state);
    Role r = Spawn(false);
    r.anim->Play(k.state, 0);
    // Hold the state: the flags the machine would leave it on agree with it.
    r.anim->SetBool(AnimatorStates::Strafe, std::string(k.state) == "Aimed");
    r.anim->SetBool(AnimatorStates::OnGround, std::string(k.state) != "Airborne");
    r.pc->isCar = true;  // the driver leaves the flags alone
    Frames(1);
    ASSERT_EQ(Base(r), k.state);
    r.info->OnAttack();
    EXPECT_EQ(log.Count("weapon.EnterAttack"), k.hits ? 1 : 0);
    Remove(r);
  }
}

TEST_F(RoleAnimation, AnEmptyMagazineReloadsAndNoAmmunitionLeftOnlyAims) {
  Role r = Spawn(false, 2, 6.0f);
  r.info->OnReadyAttack();
  Frames(10);
  ASSERT_EQ(Upper(r), "ShootRifle");
  r.anim->SetBool("NotBullet", true);
  Frames(6);
  EXPECT_EQ(Upper(r), "ReloadRifle");
  log.calls.clear();
  Frames(45);  // the rifle's reload takes 1.4 s; its event comes near the end
  EXPECT_EQ(log.Count("weapon.OnRangedWeapon"), 1);
  EXPECT_EQ(log.Count("weapon.EnterAttack"), 0);
  // Magazine and reserve empty: the stance holds, nothing fires.
  r.anim->SetBool("notBulletAndNull", true);
  Frames(50);  // the reload under way ends first
  EXPECT_EQ(Upper(r), "AimRifle");
  log.calls.clear();
  Frames(30);
  EXPECT_EQ(log.Count("weapon.EnterAttack"), 0);
}

TEST_F(RoleAnimation, TheAbilityButtonKicksOnce) {
  Role r = Spawn(true);
  r.info->OnAbility();
  Frames(5);  // the fade of 0.1 s starts in the first frame
  EXPECT_EQ(Base(r), "Kick");
  Frames(30);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"kick.OneEnemy"}));
  Frames(10);
  EXPECT_EQ(Base(r), "Grounded");
}

TEST_F(RoleAnimation, FlyTakesOffFromTheGroundAndLandsWhenPressedAgain) {
  Role r = Spawn(true);
  int called = 0;
  // Jumping: no take-off in the air.
  r.info->state.jump = true;
  Frames(1);
  r.info->state.jump = false;
  Frames(5);
  ASSERT_FALSE(r.pc->onGround());
  r.info->OnFly([&] { ++called; });
  EXPECT_FALSE(r.info->Fly);
  EXPECT_FALSE(r.anim->GetBool("Flying"));
  for (int i = 0; i < 120 && !r.pc->onGround(); ++i) Frames(1);
  Frames(10);

  r.info->OnFly([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(r.info->Fly);
  EXPECT_TRUE(r.anim->GetBool("Flying"));
  EXPECT_TRUE(r.info->FlyCollider->enabled());
  EXPECT_TRUE(r.info->Effect->activeSelf());
  r.info->upForce = 1.0f;
  Frames(30);
  EXPECT_EQ(Base(r), "Flying");
  EXPECT_GT(r.info->transform()->position().y, 5.0f);

  // Pressed again in the air: it lands.
  r.info->upForce = 0.0f;
  r.info->OnFly([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(r.info->Fly);
  EXPECT_FALSE(r.anim->GetBool("Flying"));
  EXPECT_FALSE(r.info->FlyCollider->enabled());
  EXPECT_FALSE(r.info->Effect->activeSelf());
  EXPECT_EQ(F().releaseFlyButton, 1);
  Frames(10);
  EXPECT_EQ(Base(r), "Airborne");
  for (int i = 0; i < 150 && !r.pc->onGround(); ++i) Frames(1);
  Frames(10);
  EXPECT_TRUE(r.pc->onGround());
  EXPECT_EQ(Base(r), "Grounded");
}

TEST_F(RoleAnimation, BoardingGetsInThenSitsByTheVehiclesType) {
  const char* seats[] = {"SitCar", "SitMoto", "SitPlane"};
  for (int carType = 0; carType < 3; ++carType) {
    SCOPED_TRACE(seats[carType]);
    Role r = Spawn(true);
    FakeCar* car = FakeCar::Make(S(), {0, 0, 6}, &log);
    car->CarType = carType;
    r.info->Cc = car;
    r.info->UpCar();
    r.pc->isCar = true;  // what the vehicle does when it seats a role
    EXPECT_TRUE(r.anim->GetBool("GetIn"));
    EXPECT_EQ(r.anim->GetInteger("CarType"), carType);
    Frames(2);
    EXPECT_EQ(Base(r), "GetInVehicle");
    Frames(45);
    EXPECT_EQ(Base(r), seats[carType]);
    r.anim->SetBool("GetOut", true);
    Frames(10);
    EXPECT_EQ(Base(r), "GetOutVehicle");
    r.anim->SetBool("GetIn", false);
    r.anim->SetBool("GetOut", false);
    Frames(45);
    EXPECT_EQ(Base(r), "Grounded");
    // The role hangs under the car's door spot: both go together.
    E().scene().Destroy(car->gameObject());
    Frames(1);
    log.calls.clear();
  }
}

TEST_F(RoleAnimation, SeatedHandsAndFeetGoWhereTheVehicleWantsThem) {
  Role r = Spawn(true);
  FakeCar* car = FakeCar::Make(S(), {0, 0, 6}, &log);
  r.info->Cc = car;
  r.info->UpCar();
  r.pc->isCar = true;
  r.info->UpCarIk();
  ASSERT_TRUE(r.info->ikOff);
  EXPECT_EQ(r.anim->GetLayerWeight(2), 1.0f);
  // Where the seated pose alone puts the limbs.
  r.info->IKOff(false);
  Frames(50);
  using engine::HumanBone;
  engine::Transform* leftHand = r.anim->GetBoneTransform(HumanBone::LeftHand);
  engine::Transform* rightFoot = r.anim->GetBoneTransform(HumanBone::RightFoot);
  engine::Transform* shoulder = r.anim->GetBoneTransform(HumanBone::LeftUpperArm);
  engine::Transform* hip = r.anim->GetBoneTransform(HumanBone::RightUpperLeg);
  ASSERT_NE(leftHand, nullptr);
  ASSERT_NE(rightFoot, nullptr);
  // The controls a hand's breadth from there, drawn in towards the body so they are in reach.
  auto inward = [](engine::Transform* end, engine::Transform* root) {
    return end->position() + 0.1f * glm::normalize(root->position() - end->position()) + glm::vec3(0.0f, 0.03f, 0.0f);
  };
  car->leftHand->transform()->SetPosition(inward(leftHand, shoulder));
  car->foot2->transform()->SetPosition(inward(rightFoot, hip));
  r.info->IKOff(true);
  Frames(2);
  EXPECT_LT(glm::distance(leftHand->position(), car->leftHand->transform()->position()), 0.02f);
  EXPECT_LT(glm::distance(rightFoot->position(), car->foot2->transform()->position()), 0.02f);
  // Let go: the limbs are the animation's again.
  r.info->DownCarIk();
  EXPECT_EQ(r.anim->GetLayerWeight(2), 0.0f);
  Frames(2);
  EXPECT_GT(glm::distance(leftHand->position(), car->leftHand->transform()->position()), 0.05f);
}

}  // namespace
}  // namespace motiontest
