/*
 * Tests GameFacade, the object that prepares the shared services when it is created and then,
 * frame by frame, runs its registrants, tracks camera touches and takes lent objects back into the
 * pool. Whatever the set-up reads, such as templates, the host, touch mode or the ground, has to
 * be in place before MakeFacade finishes, so tests add it first or pass a callback that fills in
 * the new facade. Time is then moved on with RunFrames, at 30 frames to a second of game time. The
 * fixtures TimedReturn and Effects build on Facade and add a template and a ready facade.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ragdoll/RagdollController.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiModule.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/ProgressCommands.h"
#include "game/platform/DevHost.h"
#include "game/platform/SDKManager.h"
#include "game/facade/GameFacade.h"

using game::GameFacade;
using game::ResoucePool;

namespace {

// A registrant that runs a step of its own each frame and notes that it ran.
struct Step : game::IUpdate {
  std::string name;
  std::vector<std::string>* log = nullptr;
  // Runs after the name is logged, so a step that changes the registry from here still appears in
  // the log of that frame.
  std::function<void()> extra;
  Step(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(&l) {}
  void OnUpdate() override {
    log->push_back(name);
    if (extra) extra();
  }
};

// A component that registers itself, the way roles and spawners do.
struct Ticker : engine::Component, game::IUpdate {
  // Points to a counter owned by the test, so the count can still be read after the component is
  // destroyed. It must be set before the first frame, as OnUpdate does not check for null.
  int* ticks = nullptr;
  void OnUpdate() override { ++*ticks; }
};

class Facade : public gametest::GameTest {};

// ---- set-up ----

TEST_F(Facade, SetUpPreparesEveryServiceInItsCreationStep) {
  // A phone host that asks to hide combat, behind the scene's bridge.
  auto host = std::make_shared<game::DevHost>("");
  host->answers["isShowGameAttack"] = "true";
  // Installed before the SDKManager component and the facade are made, because the facade asks for
  // isShowGameAttack while it is being created.
  game::SDKManager::InstallHost(host);
  E().scene().CreateObject("SDKManager")->AddComponent<game::SDKManager>();
  AddTemplate("Prefab/" + ResoucePool::gunFire);
  // Switched off so that the later check proves the facade switched it on.
  Input().multiTouchEnabled = false;
  // The callback gives the facade its ground in time for the measuring. Of the collider's size, x
  // becomes groundx (120) and z becomes groundz (80); the height of 2 plays no part.
  GameFacade* f = MakeFacade([](GameFacade& g, engine::Scene& s) {
    g.ground = s.CreateObject("Ground");
    g.ground->AddComponent<engine::BoxCollider>()->SetSize({120.0f, 2.0f, 80.0f});
  });

  EXPECT_TRUE(f->IsWinOrAndroid);
  EXPECT_TRUE(f->hiddenAttack);
  ASSERT_TRUE(GameFacade::audioSourceGO);
  EXPECT_EQ(GameFacade::audioSourceGO->name, "AudioSource");
  EXPECT_EQ(engine::Log::MinLevel(), engine::LogLevel::Warning);
  EXPECT_EQ(engine::Time::targetFrameRate(), 30);
  EXPECT_EQ(engine::Prefs::GetString("userData"), gametest::kNewGameText);
  EXPECT_TRUE(Input().multiTouchEnabled);
  EXPECT_EQ(game::AnimatorStates::weaponSearch.size(), 28u);
  ASSERT_TRUE(f->pool);
  EXPECT_EQ(f->poolObj->name, "pool");
  EXPECT_TRUE(f->poolObj->dontDestroyOnLoad);
  // The template added above was turned into five copies while the facade was created. Without
  // AddTemplate beforehand the pool would have nothing to copy.
  EXPECT_EQ(f->pool->poolList.at(ResoucePool::gunFire).size(), 5u);
  EXPECT_FLOAT_EQ(f->groundx, 120.0f);
  EXPECT_FLOAT_EQ(f->groundz, 80.0f);
  EXPECT_EQ(GameFacade::Instance(), f);
}

// An ordinary component made before the facade in the same scene: by its first frame everything
// the facade sets up is there.
struct EarlyNeighbour : engine::Component {
  bool ready = false;
  void Start() override {
    GameFacade* f = GameFacade::Instance();
    // The order matters: the facade and its pool are tested before they are used, and count comes
    // before at, which throws for a missing key.
    ready = f && game::AnimatorStates::weaponSearch.size() == 28 && f->pool &&
            f->pool->poolList.count(ResoucePool::gunFire) && f->pool->poolList.at(ResoucePool::gunFire).size() == 5 &&
            engine::Prefs::GetString("userData") == gametest::kNewGameText;
  }
};

TEST_F(Facade, ServicesAreReadyForTheFirstFrameOfComponentsMadeBeforeIt) {
  AddTemplate("Prefab/" + ResoucePool::gunFire);
  engine::Scene& s = E().scene();
  EarlyNeighbour* early = nullptr;
  {
    // Both objects are made inside one build scope, as in a loaded scene, with the neighbour
    // first. The scope has to close before frames run.
    engine::Scene::BuildScope scope(s);
    early = s.CreateObject("early")->AddComponent<EarlyNeighbour>();
    s.CreateObject("GameFacade")->AddComponent<GameFacade>();
  }
  // Start has not run yet at this point; it does so in the first frame, when the services must be
  // complete.
  EXPECT_FALSE(early->ready);
  E().RunFrames(1);
  EXPECT_TRUE(early->ready);
}

TEST_F(Facade, TouchModeOnTheDesktopPlaysAsThePhone) {
  // Set before the facade is made, because IsWinOrAndroid is decided during its creation.
  Input().SetTouchMode(true);
  GameFacade* f = MakeFacade();
  EXPECT_FALSE(f->IsWinOrAndroid);
  EXPECT_FALSE(f->hiddenAttack);  // no host: combat shows
}

TEST_F(Facade, ASurvivingPoolIsReusedNotRebuilt) {
  AddTemplate("Prefab/" + ResoucePool::gunFire);
  engine::SceneObject* old = E().scene().CreateObject("pool");
  auto* kept = old->AddComponent<ResoucePool>();
  // Fills the old pool with five copies. The facade finds it by the name "pool", and a count of
  // still five afterwards shows that it was not filled a second time.
  kept->PoolInit();
  GameFacade* f = MakeFacade();
  EXPECT_EQ(f->pool.get(), kept);
  EXPECT_EQ(kept->poolList.at(ResoucePool::gunFire).size(), 5u);
  int pools = 0;
  // The comparison adds 1 for each root of that name, so a second pool object would give 2.
  for (engine::SceneObject* r : E().scene().roots()) pools += r->name == "pool";
  EXPECT_EQ(pools, 1);
}

TEST_F(Facade, AGroundWithoutBoundsIsReportedAndLeavesTheMapsAlone) {
  engine::Log::StartCapture();
  // The ground is there but has no collider, so there is nothing to measure: a warning names it
  // and the extents stay 0. SetSale then leaves tmpX alone, where a division by groundx would give
  // an infinite or undefined result.
  GameFacade* f = MakeFacade([](GameFacade& g, engine::Scene& s) { g.ground = s.CreateObject("Ground"); });
  EXPECT_TRUE(engine::Log::CapturedContains("Ground", engine::LogLevel::Warning));
  engine::Log::StopCapture();
  EXPECT_EQ(f->groundx, 0.0f);
  f->SetSale(f->ground->transform());  // no division by a zero extent
  EXPECT_EQ(f->tmpX, 0.0f);
}

TEST_F(Facade, InstanceFindsTheFacadeByNameAndForgetsADestroyedOne) {
  E();
  EXPECT_EQ(GameFacade::Instance(), nullptr);
  GameFacade* f = MakeFacade();
  EXPECT_EQ(GameFacade::Instance(), f);
  // Instance must not hand out the destroyed facade, though it has returned it before. The one
  // made next, under the same name, is found again.
  E().scene().Destroy(f->gameObject());
  EXPECT_EQ(GameFacade::Instance(), nullptr);
  GameFacade* g = MakeFacade();
  EXPECT_EQ(GameFacade::Instance(), g);
}

// ---- registry ----

TEST_F(Facade, RegisteringTwiceStillRunsOncePerFrame) {
  GameFacade* f = MakeFacade();
  std::vector<std::string> log;
  Step a("a", log);
  f->AddUpdate(&a);
  // Adding the same registrant again changes nothing, and neither does adding null, so the count
  // stays at 1 and three frames give three entries.
  f->AddUpdate(&a);
  f->AddUpdate(nullptr);
  EXPECT_EQ(f->UpdateCount(), 1u);
  E().RunFrames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "a"}));
  Step stranger("stranger", log);
  // Removing something that was never added is allowed and leaves the others registered.
  f->RemoveUpdate(&stranger);
  EXPECT_EQ(f->UpdateCount(), 1u);
}

TEST_F(Facade, LeavingDuringDispatchSkipsTheNeighbourForOneFrame) {
  GameFacade* f = MakeFacade();
  std::vector<std::string> log;
  Step a("a", log), b("b", log), c("c", log);
  // The step removes itself while the registry is being walked. With a, b and c at places 0, 1 and
  // 2, c moves to place 1 once b has gone, and the walk goes on at place 2, so c misses this one
  // frame and runs again in the next.
  b.extra = [&] { f->RemoveUpdate(&b); };
  f->AddUpdate(&a);
  f->AddUpdate(&b);
  f->AddUpdate(&c);
  E().RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  log.clear();
  E().RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(Facade, JoiningDuringDispatchRunsInTheSameFrame) {
  GameFacade* f = MakeFacade();
  std::vector<std::string> log;
  Step a("a", log), late("late", log);
  // A newcomer goes to the end of the list, which the running walk still reaches. In the second
  // frame the same call finds it already registered, so it runs once and not twice.
  a.extra = [&] { f->AddUpdate(&late); };
  f->AddUpdate(&a);
  E().RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
  log.clear();
  E().RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST_F(Facade, ADestroyedRegistrantIsSkippedSafely) {
  GameFacade* f = MakeFacade();
  int gone = 0, stays = 0;
  auto* t1 = E().scene().CreateObject("t1")->AddComponent<Ticker>();
  auto* t2 = E().scene().CreateObject("t2")->AddComponent<Ticker>();
  t1->ticks = &gone;
  t2->ticks = &stays;
  f->AddUpdate(t1);
  f->AddUpdate(t2);
  E().RunFrames(1);
  E().scene().Destroy(t1->gameObject());  // never unregistered
  E().RunFrames(3);
  // One tick from before the destruction and none after it. The neighbour has 1 + 3 = 4, so
  // dropping the dead entry, unlike RemoveUpdate during a walk, costs it no frame.
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(stays, 4);
  EXPECT_EQ(f->UpdateCount(), 1u);
}

// ---- camera touches ----

// A canvas on a 1280x720 screen with one raycast target: a strip of `size` pixels at `at` (the
// canvas matches the reference 1920x1080 at a third less, so canvas units are 1.5 pixels).
void AddUiStrip(engine::Engine& e, glm::vec2 at, glm::vec2 size) {
  auto* ui = e.GetModule<engine::UiModule>();
  // The module is added just once, so that a test may call this more than once. The screen size
  // has to be set beforehand, as the factor below holds for a height of 720.
  if (!ui) ui = e.AddModule<engine::UiModule>(e);
  engine::Canvas* canvas = engine::UiFactory::CreateCanvas(e.scene(), "Canvas");
  // 1080 / 720 = 1.5 units to a pixel: a strip of 100 by 720 pixels becomes 150 by 1080 units.
  const float k = 1080.0f / 720.0f;
  engine::UiPlacement place{glm::vec2(0.0f), glm::vec2(0.0f), at * k, size * k};
  engine::UiFactory::CreateImage(canvas->gameObject(), "button", place);
  // Lays the image out at once, so that a test can ask what is under a point without running a
  // frame first.
  ui->UpdateLayout();
}

TEST_F(Facade, OnlyTouchesThatBeginOffTheUiSteerTheCamera) {
  // The left strip of the screen is a button.
  Input().SetScreenSize(1280, 720);
  AddUiStrip(E(), {0, 0}, {100, 720});
  GameFacade* f = MakeFacade();
  using P = engine::TouchPhase;
  auto& in = Input();
  // Finger 1 begins at x = 50, inside the button strip that reaches to x = 100; finger 2 begins at
  // x = 700, on open screen. Only the second is taken into touches.
  in.QueueFinger(engine::InputModule::FingerSource::Script, 1, P::Began, {50, 300});
  in.QueueFinger(engine::InputModule::FingerSource::Script, 2, P::Began, {700, 300});
  E().RunFrames(1);
  ASSERT_EQ(f->touches.size(), 1u);
  EXPECT_EQ(f->touches.at(2), glm::vec2(700, 300));

  // Sliding the button finger onto open screen never makes it a camera finger.
  in.QueueFinger(engine::InputModule::FingerSource::Script, 1, P::Moved, {600, 300});
  in.QueueFinger(engine::InputModule::FingerSource::Script, 2, P::Moved, {720, 310});
  // A finger that begins later on open screen joins, so touches now has fingers 2 and 3, while
  // finger 1 stays out for as long as it is down.
  in.QueueFinger(engine::InputModule::FingerSource::Script, 3, P::Began, {900, 100});
  E().RunFrames(1);
  EXPECT_EQ(f->touches.size(), 2u);
  EXPECT_EQ(f->touches.at(2), glm::vec2(700, 300));  // the stored position is the role's to refresh

  // Ended and Canceled both take a finger out. Finger 1 ends as well, though it was never in the
  // map, and that must do no harm.
  in.QueueFinger(engine::InputModule::FingerSource::Script, 2, P::Ended, {720, 310});
  in.QueueFinger(engine::InputModule::FingerSource::Script, 3, P::Canceled, {900, 100});
  in.QueueFinger(engine::InputModule::FingerSource::Script, 1, P::Ended, {600, 300});
  E().RunFrames(1);
  EXPECT_TRUE(f->touches.empty());
}

TEST_F(Facade, WithoutAUiNothingIsUnderThePointer) {
  GameFacade* f = MakeFacade();
  // There is no UI module in the engine yet, so the answer has to come without one.
  EXPECT_FALSE(f->IsPointerOverGameObject({10, 10}));
  Input().SetScreenSize(1280, 720);
  // The strip covers y from 600 to 720 over the full width, so (10, 700) lies on it and (10, 10)
  // does not.
  AddUiStrip(E(), {0, 600}, {1280, 120});
  EXPECT_TRUE(f->IsPointerOverGameObject({10, 700}));
  EXPECT_FALSE(f->IsPointerOverGameObject({10, 10}));
}

// ---- timed return ----

class TimedReturn : public Facade {
 protected:
  // The base set-up comes first, and the template has to be there before the facade, whose
  // creation fills the pool that Borrow takes from.
  void SetUp() override {
    Facade::SetUp();
    AddTemplate("Prefab/" + ResoucePool::redRole);
    f = MakeFacade();
  }
  engine::SceneObject* Borrow() { return f->GetGameObject(ResoucePool::redRole); }
  GameFacade* f = nullptr;
};

TEST_F(TimedReturn, ACopyGoesBackAfterItsTimeOfGameTime) {
  engine::SceneObject* o = Borrow();
  o->transform()->SetPosition({3, 0, 3});
  f->SetGameObject(o, nullptr, 1.0f);
  // One second is 30 frames. After 29 the copy is still out, the 30 paused frames add nothing, and
  // the single frame after them completes the second.
  E().RunFrames(29);
  EXPECT_TRUE(o->activeSelf());
  // Paused games keep their effects and bodies where they are.
  engine::Time::SetTimeScale(0.0f);
  E().RunFrames(30);
  EXPECT_TRUE(o->activeSelf());
  engine::Time::SetTimeScale(1.0f);
  E().RunFrames(1);
  EXPECT_FALSE(o->activeSelf());
  // A returned copy is hung under the pool object again and its position is cleared, so the next
  // borrower does not find it at (3, 0, 3).
  EXPECT_EQ(o->transform()->parent(), f->poolObj->transform());
  EXPECT_EQ(o->transform()->position(), glm::vec3(0.0f));
}

TEST_F(TimedReturn, AReturnNeverCutsShortTheNextLoan) {
  engine::SceneObject* body = Borrow();
  f->SetGameObject(body, nullptr, 2.0f);  // a dead pedestrian, due back in 2 s
  E().RunFrames(10);
  f->SetGameObject(body);                 // despawned early by its spawner
  engine::SceneObject* fresh = Borrow();  // and spawned again as a new pedestrian
  // The test means something only if the pool hands out the very same object again, with the first
  // timer still pending on it.
  ASSERT_EQ(fresh, body);
  // 10 + 60 frames are past the 60 of the first return, so that timer has run out. It belonged to
  // the earlier loan and must not take the object from its new user.
  E().RunFrames(60);
  EXPECT_TRUE(fresh->activeSelf());
  // Its own return still works.
  f->SetGameObject(fresh, nullptr, 0.5f);
  E().RunFrames(16);
  EXPECT_FALSE(fresh->activeSelf());
}

TEST_F(TimedReturn, AnEarlyReturnLeavesTheTimerNothingToDo) {
  engine::SceneObject* o = Borrow();
  f->SetGameObject(o, nullptr, 1.0f);
  f->SetGameObject(o);
  // Read after the early return. The 40 frames outlast the 30 of the timer, and the same number
  // afterwards shows that the late timer did not touch the pool's record of the object.
  uint64_t loan = f->pool->LoanOf(o);
  E().RunFrames(40);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(f->pool->LoanOf(o), loan);
}

TEST_F(TimedReturn, WithARoleThePoseIsResetAndTheRagdollStiffened) {
  engine::SceneObject* root = Borrow();
  auto* role = E().scene().CreateObject("role", root)->AddComponent<game::PlayerInfo>();
  role->transform()->SetLocalPositionAndRotation({0.3f, -1.0f, 2.0f}, engine::Mathf::Euler(80, 10, 0));
  // Knocked down: its ragdoll went limp.
  auto* puppet = E().scene().CreateObject("Puppet", root)->AddComponent<engine::RagdollController>();
  puppet->pinWeight = 0.0f;
  puppet->muscleWeight = 0.2f;
  // This link is how the return finds the ragdoll to stiffen; the one on "other" is linked to no
  // role and stays limp.
  role->puppet = puppet;
  // A role of the same pool that is not on this return keeps its limp ragdoll.
  auto* other = E().scene().CreateObject("other")->AddComponent<engine::RagdollController>();
  other->pinWeight = 0.0f;
  f->SetGameObject(root, role, 0.5f);
  // Half a second is 15 frames: after 14 nothing may have changed, and after 16 the object is
  // back. The reset waits for the return, so a body still in view neither jumps nor stiffens.
  E().RunFrames(14);
  EXPECT_FLOAT_EQ(puppet->pinWeight, 0.0f);  // not before its time
  E().RunFrames(2);
  EXPECT_FALSE(root->activeSelf());
  // The role is a child of the returned root, so its local offset and rotation are cleared
  // separately; otherwise the next user of the root would get a role lying beside it.
  EXPECT_EQ(role->transform()->localPosition(), glm::vec3(0.0f));
  EXPECT_TRUE(engine::Mathf::VecEqual(role->transform()->localRotation(), engine::Mathf::Identity()));
  EXPECT_FLOAT_EQ(puppet->pinWeight, 1.0f);
  EXPECT_FLOAT_EQ(puppet->muscleWeight, 1.0f);
  EXPECT_FLOAT_EQ(other->pinWeight, 0.0f);
}

// The role's puppet is left unset here, so the return must skip the stiffening and still clear the
// pose and give the object back.
TEST_F(TimedReturn, ARoleWithoutARagdollStillGoesBack) {
  engine::SceneObject* root = Borrow();
  auto* role = E().scene().CreateObject("role", root)->AddComponent<game::PlayerInfo>();
  role->transform()->SetLocalPosition({1, 2, 3});
  f->SetGameObject(root, role, 0.1f);
  E().RunFrames(4);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_EQ(role->transform()->localPosition(), glm::vec3(0.0f));
}

TEST_F(TimedReturn, NothingHappensOnceThePoolIsGone) {
  // A Ref turns empty when its object is destroyed, which is how the test sees that ClearPool
  // destroyed the lent copy as well; a plain pointer would dangle.
  engine::Ref<engine::SceneObject> o = Borrow();
  engine::SceneObject* loose = E().scene().CreateObject("loose");
  // This return is still pending when the pool is cleared. Its 3 frames pass within the 10 run
  // below, and it has to end without switching the object off.
  f->SetGameObject(loose, nullptr, 0.1f);
  f->pool->ClearPool();
  EXPECT_FALSE(o);
  E().RunFrames(10);
  EXPECT_TRUE(loose->activeSelf());
  f->SetGameObject(loose);  // no pool: a no-op
  EXPECT_TRUE(loose->activeSelf());
}

// ---- effects ----

class Effects : public Facade {
 protected:
  void SetUp() override {
    Facade::SetUp();
    AddTemplate("Prefab/" + ResoucePool::gunFire);
    f = MakeFacade();
    // The player is made but not yet set as MainPlayer, so that a test can also check the time
    // before there is one.
    player = E().scene().CreateObject("player")->AddComponent<game::PlayerInfo>();
    enemy = E().scene().CreateObject("enemy");
  }
  int Shown() const {
    int n = 0;
    // The pool's list still contains the copies that are lent out, so the active ones in it are
    // the effects on show.
    for (auto& c : f->pool->poolList.at(ResoucePool::gunFire)) n += c->activeSelf();
    return n;
  }
  GameFacade* f = nullptr;
  game::PlayerInfo* player = nullptr;
  engine::SceneObject* enemy = nullptr;
};

TEST_F(Effects, OnlyEffectsNearThePlayerAreShown) {
  const glm::quat turn = engine::Mathf::Euler(0, 45, 0);
  // The player stands at the origin, so this is 199.9 away. The distance is taken from the enemy's
  // transform and not from the point (1, 2, 3) where the effect is placed.
  enemy->transform()->SetPosition({199.9f, 0, 0});
  f->PowerEffect(enemy->transform(), ResoucePool::gunFire, {1, 2, 3}, turn, 0.5f);
  EXPECT_EQ(Shown(), 0);  // no player yet
  EXPECT_FALSE(f->EffectDistance(enemy->transform()));

  f->MainPlayer = player;
  f->PowerEffect(enemy->transform(), ResoucePool::gunFire, {1, 2, 3}, turn, 0.5f);
  ASSERT_EQ(Shown(), 1);
  // go is the copy the pool handed out last, which here is the effect just shown.
  engine::SceneObject* shown = f->pool->go.get();
  EXPECT_EQ(shown->transform()->position(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(engine::Mathf::VecEqual(shown->transform()->rotation(), turn));

  // Exactly 200 is already too far, while 199.9 was near enough: the limit itself is outside.
  enemy->transform()->SetPosition({0, 0, 200.0f});
  f->PowerEffect(enemy->transform(), ResoucePool::gunFire, {1, 2, 3}, turn, 0.5f);
  f->PowerEffect(enemy->transform(), "", {1, 2, 3}, turn, 0.5f);
  EXPECT_EQ(Shown(), 1);
  // The effect was lent for 0.5 seconds, or 15 frames, so it has gone back after 16.
  E().RunFrames(16);
  EXPECT_EQ(Shown(), 0);
}

TEST_F(Facade, FloatingTextsComeFromThePoolAndGoBackInTime) {
  AddTemplate("Prefab/" + ResoucePool::UItext);
  // The canvas is handed over during creation because a label is hung under it while shown and
  // goes back under the pool object afterwards.
  GameFacade* f = MakeFacade([](GameFacade& g, engine::Scene& s) { g.canvas = s.CreateObject("Canvas"); });
  f->ShowTextUi({0, 0, 0}, "+100", 1.0f);
  ASSERT_TRUE(f->uitext);
  engine::SceneObject* label = f->uitext.get();
  EXPECT_TRUE(label->activeSelf());
  EXPECT_EQ(label->transform()->parent(), f->canvas->transform());
  E().RunFrames(29);
  EXPECT_TRUE(label->activeSelf());
  E().RunFrames(1);
  EXPECT_FALSE(label->activeSelf());
  EXPECT_EQ(label->transform()->parent(), f->poolObj->transform());
}

TEST_F(Facade, NoFreeLabelShowsNoText) {
  GameFacade* f = MakeFacade();
  // There is no template for the label, so the pool has none to lend; the call must get by without
  // one and leave uitext empty.
  f->ShowTextUi({0, 0, 0}, "+100", 1.0f);
  EXPECT_FALSE(f->uitext);
}

// ---- small look-ups ----

TEST_F(Facade, SetSpeedTakesANumberAndRefusesText) {
  GameFacade* f = MakeFacade();
  auto* player = E().scene().CreateObject("player")->AddComponent<game::PlayerInfo>();
  f->test_Text = "5.5";
  EXPECT_TRUE(f->SetSpeed());  // no main role: nothing to set
  // 3 is the speed the role was created with. SetSpeed reports success without a main role but
  // changes no one.
  EXPECT_FLOAT_EQ(player->moveTuch, 3.0f);
  f->MainPlayer = player;
  EXPECT_TRUE(f->SetSpeed());
  EXPECT_FLOAT_EQ(player->moveTuch, 5.5f);
  engine::Log::StartCapture();
  // Text that is not a number is refused with a warning and the speed stays at 5.5. An emptied
  // text is not an error: it reports success and also changes nothing.
  f->test_Text = "fast";
  EXPECT_FALSE(f->SetSpeed());
  EXPECT_TRUE(engine::Log::CapturedContains("'fast' is not a number", engine::LogLevel::Warning));
  engine::Log::StopCapture();
  EXPECT_FLOAT_EQ(player->moveTuch, 5.5f);
  f->test_Text.clear();
  EXPECT_TRUE(f->SetSpeed());
  EXPECT_FLOAT_EQ(player->moveTuch, 5.5f);
}

TEST_F(Facade, AnimatorLengthIsTheFirstClipOfThatName) {
  GameFacade* f = MakeFacade();
  auto controller = std::make_shared<engine::AnimatorController>();
  engine::AnimatorLayer& base = controller->AddLayer("Base Layer");
  auto clip = [](const char* name, float length) {
    return engine::Motion(std::shared_ptr<const engine::AnimationClip>(
        std::make_shared<engine::AnimationClip>(name, length, false)));
  };
  base.AddState("Idle", clip("Idle", 2.0f));
  base.AddState("Kick", clip("Kick", 0.8f));
  // The state has a name of its own, but its clip is again called Kick. The look-up goes by the
  // clip's name and takes the first, so the answer is 0.8 and not 3.
  base.AddState("Kick again", clip("Kick", 3.0f));
  ASSERT_TRUE(controller->Compile());
  auto* animator = E().scene().CreateObject("role")->AddComponent<engine::Animator>();
  animator->SetController(controller);

  EXPECT_FLOAT_EQ(f->GetAnimatorLength(animator, "Kick"), 0.8f);
  EXPECT_FLOAT_EQ(f->GetAnimatorLength(animator, "Idle"), 2.0f);
  EXPECT_EQ(f->GetAnimatorLength(animator, "Punch"), 0.0f);
  // A missing animator gives 0, the same answer as an unknown clip.
  EXPECT_EQ(f->GetAnimatorLength(nullptr, "Kick"), 0.0f);
}

TEST_F(Facade, ChangeCameraHandsTheRigToTheRoleAtItsCurrentDistance) {
  game::FollowCameraRig* rig = nullptr;
  game::CameraFraming* framing = nullptr;
  GameFacade* f = MakeFacade([&](GameFacade& g, engine::Scene& s) {
    engine::SceneObject* rigObj = s.CreateObject("FollowRig");
    // The framing sits on the same object as the rig, and the facade gets its ct from the object
    // set as VirtualCamera.
    framing = rigObj->AddComponent<game::CameraFraming>();
    framing->CameraDistance = 6.5f;
    rig = rigObj->AddComponent<game::FollowCameraRig>();
    g.VirtualCamera = rigObj;
  });
  EXPECT_EQ(f->ct.get(), framing);

  engine::SceneObject* roleObj = E().scene().CreateObject("player");
  roleObj->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
  auto* role = roleObj->AddComponent<game::PlayerInfo>();
  auto* pc = roleObj->AddComponent<game::PlayerController>();
  role->PlayerCameraRoot = E().scene().CreateObject("anchor", roleObj);
  // Without a role nothing is followed, and the call must not fail.
  f->ChangeCamera(nullptr);
  EXPECT_FALSE(rig->Follow);
  rig->gameObject()->SetActive(false);  // left off by the shop view
  f->ChangeCamera(role);
  EXPECT_TRUE(rig->gameObject()->activeSelf());
  EXPECT_EQ(rig->Follow.get(), role->PlayerCameraRoot.get());
  EXPECT_EQ(pc->VirtualCamera.get(), rig);
  EXPECT_EQ(pc->ct.get(), framing);
  EXPECT_FLOAT_EQ(pc->zoom, 6.5f);
  // The role faces 90 degrees, and the camera takes that over so that it starts in the same
  // direction. The angle comes out of a rotation, hence the small tolerance.
  EXPECT_NEAR(pc->cameraTargetYaw, 90.0f, 1e-3f);

  // A role without an anchor is followed at its own position.
  auto* bare = E().scene().CreateObject("bare")->AddComponent<game::PlayerInfo>();
  bare->gameObject()->AddComponent<game::PlayerController>();
  f->ChangeCamera(bare);
  EXPECT_EQ(rig->Follow.get(), bare->gameObject());
}

TEST_F(Facade, MapPlacementIsTheFractionOfTheGround) {
  // The scene's ground exists (its collider live) before the facade measures it.
  engine::SceneObject* ground = E().scene().CreateObject("Ground");
  ground->transform()->SetPosition({10, 0, 10});
  ground->AddComponent<engine::BoxCollider>()->SetSize({200.0f, 1.0f, 100.0f});
  GameFacade* f = MakeFacade([ground](GameFacade& g, engine::Scene&) { g.ground = ground; });
  EXPECT_FLOAT_EQ(f->groundx, 200.0f);
  EXPECT_FLOAT_EQ(f->groundz, 100.0f);
  engine::SceneObject* target = E().scene().CreateObject("target");
  // The target stands above the centre of the ground at (10, 10), so both fractions are 0; its
  // height of 5 does not count.
  target->transform()->SetPosition({10, 5, 10});
  f->SetSale(target->transform());
  EXPECT_EQ(glm::vec2(f->tmpX, f->tmpY), glm::vec2(0.0f));
  target->transform()->SetPosition({60, 0, -15});
  f->SetSale(target->transform());
  // x: (60 - 10) / 200 = 0.25, and z, which goes into tmpY: (-15 - 10) / 100 = -0.25. The edges of
  // the ground are thus at -0.5 and 0.5.
  EXPECT_FLOAT_EQ(f->tmpX, 0.25f);
  EXPECT_FLOAT_EQ(f->tmpY, -0.25f);
}

// ---- development tools ----

TEST_F(Facade, ProgressDumpAndConsoleCommands) {
  game::ProgressCommands::Install(E());
  GameFacade* f = MakeFacade();
  auto progress = E().DumpSections()["progress"];
  EXPECT_EQ(progress, game::UserData().ToJson());
  EXPECT_EQ(progress["Moneys"], 1000);
  EXPECT_EQ(progress["screenSpeed"], 3.0);

  auto& console = E().console();
  auto r = console.Execute("money 5000");
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(f->userData.Moneys, 5000);
  // The command also stores the progress at once: the first 7 characters are the level 1 and the
  // new money with their separators.
  EXPECT_EQ(engine::Prefs::GetString("userData").substr(0, 7), "1~5000~");
  EXPECT_EQ(E().DumpSections()["progress"]["Moneys"], 5000);

  // The whole argument has to be a number, so 12x is refused as well as abc, and exactly one
  // argument is wanted. 99999999999 does not fit a 32-bit int.
  for (const char* bad : {"money -1", "money abc", "money 12x", "money", "money 1 2", "money 99999999999"}) {
    auto b = console.Execute(bad);
    EXPECT_FALSE(b.ok) << bad;
    EXPECT_FALSE(b.output.empty()) << bad;
  }
  EXPECT_EQ(f->userData.Moneys, 5000);
  EXPECT_NE(console.Execute("money abc").output.find("'abc'"), std::string::npos);

  EXPECT_TRUE(console.Execute("star 0.4").ok);
  EXPECT_FLOAT_EQ(f->userData.star, 0.4f);
  // Values such as 2 and -0.2 are out of range, and nan and inf need a check of their own, since
  // they can be read as floats.
  for (const char* bad : {"star 2", "star -0.2", "star nan", "star inf", "star five", "star"})
    EXPECT_FALSE(console.Execute(bad).ok) << bad;
  EXPECT_FLOAT_EQ(f->userData.star, 0.4f);

  // The commands and the dump section outlive the facade, so they must look it up on each use: the
  // command then fails with a message and the section is null.
  E().scene().Destroy(f->gameObject());
  auto none = console.Execute("money 1");
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.output.find("no game facade"), std::string::npos);
  EXPECT_TRUE(E().DumpSections()["progress"].is_null());
}

}  // namespace
