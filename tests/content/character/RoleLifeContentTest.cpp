// The role's life on the real character: the template's ragdoll, weapon mounts and kinds, the
// knock-back into the ragdoll and the get-up, death into the ragdoll and the next loan from the pool.
#include <string>
#include <vector>

#include "content/character/CharacterAnimator.h"
#include "content/character/CharacterTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/ragdoll/RagdollController.h"
#include "game/character/AnimationThirdPerson.h"
#include "support/QuietCar.h"
#include "game/character/MotionFixture.h"
#include "game/character/WeaponBase.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"

namespace motiontest {
namespace {

using game::AnimatorStates;
using RT = AnimatorStates::RoleType;
using WT = AnimatorStates::WeaponType;

// An empty subclass is enough for the vehicle case below: the knock test attaches one to a bare
// scene object and gives it to the role.
class ParkedCar : public QuietCar {};

// Tests that build several worlds call TearDown and SetUp between rounds, so each round starts
// with a fresh engine, an empty scene and a newly filled pool. Spawn builds a role straight from
// its prefab and does not borrow it; the pool's own path is used in the last test.
class RoleLifeContent : public MotionTest {
 protected:
  // As the motion tests, but with the character templates there before the facade fills its pool.
  void SetUp() override {
    ResetAll();
    engine_ = std::make_unique<engine::Engine>();
    input_ = engine_->AddModule<engine::InputModule>(*engine_);
    engine_->AddModule<engine::PhysicsWorld>();
    engine_->AddModule<engine::AnimModule>();
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    content::CharacterTemplate::Register(E());
    engine::Scene::BuildScope scope(S());
    facade_ = S().CreateObject("GameFacade")->AddComponent<game::GameFacade>();
  }
  struct Spawned {
    engine::SceneObject* root = nullptr;
    game::PlayerInfo* info = nullptr;
    engine::RagdollController* puppet = nullptr;
  };
  // The player has a prefab path of its own, while the other roles are found under the pool's
  // prefix and template key. If the prefab cannot be built, the result comes back with its
  // pointers null, so a test that is not sure of the prefab asserts on them first.
  Spawned Spawn(RT type, glm::vec3 at = glm::vec3(0.0f)) {
    Spawned s;
    const std::string path = type == RT::主角 ? content::CharacterTemplate::kPlayerPath
                                             : game::ResoucePool::PREFIX_PREFAB + game::ResoucePool::RoleTemplateKey(type);
    s.root = E().Instantiate(path, at);
    if (!s.root) return s;
    s.info = s.root->GetComponentInChildren<game::PlayerInfo>();
    s.puppet = s.root->GetComponentInChildren<engine::RagdollController>(true);
    return s;
  }
  // Reads layer 0 and follows info and Anim without a null check, so the role must have been
  // spawned successfully.
  std::string State(const Spawned& s) const { return s.info->Anim->GetCurrentAnimatorStateInfo(0).name(); }
  // Frames until pred holds (at most limit seconds); the seconds it took, or -1.
  template <class Pred>
  float Until(Pred pred, float limit) {
    // The condition is tested before the first frame, so 0 means that it held already, and success
    // is any result of at least 0. With a limit of 0.5 the loop tests at 0, 1/30 and so on up to
    // 14/30; after the fifteenth frame one last test returns 0.5 or -1.
    for (int i = 0; i < static_cast<int>(limit * 30.0f); ++i) {
      if (pred()) return static_cast<float>(i) / 30.0f;
      Frames(1);
    }
    return pred() ? limit : -1.0f;
  }
  // A knock from 1 m behind the role, at its feet.
  static void KnockFromBehind(game::PlayerInfo* r, float force) {
    // The point of the blow is taken from the role's present facing, so the push runs along its
    // own forward direction however it has turned.
    engine::Transform* t = r->transform();
    r->Hit(force, t->position() - t->forward());
  }
};

TEST_F(RoleLifeContent, EveryCharacterHasItsRagdollBesideTheRoleAndAMountPerHandWeapon) {
  for (int t = 0; t < AnimatorStates::kRoleTypeCount; ++t) {
    const auto type = static_cast<RT>(t);
    SCOPED_TRACE(std::string(AnimatorStates::Name(type)));
    Floor();
    Spawned s = Spawn(type);
    ASSERT_NE(s.info, nullptr);
    ASSERT_NE(s.puppet, nullptr);
    // Role and ragdoll are siblings under the root the pool lends.
    EXPECT_EQ(s.info->transform()->parent(), s.root->transform());
    EXPECT_EQ(s.puppet->transform()->parent(), s.root->transform());
    ASSERT_TRUE(s.puppet->built());
    // The exact count also covers the use of muscle 7 further down, whose index must lie between 0
    // and 12.
    ASSERT_EQ(s.puppet->muscleCount(), 13);
    for (int m = 0; m < s.puppet->muscleCount(); ++m)
      EXPECT_EQ(s.puppet->muscleTransform(m)->gameObject()->layer(), AnimatorStates::pup_layer);
    // The kinds: health, weapons, who drives them.
    const auto& kind = content::CharacterTemplate::Kind(type);
    EXPECT_EQ(kind.roleType, type);
    EXPECT_EQ(s.info->farweaponType, kind.farweaponType);
    EXPECT_EQ(s.info->nearWeaponType, kind.nearWeaponType);
    // AIOff reads as true for the roles that are not the player, and false for the player.
    EXPECT_EQ(s.info->AIOff, type != RT::主角);
    EXPECT_TRUE(content::CharacterTemplate::IsHandHeld(kind.farweaponType));
    EXPECT_TRUE(content::CharacterTemplate::IsHandHeld(kind.nearWeaponType));
    // One mount per hand-held weapon in the hand, the kick on the foot; the aircraft's guns have none.
    engine::Transform* hand = s.info->transform()->FindDeep(content::CharacterTemplate::kWeaponsName);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->parent()->gameObject()->name, "RightHandGrip");
    EXPECT_EQ(hand->children().size(), 25u);
    // Find looks a mount up by the weapon's name, so the names of the mounts must stay equal to
    // AnimatorStates::Name.
    for (WT w : {WT::格洛克手枪, WT::斧, WT::拳头}) EXPECT_NE(hand->Find(AnimatorStates::Name(w)), nullptr);
    for (WT w : {WT::脚, WT::飞机火箭弹, WT::飞机机枪}) EXPECT_EQ(hand->Find(AnimatorStates::Name(w)), nullptr);
    // The kick is searched for from the role down, since it does not hang under the hand's weapon
    // node.
    engine::Transform* foot = s.info->transform()->FindDeep(AnimatorStates::Name(WT::脚));
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(foot->parent()->gameObject()->name, "RightFoot");

    // The role's links to its ragdoll and hit body, and its health, are checked after this first
    // frame because that is when they are filled in.
    Frames(1);  // the set-up
    EXPECT_EQ(s.info->puppet.get(), s.puppet);
    EXPECT_EQ(s.info->HitRig.get(), s.puppet->muscleBody(7));
    // The player starts with a fixed 100 and not with the value in its kind; the others take
    // maxHp.
    EXPECT_FLOAT_EQ(s.info->hp, type == RT::主角 ? 100.0f : kind.maxHp);
    // The ragdoll follows the animation for the first two seconds, then it is switched off.
    EXPECT_TRUE(s.puppet->enabled());
    EXPECT_EQ(s.puppet->mode(), engine::RagdollMode::Disabled);
    // With the set-up frame this makes 62 frames, about 2.07 s, just past the two seconds.
    Frames(61);
    EXPECT_FALSE(s.puppet->enabled());
    EXPECT_EQ(State(s), "Grounded");
    // The next role type gets a new world, so neither the floor nor a role of this round is left
    // in it.
    TearDown();
    SetUp();
  }
}

TEST_F(RoleLifeContent, ACharacterInThePoolHasNothingInTheFrameRegistry) {
  Floor();
  Spawned s = Spawn(RT::黑色_黑手党);
  Frames(2);
  auto* driver = s.root->GetComponentInChildren<game::AnimationThirdPerson>();
  ASSERT_NE(driver, nullptr);
  game::PlayerController* pc = s.info->PlayerC.get();
  // The vector's type is spelled out because the three pointers have different classes and must be
  // converted to their common interface.
  for (game::IUpdate* u : std::vector<game::IUpdate*>{s.info, pc, driver}) EXPECT_TRUE(facade_->IsRegistered(u));
  // The total is kept beside the three single checks: a drop of exactly 3 shows that nothing else
  // of this role stays registered, and the return to the same total shows that nothing is
  // registered twice.
  const size_t live = facade_->UpdateCount();
  // The root is switched, not the role below it, because the root is the object the pool lends.
  s.root->SetActive(false);
  for (game::IUpdate* u : std::vector<game::IUpdate*>{s.info, pc, driver}) EXPECT_FALSE(facade_->IsRegistered(u));
  EXPECT_EQ(facade_->UpdateCount(), live - 3);
  s.root->SetActive(true);
  for (game::IUpdate* u : std::vector<game::IUpdate*>{s.info, pc, driver}) EXPECT_TRUE(facade_->IsRegistered(u));
  EXPECT_EQ(facade_->UpdateCount(), live);
}

TEST_F(RoleLifeContent, TheAnimatorDiesFromAnyStateAndGetsUpIntoGrounded) {
  auto c = content::CharacterAnimator::Controller();
  ASSERT_TRUE(c->compiled());
  // Looking the names up first makes a missing state or parameter fail here by name, and not later
  // as a transition that never comes.
  for (const char* s : {"Dying", "GetUpProne", "GetUpSupine"}) EXPECT_GE(c->FindState(0, s), 0) << s;
  for (const char* p : {"Die", "GetIn", "GetOut", "Flying"}) EXPECT_GE(c->FindParameter(p), 0) << p;
  Floor();
  for (const char* from : {"Grounded", "Airborne", "GetUpProne"}) {
    SCOPED_TRACE(from);
    Spawned s = Spawn(RT::灰色_平民);
    Frames(2);
    // Play jumps straight to the starting state, and the frame after it lets the animator take
    // that state up before Die is set.
    s.info->Anim->Play(from, 0);
    Frames(1);
    s.info->Anim->SetBool("Die", true);
    EXPECT_GE(Until([&] { return State(s) == "Dying"; }, 1.0f), 0.0f);
    // Two seconds are longer than a get-up clip, so a way out of Dying would have shown by now.
    Frames(60);
    EXPECT_EQ(State(s), "Dying") << "a dead role stays down";
    // Each round spawns at the origin, so the old role has to go before the next one arrives; the
    // floor stays.
    E().scene().Destroy(s.root);
  }
  for (const char* getUp : {"GetUpProne", "GetUpSupine"}) {
    SCOPED_TRACE(getUp);
    Spawned s = Spawn(RT::灰色_平民);
    Frames(2);
    s.info->Anim->CrossFadeInFixedTime(getUp, 0.2f);
    Frames(8);  // past the cross-fade
    EXPECT_EQ(State(s), getUp);
    // The time counts from 8 frames into the clip: of 1.8 s about 1.53 s are left, which lies
    // inside the bounds of 1.2 and 1.9.
    const float took = Until([&] { return State(s) == "Grounded"; }, 3.0f);
    // The clip is 1.8 s long and hands over near its end.
    EXPECT_GT(took, 1.2f);
    EXPECT_LT(took, 1.9f);
    E().scene().Destroy(s.root);
  }
}

TEST_F(RoleLifeContent, AKnockThrowsTheRoleWhichLiesTwoSecondsAndGetsUp) {
  // Knocked after the set-up's two seconds of ragdoll, and within them: the end of those two
  // seconds must not stiffen a body in the air.
  for (int settle : {70, 20}) {
    SCOPED_TRACE(settle);
    Floor();
    Spawned s = Spawn(RT::灰色_平民);
    Frames(settle);
    const glm::vec3 start = s.info->transform()->position();
    KnockFromBehind(s.info, 25000.0f);
    // No frame has run since the knock: Hit itself switches the ragdoll on and makes it active,
    // while the throw follows later.
    EXPECT_TRUE(s.puppet->enabled());
    EXPECT_EQ(s.puppet->mode(), engine::RagdollMode::Active);
    EXPECT_FALSE(s.info->hitfar) << "the blow lands a tenth of a second later";
    // The bounds below accept 2 to 6 frames, which leaves room for whole-frame steps around a
    // delay of 3.
    const float thrown = Until([&] { return s.info->hitfar; }, 0.5f);
    EXPECT_GE(thrown, 0.06f);
    EXPECT_LE(thrown, 0.2f);
    EXPECT_FLOAT_EQ(s.puppet->pinWeight, 0.2f);
    EXPECT_GE(Until([&] { return State(s) == "Dying"; }, 0.5f), 0.0f);
    // Flying, then lying.
    const float landed = Until([&] { return s.info->up; }, 3.0f);
    // Counted from the throw. A body that counts as landed at once would give 0, and one that
    // never lands -1; both stop the test here, because the next wait needs up to be set.
    ASSERT_GE(landed, 0.2f);
    EXPECT_FALSE(s.info->hitfar);
    // The condition also checks the ragdoll before each frame. It returns first once up is
    // cleared, since from then on the ragdoll may be off.
    const float lay = Until([&] {
      if (!s.info->up) return true;
      EXPECT_TRUE(s.puppet->enabled() && s.puppet->mode() == engine::RagdollMode::Active) << "limp until it gets up";
      return false;
    }, 3.0f);
    EXPECT_NEAR(lay, 2.0f, 0.1f);
    const std::string getUp = State(s);
    Frames(8);
    EXPECT_TRUE(State(s) == "GetUpProne" || State(s) == "GetUpSupine") << State(s) << " after " << getUp;
    EXPECT_FALSE(s.puppet->enabled()) << "back on its feet: the ragdoll is off";
    EXPECT_GE(Until([&] { return State(s) == "Grounded"; }, 3.0f), 0.0f);
    // The start was taken before the knock, so this fails if the role is put back where it stood
    // instead of following its body.
    EXPECT_GT(glm::distance(s.info->transform()->position(), start), 1.0f) << "it got up where it landed";
    EXPECT_FALSE(s.info->DeaDying);
    TearDown();
    SetUp();
  }
}

TEST_F(RoleLifeContent, AKnockedRoleThatNeverFindsGroundGetsUpAfterTwoSecondsInTheAirAndTwoLying) {
  // No floor: it falls for ever.
  Spawned s = Spawn(RT::灰色_平民, {0.0f, 200.0f, 0.0f});
  Frames(70);
  KnockFromBehind(s.info, 5000.0f);
  // The throw has to be seen first; otherwise the next wait would find hitfar false at once and
  // report 0 s in the air.
  ASSERT_GE(Until([&] { return s.info->hitfar; }, 0.5f), 0.0f);
  const float air = Until([&] { return !s.info->hitfar; }, 3.0f);
  EXPECT_NEAR(air, 2.0f, 0.1f);
  EXPECT_TRUE(s.info->up);
  const float lying = Until([&] { return !s.info->up; }, 3.0f);
  EXPECT_NEAR(lying, 2.0f, 0.1f);
  Frames(8);
  EXPECT_TRUE(State(s) == "GetUpProne" || State(s) == "GetUpSupine") << State(s);
}

TEST_F(RoleLifeContent, AKnockLeavesARoleInAVehicleADeadRoleOrAFlyingOneWhereItIs) {
  // enablesRagdoll is whether the ragdoll should be on ten frames after the knock.
  struct Case {
    const char* what;
    bool enablesRagdoll;
  } cases[] = {{"in a vehicle", true}, {"dead", false}, {"switched off", false}, {"already thrown", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Floor();
    Spawned s = Spawn(RT::灰色_平民);
    Frames(70);
    // A std::string makes the comparisons below go by content and not by pointer.
    const std::string what = k.what;
    if (what == "in a vehicle") s.info->Cc = E().scene().CreateObject("car")->AddComponent<ParkedCar>();
    if (what == "dead") s.info->hp = 0.0f;
    if (what == "switched off") s.info->gameObject()->SetActive(false);
    if (what == "already thrown") {
      KnockFromBehind(s.info, 25000.0f);
      ASSERT_GE(Until([&] { return State(s) == "Dying"; }, 1.0f), 0.0f);
      // With both flags cleared, the animation state and the active ragdoll are what still show a
      // body in flight. If hitfar is set at the end, the second knock did it.
      s.info->hitfar = false;
      s.info->up = false;
    }
    // The ragdoll must be off before the knock, or finding it on afterwards would prove nothing;
    // the thrown role is the exception.
    ASSERT_FALSE(what != "already thrown" && s.puppet->enabled());
    KnockFromBehind(s.info, 25000.0f);
    // A third of a second is longer than the delay before a blow lands, so a throw that should not
    // happen would have shown.
    Frames(10);
    EXPECT_EQ(s.puppet->enabled(), k.enablesRagdoll);
    if (what == "in a vehicle") {
      // In a vehicle the ragdoll comes on but stays in the mode that follows the animation, so the
      // role does not go limp.
      EXPECT_EQ(s.puppet->mode(), engine::RagdollMode::Disabled);
    }
    if (what == "already thrown") {
      EXPECT_EQ(s.puppet->mode(), engine::RagdollMode::Active) << "not stiffened in mid-air";
    }
    EXPECT_FALSE(s.info->hitfar);
    TearDown();
    SetUp();
  }
}

TEST_F(RoleLifeContent, ADeadRoleFallsIntoItsRagdollLiesWhereItFellAndComesBackFromThePoolAlive) {
  Floor();
  Spawned s;
  // The role is borrowed from the pool here, because its return and second loan are part of what
  // is tested.
  s.root = facade_->GetGameObject(game::ResoucePool::grayRole);
  ASSERT_NE(s.root, nullptr);
  s.info = s.root->GetComponentInChildren<game::PlayerInfo>();
  s.puppet = s.root->GetComponentInChildren<engine::RagdollController>(true);
  s.root->transform()->SetPosition({4.0f, 0.0f, 4.0f});
  // Init comes after the root has been placed, in the same order as at the second loan below.
  s.info->Init();
  Frames(70);
  // It has walked away from where the pool put it down.
  s.info->transform()->SetPosition({10.0f, 0.0f, 4.0f});
  Frames(5);
  s.info->VerdictDead(nullptr, 1000.0f);
  // These checks run before the next frame: the death flag, the animator's Die and the ragdoll's
  // state are set within the call.
  EXPECT_TRUE(s.info->DeaDying);
  EXPECT_TRUE(s.info->Anim->GetBool("Die"));
  EXPECT_TRUE(s.puppet->enabled());
  EXPECT_EQ(s.puppet->mode(), engine::RagdollMode::Active);
  EXPECT_EQ(s.puppet->state(), engine::RagdollState::Dead);
  EXPECT_GE(Until([&] { return State(s) == "Dying"; }, 0.5f), 0.0f);
  Frames(90);
  // Lying where it fell, not dragged back to the root.
  const glm::vec3 hips = s.puppet->firstJoint()->position();
  EXPECT_LT(hips.y, 0.45f);
  // The root still stands at (4, 4), 6 m from where the role died, so a body pulled back to it
  // would miss the 1.5 m limit.
  EXPECT_LT(glm::distance(glm::vec2(hips.x, hips.z), glm::vec2(10.0f, 4.0f)), 1.5f);
  // Twenty seconds after death the pool has it back; the next spawn revives it.
  Frames(20 * 30);
  // At least 690 frames, or 23 s, have passed since the death.
  ASSERT_FALSE(s.root->activeSelf());
  engine::SceneObject* again = facade_->GetGameObject(game::ResoucePool::grayRole);
  // Getting the same object back proves the reuse, and it keeps s.info and s.puppet valid for the
  // checks below.
  ASSERT_EQ(again, s.root);
  again->transform()->SetPosition({-4.0f, 0.0f, 4.0f});
  s.info->Init();
  Frames(5);
  EXPECT_FALSE(s.info->DeaDying);
  EXPECT_EQ(State(s), "Grounded");
  EXPECT_EQ(s.puppet->state(), engine::RagdollState::Alive);
  EXPECT_EQ(s.puppet->mode(), engine::RagdollMode::Disabled);
  // The role had walked 6 m away from its root before it died; that offset must be gone, or it
  // would appear beside the new place.
  EXPECT_NEAR(s.info->transform()->position().x, -4.0f, 0.05f);
  // With the 5 frames above this makes 65, about 2.17 s: the revived role goes through the same
  // two seconds of ragdoll as a new one.
  Frames(60);
  EXPECT_FALSE(s.puppet->enabled());
  EXPECT_TRUE(facade_->IsRegistered(s.info));
}

}  // namespace
}  // namespace motiontest
