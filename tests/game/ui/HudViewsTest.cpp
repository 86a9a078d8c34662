#include "engine/core/Mathf.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/character/FollowCameraRig.h"
#include "game/core/ResoucePool.h"
#include "game/core/UiTexts.h"
#include "game/ui/HudStatus.h"
#include "game/ui/FloatingLabel.h"
#include "game/ui/MapView.h"
#include "game/ui/HudFixture.h"

namespace {

using namespace hudtest;

// The crosshair, the maps and the floating texts on a canvas with a camera looking down +Z.
class HudViews : public HudTest {
 protected:
  void BuildViews() {
    engine_->RegisterTemplate("Prefab/" + game::ResoucePool::UItext, [](engine::Scene& s) {
      engine::SceneObject* o = s.CreateObject("showText");
      engine::UiPlacement at;
      o->AddComponent<engine::RectTransform>()->Set(at.anchor, at.pivot, at.position, at.size);
      o->AddComponent<engine::Text>();
      o->AddComponent<game::FloatingLabel>();
      return o;
    });
    Build([this](game::GameFacade& f, engine::Scene& s) {
      engine::SceneObject* cam = s.CreateObject("Main Camera");
      cam->tag = "MainCamera";
      cam->transform()->SetPosition({0, 1, -10});
      camera_ = cam->AddComponent<engine::Camera>();
      engine::Canvas* canvas = engine::UiFactory::CreateCanvas(s, "Canvas");
      f.canvas = canvas->gameObject();
      engine::UiPlacement at;
      at.size = {64, 64};
      f.Crosshair = engine::UiFactory::CreateImage(canvas->gameObject(), "Crosshair", at)->gameObject();
      engine::UiPlacement frameAt;
      frameAt.size = {300, 300};
      engine::SceneObject* frame = engine::UiFactory::CreateRect(canvas->gameObject(), "Frame", frameAt)->gameObject();
      engine::UiPlacement mapAt;
      mapAt.size = {400, 200};
      f.miniMap = engine::UiFactory::CreateImage(frame, "miniMap", mapAt)->gameObject();
      engine::UiPlacement iconAt;
      iconAt.size = {30, 30};
      f.miniplayerIcon = engine::UiFactory::CreateImage(frame, "miniplayerIcon", iconAt)->gameObject();
      mapAt.size = {800, 400};
      f.maxMap = engine::UiFactory::CreateImage(frame, "maxMap", mapAt)->gameObject();
      f.maxPlayerIcon = engine::UiFactory::CreateImage(f.maxMap.get(), "maxPlayerIcon", iconAt)->gameObject();
      engine::SceneObject* ground = s.CreateObject("Ground");
      ground->transform()->SetPosition({10, 0, 10});
      ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 100});
      f.ground = ground;
    });
  }
  glm::vec2 Anchored(engine::SceneObject* o) { return o->GetComponent<engine::RectTransform>()->anchoredPosition(); }
  engine::Camera* camera_ = nullptr;
};

TEST_F(HudViews, TheCrosshairFollowsATargetInRedAndComesBackWhite) {
  BuildViews();
  engine::SceneObject* cross = facade_->Crosshair.get();
  ASSERT_TRUE(facade_->CrosshairImg) << "found at set-up";
  EXPECT_EQ(glm::vec2(cross->transform()->position()), glm::vec2(640, 360));
  EXPECT_EQ(facade_->CrosshairImg->color, glm::vec4(1.0f));
  engine::SceneObject* target = S().CreateObject("target");
  target->transform()->SetPosition({3, 2, 5});
  facade_->MoveCrosshair(target->transform());
  const glm::vec3 p = camera_->WorldToScreenPoint({3, 2, 5});
  EXPECT_NEAR(cross->transform()->position().x, p.x, 1e-3f);
  EXPECT_NEAR(cross->transform()->position().y, p.y, 1e-3f);
  EXPECT_GT(p.x, 640.0f);
  EXPECT_EQ(facade_->CrosshairImg->color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(facade_->crosshairTarget.get(), target);
  facade_->ResetCrosshair();
  EXPECT_EQ(glm::vec2(cross->transform()->position()), glm::vec2(640, 360));
  EXPECT_EQ(facade_->CrosshairImg->color, glm::vec4(1.0f));
  EXPECT_FALSE(facade_->crosshairTarget);
}

TEST_F(HudViews, TheMinimapSlidesUnderTheMarkerAndFollowsTheCar) {
  BuildViews();
  // On the ground's own position the map sits at (0, 0).
  root_->transform()->SetPosition({10, 0, 10});
  Frames(1);
  EXPECT_NEAR(glm::length(Anchored(facade_->miniMap.get())), 0.0f, 1e-3f);
  // A quarter of the ground's width east and a quarter of its depth south: the map slides the
  // other way by that share of its own size; the marker turns with the heading.
  root_->transform()->SetPosition({60, 0, -15});
  Frames(1);
  glm::vec2 at = Anchored(facade_->miniMap.get());
  EXPECT_NEAR(at.x, -100.0f, 0.5f);
  EXPECT_NEAR(at.y, 50.0f, 0.5f);
  // Driving, the car's anchor is followed, and the marker turns with the car's heading.
  NotingCar* car = MakeCar({110, 0.7f, 10});
  engine::SceneObject* anchor = S().CreateObject("anchor", car->gameObject());
  anchor->transform()->SetRotation(engine::Mathf::Euler(0, 90, 0));
  car->PlayerCameraRoot = anchor;
  hero_->Cc = car;
  Frames(1);
  at = Anchored(facade_->miniMap.get());
  EXPECT_NEAR(at.x, -200.0f, 0.5f);
  EXPECT_NEAR(at.y, 0.0f, 0.5f);
  EXPECT_NEAR(facade_->miniplayerIcon->transform()->localEulerAngles().z, 270.0f, 0.5f);
}

TEST_F(HudViews, TheFullMapPutsTheMarkerOnThePlayer) {
  BuildViews();
  root_->transform()->SetPosition({60, 0, 35});
  Frames(1);
  facade_->GetMaxMap();
  EXPECT_NEAR(Anchored(facade_->maxMap.get()).x, -200.0f, 0.5f);
  EXPECT_NEAR(Anchored(facade_->maxMap.get()).y, -100.0f, 0.5f);
  EXPECT_NEAR(Anchored(facade_->maxPlayerIcon.get()).x, 200.0f, 0.5f);
  EXPECT_NEAR(Anchored(facade_->maxPlayerIcon.get()).y, 100.0f, 0.5f);
}

TEST_F(HudViews, AMarkOnTheMinimapSitsOverItsSpotAndHidesWithoutOne) {
  BuildViews();
  root_->transform()->SetPosition({60, 0, -15});
  Frames(1);
  engine::UiPlacement at;
  at.size = {20, 20};
  engine::SceneObject* mark = engine::UiFactory::CreateImage(facade_->miniMap.get(), "mark", at)->gameObject();
  auto place = [&](glm::vec3 spot) {
    const glm::vec2 onMap = game::MapView::OnMap(
        facade_->miniMap.get(),
        game::MapView::Fraction(facade_->ground->transform()->position(), facade_->groundx, facade_->groundz, spot));
    game::MapView::PlaceMark(mark, &onMap);
    Frames(1);
  };
  // Where the player stands the mark covers the player's marker; 20 m north of it, 20 m on the
  // ground's 100 m depth is a fifth of the map's 200 units up.
  place({60, 0, -15});
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_NEAR(glm::distance(glm::vec2(mark->transform()->position()),
                            glm::vec2(facade_->miniplayerIcon->transform()->position())), 0.0f, 0.5f);
  place({60, 0, 5});
  // In map units (the canvas scales the screen).
  const glm::vec2 d = Anchored(mark) + Anchored(facade_->miniMap.get());
  EXPECT_NEAR(d.x, 0.0f, 0.5f);
  EXPECT_NEAR(d.y, 40.0f, 0.5f);
  game::MapView::PlaceMark(mark, nullptr);
  EXPECT_FALSE(mark->activeSelf());
  place({60, 0, -15});
  EXPECT_TRUE(mark->activeSelf()) << "shown again with a spot";
  game::MapView::PlaceMark(nullptr, nullptr);
}

TEST_F(HudViews, FloatingTextsShowAtTheirPointAndGoBackToThePool) {
  BuildViews();
  facade_->ShowTextUi({0, 3, 5}, "现金+100", 1.0f);
  engine::SceneObject* label = facade_->uitext.get();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->GetComponent<engine::Text>()->text, "现金+100");
  EXPECT_EQ(label->transform()->parent(), facade_->canvas->transform());
  const glm::vec3 p = camera_->WorldToScreenPoint({0, 3, 5});
  EXPECT_NEAR(label->transform()->position().y, p.y, 1e-3f);
  const float y0 = label->transform()->position().y;
  Seconds(0.5f);
  EXPECT_GT(label->transform()->position().y, y0) << "it rises";
  Seconds(0.55f);
  EXPECT_FALSE(label->activeSelf());
  EXPECT_EQ(label->transform()->parent(), facade_->poolObj->transform());
  // Lent again, it starts over from its new point, fully shown.
  facade_->ShowTextUi({0, 1, 5}, "+1", 1.0f);
  ASSERT_EQ(facade_->uitext.get(), label);
  EXPECT_FLOAT_EQ(label->GetComponent<engine::Text>()->color.w, 1.0f);
  EXPECT_FLOAT_EQ(label->GetComponent<game::FloatingLabel>()->age(), 0.0f);
}

// In English the floating texts show in English: the pickups', the level-up's and the messages'
// that name a weapon; the Chinese the game composed is what comes in.
TEST_F(HudViews, FloatingTextsShowInTheChosenLanguage) {
  BuildViews();
  game::UiTexts::SetLanguage(game::UiTexts::kEnglish);
  struct Case {
    std::string composed, shown;
  };
  const Case cases[] = {{"生命+25", "Health +25"},
                        {"现金+37", "Cash +37"},
                        {"AK47子弹+3", "AK-47 ammo +3"},
                        {"钱不够", "Not enough money"},
                        {"扣除现金-200", "Cash -200 deducted"},
                        {game::HudStatus::LevelUpText(2), "Level up! Level 2"}};
  for (const Case& c : cases) {
    facade_->ShowTextUi({0, 3, 5}, c.composed, 1.0f);
    ASSERT_TRUE(facade_->uitext);
    EXPECT_EQ(facade_->uitext->GetComponent<engine::Text>()->text, c.shown) << c.composed;
  }
  game::UiTexts::Reset();
  facade_->ShowTextUi({0, 3, 5}, "生命+25", 1.0f);
  EXPECT_EQ(facade_->uitext->GetComponent<engine::Text>()->text, "生命+25");
}

}  // namespace

namespace {

using namespace hudtest;

// The shop's view: the follow rig stands still and the main camera takes the shop's pose; the
// rig gives the camera back to the player when the shop hands it over again.
TEST_F(HudViews, TheShopViewTakesTheCameraAndHandsItBack) {
  BuildViews();
  engine::SceneObject* rig = S().CreateObject("PlayerFollowCamera");
  auto* framing = rig->AddComponent<game::CameraFraming>();
  framing->CameraDistance = 7.0f;
  rig->AddComponent<game::FollowCameraRig>()->camera = camera_->gameObject();
  facade_->VirtualCamera = rig;
  facade_->ct = framing;
  facade_->ChangeCamera(hero_);
  Frames(2);
  engine::SceneObject* shopView = S().CreateObject("NearCamera");
  shopView->transform()->SetPositionAndRotation({5, 2, 8}, engine::Mathf::Euler(10, 45, 0));
  facade_->SetCameraLookShop(shopView->transform());
  EXPECT_FALSE(rig->activeSelf());
  Frames(2);
  EXPECT_NEAR(glm::distance(camera_->transform()->position(), glm::vec3(5, 2, 8)), 0.0f, 1e-4f);
  EXPECT_NEAR(engine::Mathf::Angle(camera_->transform()->rotation(), shopView->transform()->rotation()), 0.0f, 0.01f);
  rig->SetActive(true);
  facade_->ChangeCamera(hero_);
  Frames(2);
  EXPECT_FLOAT_EQ(framing->CameraDistance, 7.0f) << "at the distance it had before the shop";
  EXPECT_GT(glm::distance(camera_->transform()->position(), glm::vec3(5, 2, 8)), 1.0f);
}

}  // namespace
