#include <string>

#include "content/ui/HudLayout.h"
#include "game/ui/HudFixture.h"
#include "game/ui/SkillButton.h"

namespace {

using content::HudLayout;
using namespace hudtest;

// The button groups of the real layout swapping as the hero gets in and out of vehicles and takes
// off and lands, each step pressing the buttons a player would.
class HudGroups : public HudTest {
 protected:
  void BuildHud() {
    Build([](game::GameFacade& f, engine::Scene& s) {
      engine::SceneObject* canvas = s.CreateObject("Canvas");
      ASSERT_TRUE(HudLayout::Build(canvas, &f, {400, 400}));
    });
  }
  std::string Shown() {
    std::string shown;
    for (const char* g : {HudLayout::kFoot, HudLayout::kCar, HudLayout::kPlane, HudLayout::kFly})
      if (S().Find(g)) shown += std::string(shown.empty() ? "" : "+") + g;
    return shown;
  }
  game::SkillButton* Button(const std::string& name) {
    engine::SceneObject* o = S().Find(name);
    EXPECT_TRUE(o) << name << " is not on screen";
    return o ? o->GetComponent<game::SkillButton>() : nullptr;
  }
  void Tap(const std::string& name) {
    if (game::SkillButton* b = Button(name)) {
      b->Press();
      b->Release();
    }
  }
};

TEST_F(HudGroups, GettingInAndOutAndFlyingSwapTheGroups) {
  BuildHud();
  NotingCar* car = MakeCar({3, 0.7f, 0}, 0, "Taxi");
  NotingCar* plane = MakeCar({-40, 0.7f, 0}, 2, "Helicopter");
  struct Step {
    const char* event;
    std::function<void()> act;
    const char* shown;
  };
  const Step steps[] = {
      {"start", [] {}, HudLayout::kFoot},
      {"get in the car", [&] { Seconds(1.1f); Tap("Button_UpCar"); }, HudLayout::kCar},
      {"get out", [&] { Tap("Button_DownCar"); Frames(1); }, HudLayout::kFoot},
      {"get in again, thrown out by the car",
       [&] {
         Tap("Button_UpCar");
         car->playerInfo->Cc.reset();
         Frames(1);
       },
       HudLayout::kFoot},
      {"walk to the aircraft, get in",
       [&] {
         root_->transform()->SetPosition({-43, 0, 0});
         Seconds(1.1f);
         Tap("Button_UpCar");
       },
       HudLayout::kPlane},
      {"get out of the aircraft", [&] { Tap(HudLayout::kPlaneDownCar); Frames(1); }, HudLayout::kFoot},
      {"take off", [&] { Tap("Button_fly"); }, HudLayout::kFly},
      {"land", [&] { Tap("Button_flying"); }, HudLayout::kFoot},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.event);
    s.act();
    EXPECT_EQ(Shown(), s.shown);
  }
  EXPECT_EQ(car->Count("DownCar(0)"), 1);
  EXPECT_EQ(plane->Count("DownCar(0)"), 1);
}

// The car's buttons all work the car the hero got into: throttle and brake press and let go on
// it, whatever the search finds near it in between.
TEST_F(HudGroups, ThrottleAndBrakeLetGoOnTheCarTheyPressed) {
  BuildHud();
  NotingCar* car = MakeCar({3, 0.7f, 0}, 0, "Taxi");
  Seconds(1.1f);
  Tap("Button_UpCar");
  ASSERT_EQ(hero_->Cc.get(), car);
  NotingCar* nearer = MakeCar({0.5f, 0.7f, 2}, 0, "Parked");
  game::SkillButton* gas = Button("Button_Gas");
  game::SkillButton* brake = Button("Button_Brake");
  gas->Press();
  EXPECT_TRUE(car->gas);
  Seconds(1.1f);  // the search now finds the parked car nearer
  ASSERT_EQ(gas->teamButton->nowCar.get(), nearer);
  gas->Release();
  EXPECT_FALSE(car->gas) << "the throttle would stick on";
  brake->Press();
  EXPECT_TRUE(car->brake);
  brake->Release();
  EXPECT_FALSE(car->brake) << "the brake would stick on";
  EXPECT_FALSE(nearer->gas || nearer->brake || nearer->stopCar);
}

}  // namespace
