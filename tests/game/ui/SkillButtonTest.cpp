/*
 * Presses, holds and releases on-screen action buttons and checks what reaches the hero, the car
 * or the button's own flags. A table of callbacks covers the button kinds under one shared loop,
 * and separate tests cover climb limits, cool-down, vehicle search, hiding and registration.
 * Buttons start during the first frame in which they are shown, so the tests set a button's kind
 * before running frames. Vehicle buttons find their car through teamButton and that button's
 * upCar, which the tests fill in by hand after those frames.
 */
#include <functional>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "game/ui/SkillButton.h"
#include "game/ui/HudFixture.h"

namespace {

using namespace hudtest;
using game::SkillButton;
using Kind = AnimatorStates::SkillList;

class SkillButtons : public HudTest {
 protected:
  // The kind is set straight after AddComponent, before a frame can start the button. Without a
  // positive coolTime no cool-down image is made and both cool-down fields keep their defaults.
  SkillButton* MakeButton(Kind kind, engine::SceneObject* parent = nullptr, float coolTime = 0.0f) {
    engine::SceneObject* o = S().CreateObject("Button_" + std::string(AnimatorStates::Name(kind)), parent);
    auto* b = o->AddComponent<SkillButton>();
    b->skillType = kind;
    if (coolTime > 0.0f) {
      engine::UiPlacement at;
      b->coolButton = engine::UiFactory::CreateImage(o, "Cool", at);
      b->coolTime = coolTime;
    }
    return b;
  }
  // A button made under a hidden group does not start until the group is shown.
  engine::SceneObject* MakeGroup(const std::string& name, bool shown) {
    engine::SceneObject* g = S().CreateObject(name);
    g->SetActive(shown);
    return g;
  }
};

// Each kind's press, per-frame effect and release. The vehicle buttons work through their partner,
// the get-in button, whose upCar is the car the hero drives (A); its last search found another,
// nearer one (B), which none of them may touch.
struct Ctx {
  // The table's callbacks live outside the fixture and capture nothing, so they reach Kicked()
  // through this pointer.
  SkillButtons* t;
  SkillButton* b;
  // The same object as b when the kind under test is UpCar.
  SkillButton* partner;
  game::PlayerInfo* hero;
  NotingCar* driven;
  NotingCar* other;
};

// afterPress must be set, because the loop calls it unchecked and an empty std::function throws.
// The other two may be left as {} and are then skipped.
struct KindCase {
  const char* name;
  Kind kind;
  std::function<void(Ctx&)> afterPress;
  std::function<void(Ctx&)> afterSecond;  // one second later, still held
  std::function<void(Ctx&)> afterRelease;  // and half a second after the release
};

const KindCase kKinds[] = {
    {"Jump", Kind::Jump, [](Ctx& c) { EXPECT_TRUE(c.hero->state.jump); }, {}, {}},
    {"Sprint", Kind::Sprint, [](Ctx& c) { EXPECT_TRUE(c.hero->state.sprint); }, {},
     [](Ctx& c) { EXPECT_TRUE(c.hero->state.sprint) << "a release keeps the sprint on"; }},
    {"Ability", Kind::Ability, [](Ctx&) {}, [](Ctx& c) { EXPECT_TRUE(c.t->Kicked()); }, {}},
    {"UpCar", Kind::UpCar,
     [](Ctx& c) {
       // The partner role is played by the button itself: it gets into the nearest car it found.
       EXPECT_EQ(c.b->upCar.get(), c.b->nowCar.get());
       // The loop put this car in nowCar, so the press has to copy it to upCar and call it once.
       EXPECT_EQ(c.other->Count("UpCar"), 1);
     },
     {}, {}},
    {"DownCar", Kind::DownCar, [](Ctx& c) { EXPECT_EQ(c.driven->Count("DownCar(0)"), 1); }, {},
     [](Ctx& c) { EXPECT_EQ(c.driven->Count("DownCar(0)"), 1); }},
    {"fly", Kind::fly, [](Ctx& c) { EXPECT_TRUE(c.hero->Fly) << "no host: the video's reward comes at once"; }, {}, {}},
    {"upFly", Kind::upFly, [](Ctx& c) { EXPECT_TRUE(c.b->UpF); },
     [](Ctx& c) { EXPECT_NEAR(c.hero->upForce, 1.0f, 0.05f); },
     [](Ctx& c) {
       EXPECT_FALSE(c.b->UpF);
       // One second of holding brought the force to about 1; falling at 2 per second, it is used
       // up in the half second after the release.
       EXPECT_NEAR(c.hero->upForce, 0.0f, 0.05f) << "shrinks twice as fast";
     }},
    {"DownFly", Kind::DownFly, [](Ctx& c) { EXPECT_TRUE(c.b->DownF); },
     [](Ctx& c) { EXPECT_NEAR(c.hero->downForce, 1.0f, 0.05f); },
     [](Ctx& c) { EXPECT_NEAR(c.hero->downForce, 0.0f, 0.05f); }},
    {"Attack", Kind::Attack, [](Ctx& c) { EXPECT_TRUE(c.hero->attacking); }, {},
     [](Ctx& c) { EXPECT_FALSE(c.hero->attacking); }},
    {"Gas", Kind::Gas,
     [](Ctx& c) {
       EXPECT_TRUE(c.driven->gas);
       EXPECT_FALSE(c.driven->brake);
     },
     {},
     [](Ctx& c) {
       EXPECT_FALSE(c.driven->gas) << "released on the car it pressed";
       EXPECT_FALSE(c.other->gas);
     }},
    {"Brake", Kind::Brake,
     [](Ctx& c) {
       EXPECT_TRUE(c.driven->brake);
       // Brake drives two flags on the car, and the release has to clear both.
       EXPECT_TRUE(c.driven->stopCar);
       EXPECT_FALSE(c.driven->gas);
     },
     {},
     [](Ctx& c) {
       EXPECT_FALSE(c.driven->brake) << "released on the car it pressed";
       EXPECT_FALSE(c.driven->stopCar);
       EXPECT_FALSE(c.other->brake);
     }},
    {"plane", Kind::plane, [](Ctx& c) { EXPECT_TRUE(c.driven->calls.empty()); }, {}, {}},
    {"planeUp", Kind::planeUp, [](Ctx& c) { EXPECT_TRUE(c.partner->UpP); },
     [](Ctx& c) { EXPECT_NEAR(c.driven->upForce, 1.0f, 0.05f); },
     [](Ctx& c) {
       EXPECT_FALSE(c.partner->UpP);
       // The fall from 1.0 would reach zero in this half second, so 0.05 is a floor. The downward
       // force below has no such floor and ends at 0.
       EXPECT_FLOAT_EQ(c.driven->upForce, 0.05f) << "an aircraft keeps a little lift";
     }},
    {"planeDown", Kind::planeDown, [](Ctx& c) { EXPECT_TRUE(c.partner->DownP); },
     [](Ctx& c) { EXPECT_NEAR(c.driven->downForce, 1.0f, 0.05f); },
     [](Ctx& c) { EXPECT_NEAR(c.driven->downForce, 0.0f, 1e-5f); }},
    {"planeFire", Kind::planeFire, [](Ctx& c) { EXPECT_EQ(c.driven->Count("OnReadyAttack(26,auto)"), 1); }, {},
     [](Ctx& c) {
       EXPECT_EQ(c.driven->Count("OnStopAttack"), 1);
       // Checked after the release, so it covers both the start and the stop of the attack.
       EXPECT_TRUE(c.other->calls.empty());
     }},
    {"planeFire2", Kind::planeFire2, [](Ctx& c) { EXPECT_EQ(c.driven->Count("OnReadyAttack(25,once)"), 1); }, {},
     [](Ctx& c) { EXPECT_EQ(c.driven->Count("OnStopAttack"), 1); }},
    {"flying", Kind::flying, [](Ctx& c) { EXPECT_TRUE(c.hero->Fly); }, {}, {}},
};

TEST_F(SkillButtons, EveryKindPressesFramesAndReleases) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    // The framework has already run SetUp once and will run TearDown at the end, so this pair
    // stays balanced. It gives each kind a new scene, with forces, flags and call counts from the
    // previous kind gone.
    TearDown();
    SetUp();
    Build();
    NotingCar* driven = MakeCar({0, 0.7f, 30}, 2, "Driven");
    NotingCar* other = MakeCar({0, 0.7f, 4}, 0, "Other");
    driven->upCar = true;
    SkillButton* partner = MakeButton(Kind::UpCar);
    SkillButton* b = k.kind == Kind::UpCar ? partner : MakeButton(k.kind);
    Frames(2);
    // UpCar keeps its own upCar untouched here, since filling it is what its press is tested for.
    if (k.kind != Kind::UpCar) partner->upCar = driven;
    // Set after the start frames, so the nearer car is in place as a wrong target whichever kind
    // is pressed.
    partner->nowCar = other;
    if (b != partner) b->teamButton = partner;
    Ctx c{this, b, partner, hero_, driven, other};
    b->Press();
    EXPECT_TRUE(b->pressed());
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 0.8f);
    k.afterPress(c);
    // Long enough for a force growing by 1 per second to reach the 1.0 that the table expects.
    Seconds(1.0f);
    if (k.afterSecond) k.afterSecond(c);
    b->Release();
    EXPECT_FALSE(b->pressed());
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 1.0f);
    Seconds(0.5f);
    if (k.afterRelease) k.afterRelease(c);
  }
}

TEST_F(SkillButtons, ClimbStopsAtTheCeilings) {
  Build();
  NotingCar* plane = MakeCar({0, 100.0f, 30}, 2);
  plane->upCar = true;
  SkillButton* getIn = MakeButton(Kind::UpCar);
  SkillButton* up = MakeButton(Kind::planeUp);
  SkillButton* heroUp = MakeButton(Kind::upFly);
  Frames(2);
  getIn->upCar = plane;
  up->teamButton = getIn;
  // Both forces start at 2.0 so that decay can be told from growth: 2.0 less 2 per second over 0.5
  // s leaves 1.0, while a working climb would not bring them down.
  plane->upForce = 2.0f;
  hero_->upForce = 2.0f;
  // Puts the hero above its 120 m limit; the aircraft was placed exactly at its own 100 m, so that
  // limit includes the height itself.
  root_->transform()->SetPosition({0, 125.0f, 0});
  up->Press();
  heroUp->Press();
  Seconds(0.5f);
  EXPECT_NEAR(plane->upForce, 1.0f, 0.05f) << "at 100 m the aircraft's lift decays though the button is held";
  EXPECT_NEAR(hero_->upForce, 1.0f, 0.1f) << "at 120 m the hero's too";
}

TEST_F(SkillButtons, ACoolDownHoldsPressesAndFillsInHundredths) {
  Build();
  SkillButton* kick = MakeButton(Kind::Ability, nullptr, 3.0f);
  Frames(1);  // its start, and its first second of cooling begins in the same frame
  EXPECT_TRUE(kick->cooling()) << "cooling from the start of the scene";
  Frames(29);
  // A third of the 3 s cool-down is 0.333..., and the fill moves in steps of 0.01, so it reads
  // 0.33.
  EXPECT_FLOAT_EQ(kick->coolButton->fillAmount, 0.33f);
  kick->Press();
  kick->Release();
  Frames(1);
  EXPECT_FALSE(Kicked()) << "a press while cooling is ignored";
  // Also shows that the ignored press did not restart the cool-down: a restart at about 1 s would
  // run to about 4 s, but by now only a little over 3 s have passed.
  Seconds(2.1f);
  EXPECT_FALSE(kick->cooling());
  EXPECT_FLOAT_EQ(kick->coolButton->fillAmount, 1.0f);
  kick->Press();
  EXPECT_TRUE(kick->cooling());
  EXPECT_FLOAT_EQ(kick->coolButton->fillAmount, 0.0f);
  kick->Release();
  // The kick is looked for after a frame, as it was for the ignored press, so the two results
  // compare like with like.
  Frames(1);
  EXPECT_TRUE(Kicked());
  // With the frame above this stays just short of 3 s, and the further 0.2 s goes past it.
  Seconds(2.85f);
  EXPECT_TRUE(kick->cooling()) << "3 s after each accepted press";
  Seconds(0.2f);
  EXPECT_FALSE(kick->cooling());
}

TEST_F(SkillButtons, TheSearchFindsTheNearestVehicleAndKeepsTheLastOne) {
  Build();
  SkillButton* getIn = MakeButton(Kind::UpCar);
  engine::SceneObject* icon = S().CreateObject("Icon", getIn->gameObject());
  getIn->skillICO = icon;
  // The farther car is created first, so a search that simply took the first match would fail.
  NotingCar* far = MakeCar({0, 0.7f, 6.5f}, 0, "Far");
  NotingCar* near = MakeCar({3.0f, 0.7f, 0}, 0, "Near");
  Frames(1);
  EXPECT_FALSE(icon->activeSelf()) << "hidden until a search finds one";
  // Leaves time for a periodic search to come round; the same wait is used again after the cars
  // move.
  Seconds(1.1f);
  EXPECT_EQ(getIn->nowCar.get(), near);
  EXPECT_TRUE(icon->activeSelf());
  // Both drive off; the next search finds nothing and keeps what it had.
  near->transform()->SetPosition({60, 0.7f, 0});
  far->transform()->SetPosition({0, 0.7f, 60});
  Seconds(1.1f);
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_EQ(getIn->nowCar.get(), near);
  getIn->Press();
  EXPECT_EQ(near->Count("UpCar"), 1) << "get-in still walks to the car of the earlier search";
  getIn->Release();
  // The count stays at 1 because the first press already put the hero in a car.
  getIn->Press();
  EXPECT_EQ(near->Count("UpCar"), 1) << "not while the hero sits in one";
}

TEST_F(SkillButtons, AButtonHiddenWhileHeldLetsGo) {
  Build();
  NotingCar* car = MakeCar({0, 0.7f, 30});
  car->upCar = true;
  engine::SceneObject* group = MakeGroup("CarButtons", true);
  SkillButton* getIn = MakeButton(Kind::UpCar);
  SkillButton* gas = MakeButton(Kind::Gas, group);
  Frames(2);
  getIn->upCar = car;
  gas->teamButton = getIn;
  gas->Press();
  // Asserted first, since the later check for false would prove nothing if the throttle had never
  // been on.
  ASSERT_TRUE(car->gas);
  // Hides the parent, not the button, and calls no Release. The checks follow without a frame, so
  // letting go must happen inside SetActive.
  group->SetActive(false);
  EXPECT_FALSE(car->gas) << "the throttle does not stay on for the next time in the car";
  EXPECT_FALSE(gas->pressed());
}

TEST_F(SkillButtons, HiddenCombatTakesTheAttackButtonsAway) {
  struct Case {
    Kind kind;
    bool shown;
  };
  // Jump and Gas are the controls: they must stay visible, so hiding all buttons would fail too.
  const Case cases[] = {{Kind::Ability, false}, {Kind::Attack, false}, {Kind::planeFire, false},
                        {Kind::planeFire2, false}, {Kind::Jump, true},   {Kind::Gas, true}};
  Build([](game::GameFacade&, engine::Scene&) {});
  // Set before the buttons exist, so the flag is already there when each one starts.
  facade_->hiddenAttack = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(AnimatorStates::Name(c.kind));
    SkillButton* b = MakeButton(c.kind);
    Frames(1);
    EXPECT_EQ(b->gameObject()->activeSelf(), c.shown);
  }
}

TEST_F(SkillButtons, ButtonsStayInTheRegistryWhileTheirGroupIsHidden) {
  Build();
  engine::SceneObject* group = MakeGroup("FootButtons", false);
  SkillButton* b = MakeButton(Kind::Jump, group);
  // A frame passes while the group is hidden, yet the button does not register; registration comes
  // with its start.
  Frames(1);
  EXPECT_FALSE(facade_->IsRegistered(b)) << "never shown: not started";
  group->SetActive(true);
  Frames(1);
  EXPECT_TRUE(facade_->IsRegistered(b));
  // Hiding again after the start must not undo the registration, unlike a group that was never
  // shown.
  group->SetActive(false);
  Frames(1);
  EXPECT_TRUE(facade_->IsRegistered(b));
}

}  // namespace
