/*
 * Checks the templated character against the controller, animator and driver that move it. Input
 * enters through info->state, the player controller turns it into pc->animState, and the driver
 * copies that into animator parameters, which select the state the tests read back. Some tests
 * step whole frames through this chain; others write animState by hand and call the driver
 * directly to look at one link alone. Frames run at 30 a second, so 60 frames stand for 2 s.
 */
#include <cmath>
#include <string>

#include "game/character/MotionFixture.h"
#include "content/character/CharacterAnimator.h"
#include "content/character/CharacterContent.h"
#include "content/character/CharacterTemplate.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/FullBodyIK.h"
#include "game/character/AnimationThirdPerson.h"
#include "game/character/AnimationThirdPersonIK.h"
#include "game/character/FollowCameraRig.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"

namespace motiontest {
namespace {

using game::AnimatorStates;

// The real character, from its template, on a floor.
class CharacterTemplateTest : public MotionTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the template is registered on the engine that E()
    // returns.
    MotionTest::SetUp();
    content::CharacterTemplate::Register(E());
    Floor();
  }
  // Plain pointers into one spawned role, owning nothing; they are stale once root has been
  // destroyed.
  struct Full {
    engine::SceneObject* root = nullptr;  // what the pool lends
    engine::SceneObject* role = nullptr;  // the role walking about below it
    game::PlayerInfo* info = nullptr;
    game::PlayerController* pc = nullptr;
    engine::Animator* anim = nullptr;
    game::AnimationThirdPerson* driver = nullptr;
  };
  // Follows the links from root to driver with a null check at each, so a template that lacks a
  // piece yields null members for the caller to assert on instead of crashing here.
  Full Spawn(const std::string& path = content::CharacterTemplate::kPlayerPath, glm::vec3 pos = {0, 0, 0}) {
    Full f;
    f.root = E().Instantiate(path, pos);
    if (!f.root) return f;
    f.info = f.root->GetComponentInChildren<game::PlayerInfo>();
    f.role = f.info ? f.info->gameObject() : nullptr;
    f.pc = f.role ? f.role->GetComponent<game::PlayerController>() : nullptr;
    f.anim = f.info ? f.info->Anim.get() : nullptr;
    f.driver = f.anim ? f.anim->gameObject()->GetComponent<game::AnimationThirdPerson>() : nullptr;
    return f;
  }
  // Reads layer 0, the base layer; the role must have been spawned with an animator.
  std::string State(const Full& f) const { return f.anim->GetCurrentAnimatorStateInfo(0).name(); }
};

TEST_F(CharacterTemplateTest, TemplatesCarryEveryPiece) {
  std::vector<std::string> paths{content::CharacterTemplate::kPlayerPath};
  // Starts at 1: the player has its own path above, so role type 0 is not tried through a template
  // key.
  for (int t = 1; t < AnimatorStates::kRoleTypeCount; ++t)
    paths.push_back(game::ResoucePool::PREFIX_PREFAB +
                    game::ResoucePool::RoleTemplateKey(static_cast<AnimatorStates::RoleType>(t)));
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Full f = Spawn(path);
    ASSERT_NE(f.root, nullptr);
    ASSERT_NE(f.info, nullptr);
    ASSERT_NE(f.pc, nullptr);
    ASSERT_NE(f.anim, nullptr);
    ASSERT_NE(f.driver, nullptr);
    EXPECT_EQ(f.role->transform()->parent(), f.root->transform());
    EXPECT_NE(f.role->GetComponent<engine::CapsuleCollider>(), nullptr);
    EXPECT_NE(f.role->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(f.anim->transform()->parent(), f.role->transform());
    // Bit 0 of each mask stands for layer 0; without it the role could neither stand on nor run
    // along the city's static geometry.
    EXPECT_TRUE(f.pc->groundLayers & 1u) << "the city's static layer";
    EXPECT_TRUE(f.pc->wallRunLayers & 1u);
    // The player differs from the computer roles in the four points checked below: double jump,
    // the main role flag, the IK driver and the layer.
    const bool player = path == content::CharacterTemplate::kPlayerPath;
    EXPECT_EQ(f.pc->doubleJumpEnabled, player);
    EXPECT_EQ(f.info->mainRole, player);
    EXPECT_EQ(dynamic_cast<game::AnimationThirdPersonIK*>(f.driver) != nullptr, player);
    // A computer role's layer is 8 plus its type, so type 1 is expected on layer 9.
    EXPECT_EQ(f.role->layer(), player ? AnimatorStates::player_layer : 8 + static_cast<int>(f.info->roleType));
    // Removed before the next one is spawned, as all of them appear at the origin and would
    // otherwise stand inside each other.
    E().scene().Destroy(f.root);
  }
  EXPECT_EQ(E().Instantiate("Prefab/role/nobody"), nullptr);
}

TEST_F(CharacterTemplateTest, ControllerHasTheNamedStatesAndParameters) {
  auto c = content::CharacterAnimator::Controller();
  ASSERT_TRUE(c->compiled());
  EXPECT_TRUE(c->errors().empty());
  // The lookups return an index, so 0 is a valid hit and a negative number means the name is
  // unknown.
  for (const char* s : {"Grounded", "Aimed", "Airborne", "DoubleJump"}) EXPECT_GE(c->FindState(0, s), 0) << s;
  for (const char* p : {"Forward", "Turn", "StrafeDir", "OnGround", "Strafe", "Jump", "JumpLeg", "DoubleJump"})
    EXPECT_GE(c->FindParameter(p), 0) << p;
}

TEST_F(CharacterTemplateTest, JumpIsRefusedOutsideGroundedAndAimed) {
  struct Case {
    const char* state;
    bool jumps;
  } cases[] = {{"Grounded", true}, {"Aimed", true}, {"Airborne", false}, {"DoubleJump", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.state);
    Full f = Spawn();
    Frames(10);
    // The role has to stand on the floor first, so that the forced animator state alone decides
    // whether the jump is taken.
    ASSERT_TRUE(f.pc->onGround());
    f.anim->Play(k.state, 0);
    // Hold the state: the flag the machine would leave it on agrees with it.
    f.anim->SetBool(AnimatorStates::Strafe, std::string(k.state) == "Aimed");
    f.info->state.jump = false;
    Frames(1);
    ASSERT_EQ(State(f), k.state);
    f.info->state.jump = true;
    Frames(1);
    // A jump that is taken shows in both places within one frame. A refused one leaves the role
    // standing, even in "Airborne", because Play moved the animator and not the body.
    EXPECT_EQ(f.pc->animState.jump, k.jumps);
    EXPECT_EQ(f.pc->onGround(), !k.jumps);
    E().scene().Destroy(f.root);
    Frames(1);
  }
}

TEST_F(CharacterTemplateTest, ZeroFrameTimeWritesNoParameter) {
  Full f = Spawn();
  // Running first gives Forward a value other than zero, so a parameter left alone can be told
  // from one that was reset.
  f.info->state.move = {0, 0, 0.8f};
  Frames(20);
  const char* floats[] = {"Forward", "Turn", "StrafeDir", "Jump", "JumpLeg"};
  const char* bools[] = {"OnGround", "Strafe", "DoubleJump"};
  std::vector<float> before;
  for (const char* p : floats) before.push_back(f.anim->GetFloat(p));
  std::vector<bool> beforeB;
  for (const char* p : bools) beforeB.push_back(f.anim->GetBool(p));
  // Something to write if the driver wrongly did.
  f.pc->animState.moveDirection = {0.7f, 0.0f, 1.3f};
  f.pc->animState.onGround = false;
  f.pc->animState.isStrafing = true;
  f.pc->animState.yVelocity = 3.0f;
  f.pc->animState.jump = true;
  // A paused frame: its frame time is 0 when the driver runs.
  engine::Time::SetTimeScale(0.0f);
  Frames(1);
  ASSERT_EQ(engine::Time::deltaTime(), 0.0f);
  // Planted again, since the controller's own step in the paused frame may have replaced the
  // values. The direct driver call then surely has something to write.
  f.pc->animState.moveDirection = {0.7f, 0.0f, 1.3f};
  f.pc->animState.onGround = false;
  f.pc->animState.isStrafing = true;
  f.pc->animState.yVelocity = 3.0f;
  f.pc->animState.jump = true;
  f.driver->OnUpdate();
  for (size_t i = 0; i < std::size(floats); ++i) EXPECT_EQ(f.anim->GetFloat(floats[i]), before[i]) << floats[i];
  for (size_t i = 0; i < std::size(bools); ++i) EXPECT_EQ(f.anim->GetBool(bools[i]), beforeB[i]) << bools[i];
  // A rate worked out over a frame time of zero would be 0 / 0, which is NaN and would stay in the
  // animator.
  EXPECT_FALSE(std::isnan(f.anim->GetFloat("Turn")));
  engine::Time::SetTimeScale(1.0f);
  // One running frame brings the frame time above 0 again; otherwise the next check would pass
  // because of the pause and not because of isCar.
  Frames(1);
  // Read anew, because the frame just run may have written Forward.
  before[0] = f.anim->GetFloat("Forward");
  f.pc->animState.moveDirection = {0.7f, 0.0f, 1.3f};
  f.pc->animState.onGround = false;
  f.pc->animState.isStrafing = true;
  f.pc->animState.yVelocity = 3.0f;
  // And the vehicle keeps it quiet too.
  f.pc->isCar = true;
  f.driver->OnUpdate();
  EXPECT_EQ(f.anim->GetFloat("Forward"), before[0]);
  f.pc->isCar = false;
  // The same planted values now go through: z 1.3 becomes Forward, x 0.7 becomes StrafeDir, and
  // yVelocity 3 becomes Jump because onGround is false.
  f.driver->OnUpdate();
  EXPECT_FLOAT_EQ(f.anim->GetFloat("Forward"), 1.3f);
  EXPECT_FLOAT_EQ(f.anim->GetFloat("StrafeDir"), 0.7f);
  EXPECT_TRUE(f.anim->GetBool("Strafe"));
  EXPECT_FLOAT_EQ(f.anim->GetFloat("Jump"), 3.0f);
}

TEST_F(CharacterTemplateTest, JumpParameterKeepsItsLastAirborneValueOnTheGround) {
  Full f = Spawn();
  Frames(5);
  f.pc->animState.onGround = false;
  f.pc->animState.yVelocity = -4.5f;
  // Called directly, as a whole frame would let the controller overwrite the hand-written
  // animState first.
  f.driver->OnUpdate();
  EXPECT_FLOAT_EQ(f.anim->GetFloat("Jump"), -4.5f);
  f.pc->animState.onGround = true;
  f.pc->animState.yVelocity = 0.0f;
  f.driver->OnUpdate();
  EXPECT_FLOAT_EQ(f.anim->GetFloat("Jump"), -4.5f);
}

TEST_F(CharacterTemplateTest, ModelSnapsBackToItsLocalPoseWithoutSmoothFollow) {
  Full f = Spawn();
  Frames(3);
  // This flag reaches the driver's smoothFollow during the next frame, so a frame passes before
  // the driver's copy is checked.
  f.pc->smoothPhysics = false;
  Frames(1);
  EXPECT_FALSE(f.driver->smoothFollow);
  f.anim->transform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
  Frames(1);
  EXPECT_EQ(f.anim->transform()->localPosition(), f.driver->localPosition);
  // Smoothly trailing, a kicked model comes back only part of the way in one frame.
  f.pc->smoothPhysics = true;
  Frames(1);
  f.anim->transform()->SetPosition(f.role->transform()->position() + glm::vec3(2.0f, 0.0f, 0.0f));
  // The driver trails from its own lastPosition, so the kick is recorded there as well; otherwise
  // it would carry on from the place before the kick.
  f.driver->lastPosition = f.anim->transform()->position();
  Frames(1);
  const float x = f.anim->transform()->localPosition().x;
  // Kicked 2 m aside: more than 0.05 left means it didn't snap back, less than 2 means it has
  // begun to return.
  EXPECT_GT(x, 0.05f);
  EXPECT_LT(x, 2.0f);
}

TEST_F(CharacterTemplateTest, RunningFromRootMotionCoversFourMetresASecond) {
  // A computer role: its input record is what its brain (here the test) writes, where the player's
  // own input step would write the keyboard's.
  Full f = Spawn(game::ResoucePool::PREFIX_PREFAB + game::ResoucePool::RoleTemplateKey(AnimatorStates::RoleType::灰色_平民));
  Frames(5);
  f.info->state.move = {0, 0, 0.8f};
  Frames(15);  // get up to speed
  const float z0 = f.role->transform()->position().z;
  // 60 frames are 2 s, so 4 m/s gives the 8 m expected below.
  Frames(60);
  const float ran = f.role->transform()->position().z - z0;
  EXPECT_NEAR(ran, 8.0f, 0.4f);
  EXPECT_TRUE(f.pc->onGround());
  EXPECT_EQ(State(f), "Grounded");
  EXPECT_GT(f.driver->footSounds, 0);
  f.info->state.move = {0, 0, 1.5f};  // sprint
  // A second to reach sprinting speed, then a second that is measured: 7 m covered means 7 m/s.
  Frames(30);
  const float z1 = f.role->transform()->position().z;
  Frames(30);
  EXPECT_NEAR(f.role->transform()->position().z - z1, 7.0f, 0.5f);
}

TEST_F(CharacterTemplateTest, DoubleJumpPlaysItsStateThenFallsBackToAirborne) {
  Full f = Spawn();
  Frames(10);
  f.info->state.jump = true;
  Frames(1);
  // The flag is lowered after one frame, so that raising it again in the air counts as a new
  // press.
  f.info->state.jump = false;
  Frames(8);
  EXPECT_EQ(State(f), "Airborne");
  f.info->state.jump = true;
  Frames(1);
  f.info->state.jump = false;
  EXPECT_TRUE(f.pc->doubleJumped);
  bool flipped = false;
  // The change of state may take a few frames, so six are polled and one sighting of "DoubleJump"
  // is enough.
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    flipped = flipped || State(f) == "DoubleJump";
  }
  EXPECT_TRUE(flipped);
  Frames(20);
  EXPECT_EQ(State(f), "Airborne");
  // The limit of 200 frames ends the wait if the role never lands, and the "Grounded" check then
  // fails.
  for (int i = 0; i < 200 && !f.pc->onGround(); ++i) Frames(1);
  Frames(10);
  EXPECT_EQ(State(f), "Grounded");
}

TEST_F(CharacterTemplateTest, SpawnPlayerAtTheStartMarkerHandsItTheCamera) {
  engine::SceneObject* start = S().CreateObject("PlayerStart");
  start->transform()->SetPositionAndRotation({3, 0, 4}, engine::Mathf::Euler(0, 90, 0));
  game::PlayerInfo* p = content::CharacterContent::SpawnPlayer(S());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(facade_->MainPlayer.get(), p);
  EXPECT_EQ(p->transform()->position(), glm::vec3(3, 0, 4));
  game::PlayerController* pc = p->PlayerC.get();
  ASSERT_TRUE(pc->VirtualCamera);
  EXPECT_EQ(pc->VirtualCamera->Follow.get(), p->PlayerCameraRoot.get());
  // The camera takes over the marker's yaw of 90 degrees, so it starts out looking the way the
  // character faces.
  EXPECT_NEAR(pc->cameraTargetYaw, 90.0f, 1e-3f);
  // A second call finds the main role already there.
  EXPECT_EQ(content::CharacterContent::SpawnPlayer(S()), nullptr);
  Frames(3);
  nlohmann::json d = content::CharacterContent::DumpPlayer();
  ASSERT_TRUE(d.is_object());
  EXPECT_EQ(d["state"], "Grounded");
  EXPECT_EQ(d["onGround"], true);
  EXPECT_NEAR(d["position"][0].get<double>(), 3.0, 0.01);
  // The camera sits behind the character's anchor.
  engine::Transform* rigT = pc->VirtualCamera->transform();
  // Turned by 90 degrees the character faces along +x from x = 3, so behind it means a smaller x.
  EXPECT_LT(rigT->position().x, 3.0f);
}

}  // namespace
}  // namespace motiontest

namespace motiontest {
namespace {

TEST_F(CharacterTemplateTest, TiltedPlayerLeansItsUpperBodyBackUpright) {
  Full f = Spawn();
  Frames(5);
  auto* ik = f.anim->gameObject()->GetComponent<engine::FullBodyIK>();
  ASSERT_NE(ik, nullptr);
  ASSERT_TRUE(ik->body.bone);
  // Upright: nothing to lean.
  EXPECT_EQ(ik->body.positionOffset, glm::vec3(0.0f));
  EXPECT_EQ(ik->leftShoulder.positionOffset, glm::vec3(0.0f));
  // Tilted 30 degrees, as on a wall; a trailing rate of 0 holds the tilt through the step.
  f.driver->smoothFollow = true;
  f.driver->smoothFollowSpeed = 0.0f;
  f.driver->lastRotation = engine::Mathf::Euler(0.0f, 0.0f, -30.0f);
  // The position is planted where the model already is, leaving the rotation as the one thing that
  // differs.
  f.driver->lastPosition = f.anim->transform()->position();
  f.driver->LateUpdate();
  // Confirms that the tilt outlived the step, without which the offsets below would show nothing;
  // 29 instead of 30 leaves room for rounding.
  ASSERT_GT(engine::Mathf::Angle(f.anim->transform()->up(), glm::vec3(0, 1, 0)), 29.0f);
  const glm::vec3 b = ik->body.positionOffset, s = ik->leftShoulder.positionOffset;
  EXPECT_GT(glm::length(b), 1e-3f);
  // The shoulders weigh twice the body and sit higher, so they move further.
  EXPECT_GT(glm::length(s), 2.0f * glm::length(b));
}

}  // namespace
}  // namespace motiontest
