#include "content/ui/HudLayout.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/ui_atlas/UiAtlas.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/facade/GameFacade.h"
#include "game/touch/ScrollCircle.h"
#include "game/ui/ButtonKeys.h"
#include "game/ui/SkillButton.h"
#include "game/ui/UImanage.h"
#include "game/ui/WeaponButton.h"

namespace content {

namespace {

using engine::Image;
using engine::UiFactory;
using engine::UiPlacement;
using Kind = game::AnimatorStates::SkillList;

const glm::vec4 kButtonFace{0.12f, 0.15f, 0.22f, 0.72f};
const glm::vec4 kCoolShade{0.0f, 0.0f, 0.0f, 0.6f};

Image* Picture(engine::SceneObject* parent, const std::string& name, const UiPlacement& at, const char* sprite,
               glm::vec4 color = glm::vec4(1.0f)) {
  Image* img = UiFactory::CreateImage(parent, name, at, color);
  img->SetSprite(kUiAtlasPath, sprite);
  return img;
}

engine::Text* Label(engine::SceneObject* parent, const std::string& name, const UiPlacement& at, const std::string& text,
                    float size, engine::TextAnchor align) {
  engine::Text* t = UiFactory::CreateText(parent, name, at, text, size);
  t->alignment = align;
  t->wrap = false;
  t->effect = engine::Text::Effect::Outline;
  return t;
}

// A status bar from the upper left corner: a sliced track and its filled strip, which is returned.
Image* Bar(engine::SceneObject* parent, const std::string& name, glm::vec2 at, glm::vec2 size, glm::vec4 color) {
  Image* track = Picture(parent, name + "Bar", {{0, 1}, {0, 1}, at, size}, "bar track");
  track->type = Image::Type::Sliced;
  track->raycastTarget = false;
  Image* strip = Picture(track->gameObject(), name, {}, "bar", color);
  strip->rectTransform()->Stretch();
  strip->rectTransform()->SetSizeDelta({-6, -6});
  strip->type = Image::Type::Filled;
  strip->fillMethod = Image::FillMethod::Horizontal;
  strip->raycastTarget = false;
  return strip;
}

// A round button by its centre from the lower right corner, with its icon.
Image* RoundButton(engine::SceneObject* parent, const std::string& name, glm::vec2 centre, float size, const char* icon) {
  Image* face = Picture(parent, name, {{1, 0}, {0.5f, 0.5f}, centre, {size, size}}, "round button", kButtonFace);
  Image* ico = Picture(face->gameObject(), "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size * 0.62f, size * 0.62f}}, icon);
  ico->raycastTarget = false;
  ico->preserveAspect = true;
  return face;
}

struct Slot {
  Kind kind;
  glm::vec2 centre;  // from the lower right corner
  float size;
  float coolTime = 0.0f;
  const char* name = nullptr;  // the object's name when it is not Button_<kind>
};

game::SkillButton* MakeButton(engine::SceneObject* group, const Slot& s) {
  const std::string name = s.name ? s.name : "Button_" + std::string(game::AnimatorStates::Name(s.kind));
  Image* face = RoundButton(group, name, s.centre, s.size, HudLayout::Icon(s.kind));
  auto* b = face->gameObject()->AddComponent<game::SkillButton>();
  b->skillType = s.kind;
  b->skillICO = face->gameObject()->transform()->GetChild(0)->gameObject();
  if (s.coolTime > 0.0f) {
    // The shade over a cooling button shrinks as it comes back: the fill is the part ready.
    Image* cool = Picture(face->gameObject(), "Cool", {}, "round button", kCoolShade);
    cool->rectTransform()->Stretch();
    cool->type = Image::Type::Filled;
    cool->fillMethod = Image::FillMethod::Radial360;
    cool->fillOrigin = 2;
    cool->fillClockwise = false;
    cool->raycastTarget = false;
    b->coolButton = cool;
    b->coolTime = s.coolTime;
  }
  return b;
}

engine::SceneObject* Group(engine::SceneObject* parent, const char* name, bool shown) {
  engine::SceneObject* g = UiFactory::CreateStretched(parent, name)->gameObject();
  g->SetActive(shown);
  return g;
}

engine::SceneObject* Panel(engine::SceneObject* parent, const std::string& name, const std::string& title) {
  Image* bg = Picture(parent, name, {}, "panel", {0.05f, 0.06f, 0.09f, 0.86f});
  bg->rectTransform()->Stretch();
  bg->type = Image::Type::Sliced;
  Label(bg->gameObject(), "Title", {{0.5f, 1}, {0.5f, 1}, {0, -40}, {900, 80}}, title, 56, engine::TextAnchor::MiddleCenter);
  bg->gameObject()->SetActive(false);
  return bg->gameObject();
}

// What the map shows: the city from above, or the ground as a flat tint; its extent across the image.
Image* MapImage(engine::SceneObject* frame, const std::string& name, glm::vec2 size, const engine::Sprite* picture) {
  Image* map = Picture(frame, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size}, "white", {0.30f, 0.36f, 0.30f, 0.92f});
  if (picture) {
    map->sprite = picture;
    map->color = glm::vec4(1.0f, 1.0f, 1.0f, 0.92f);
  }
  map->raycastTarget = false;
  return map;
}

}  // namespace

const char* HudLayout::Icon(Kind kind) {
  switch (kind) {
    case Kind::Jump: return "jump";
    case Kind::Sprint: return "sprint";
    case Kind::Ability: return "kick";
    case Kind::UpCar: return "get in";
    case Kind::DownCar: return "get out";
    case Kind::fly:
    case Kind::flying:
    case Kind::plane: return "fly";
    case Kind::upFly:
    case Kind::planeUp: return "climb";
    case Kind::DownFly:
    case Kind::planeDown: return "descend";
    case Kind::Attack: return "attack";
    case Kind::Gas: return "throttle";
    case Kind::Brake: return "brake";
    case Kind::planeFire: return "aircraft gun";
    case Kind::planeFire2: return "aircraft rocket";
  }
  return "round button";
}

bool HudLayout::Build(engine::SceneObject* canvas, game::GameFacade* facade, glm::vec2 groundSize,
                      const engine::Sprite* mapPicture) {
  if (!canvas) return false;
  engine::Canvas* c = canvas->GetComponent<engine::Canvas>();
  if (!c) c = canvas->AddComponent<engine::Canvas>();
  // Scaled by the screen's height: a wider phone gets more room between the thumbs, while the
  // buttons keep their size under the thumb and their reach from the corner. A screen narrower
  // than 16:9 (a 4:3 tablet) scales by its width instead, so the thumbs' arcs keep clear of each
  // other and of the middle; its buttons are still larger than a phone's under the finger.
  c->matchWidthOrHeight = 1.0f;
  c->expand = true;
  auto* ui = canvas->AddComponent<game::UImanage>();
  // Everything under the thumbs and at the edges sits in the screen's safe area, clear of a
  // phone's camera cut-out: the joysticks and the hint already on the canvas move in with the HUD.
  // The menus' panels keep the whole screen.
  engine::SceneObject* safe = UiFactory::CreateStretched(canvas, HudLayout::kSafeArea)->gameObject();
  safe->AddComponent<engine::SafeAreaGroup>();
  engine::SceneObject* hud = UiFactory::CreateStretched(safe, "GamePanel")->gameObject();
  ui->gamePanel = hud;
  // The joysticks and the hint belong to play: they go with the game panel when a menu or the
  // shop hides it, so no stick is drawn over a page or takes its touches.
  std::vector<engine::Transform*> thumbs;
  for (engine::Transform* child : canvas->transform()->children()) {
    const std::string& n = child->gameObject()->name;
    if (child->gameObject() != safe && (n == "touchText" || child->gameObject()->GetComponent<game::ScrollCircle>()))
      thumbs.push_back(child);
  }
  for (engine::Transform* t : thumbs) {
    // Each keeps where it is anchored, now measured in the safe area.
    auto* rt = t->gameObject()->GetComponent<engine::RectTransform>();
    const glm::vec2 at = rt ? rt->anchoredPosition() : glm::vec2(0.0f);
    t->SetParent(hud->transform(), false);
    if (rt) rt->SetAnchoredPosition(at);
  }

  // ---- status, upper left ----
  ui->HP = Bar(hud, "HP", {40, -36}, {420, 30}, {0.90f, 0.20f, 0.20f, 1.0f});
  ui->power = Bar(hud, "power", {40, -74}, {420, 30}, {0.95f, 0.80f, 0.20f, 1.0f});
  ui->Experience = Bar(hud, "Experience", {40, -112}, {420, 30}, {0.30f, 0.70f, 1.0f, 1.0f});
  ui->experience = Label(ui->Experience->gameObject(), "ExperienceText", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 30}},
                         "0/655", 24, engine::TextAnchor::MiddleCenter);
  Label(hud, "LevelLabel", {{0, 1}, {0, 1}, {472, -108}, {60, 38}}, "Lv", 28, engine::TextAnchor::MiddleLeft);
  ui->leave = Label(hud, "Level", {{0, 1}, {0, 1}, {536, -108}, {70, 38}}, "1", 32, engine::TextAnchor::MiddleLeft);
  ui->star = Bar(hud, "star", {40, -150}, {260, 30}, {1.0f, 0.85f, 0.25f, 1.0f});
  Picture(hud, "StarIcon", {{0, 1}, {0, 1}, {310, -146}, {38, 38}}, "star")->raycastTarget = false;
  Picture(hud, "Coin", {{0, 1}, {0, 1}, {40, -192}, {50, 50}}, "coin")->raycastTarget = false;
  ui->money = Label(hud, "money", {{0, 1}, {0, 1}, {100, -192}, {300, 50}}, "0", 40, engine::TextAnchor::MiddleLeft);
  // The upgrade button, shown while skill points wait to be spent.
  Image* up = Picture(hud, "roleUpButtom", {{0, 1}, {0, 1}, {620, -32}, {84, 84}}, "round button", {0.20f, 0.55f, 0.25f, 0.9f});
  Label(up->gameObject(), "Plus", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {80, 80}}, "+", 60, engine::TextAnchor::MiddleCenter);
  ui->roleUpButtom = up->gameObject();

  // ---- crosshair ----
  Image* cross = Picture(hud, "Crosshair", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64}}, "crosshair");
  cross->raycastTarget = false;

  // ---- minimap, upper right: the map slides under the fixed marker in the frame's middle ----
  Image* frame = Picture(hud, "MiniMapFrame", {{1, 1}, {1, 1}, {-40, -36}, {300, 300}}, "panel frame",
                         {0.08f, 0.10f, 0.12f, 0.75f});
  frame->type = Image::Type::Sliced;
  frame->raycastTarget = false;
  frame->gameObject()->AddComponent<engine::RectMask>();
  constexpr float kMiniUnitsPerMetre = 1.5f;
  Image* mini = MapImage(frame->gameObject(), "miniMap", groundSize * kMiniUnitsPerMetre, mapPicture);
  Image* miniIcon = Picture(frame->gameObject(), "miniplayerIcon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {34, 34}}, "map marker");
  miniIcon->raycastTarget = false;

  // ---- buttons, lower right ----
  engine::SceneObject* foot = Group(hud, HudLayout::kFoot, true);
  engine::SceneObject* car = Group(hud, HudLayout::kCar, false);
  engine::SceneObject* plane = Group(hud, HudLayout::kPlane, false);
  engine::SceneObject* fly = Group(hud, HudLayout::kFly, false);

  MakeButton(foot, {Kind::Attack, {-180, 180}, 220});
  MakeButton(foot, {Kind::Jump, {-430, 115}, 150});
  MakeButton(foot, {Kind::Sprint, {-180, 420}, 140});
  MakeButton(foot, {Kind::Ability, {-400, 330}, 140, 3.0f});
  game::SkillButton* getIn = MakeButton(foot, {Kind::UpCar, {-650, 115}, 130});
  game::SkillButton* takeOff = MakeButton(foot, {Kind::fly, {-620, 285}, 130, 2.0f});
  // The get-in button's icon only shows while a vehicle is in reach: the face stays as its frame.
  getIn->hiddenUis = foot;
  getIn->Show1Uis = car;
  getIn->Show2Uis = plane;
  takeOff->hiddenUis = foot;
  takeOff->Show1Uis = fly;

  // The fist until the hero's set-up shows its weapon.
  Image* weapon = RoundButton(foot, HudLayout::kWeapon, {-400, 545}, 130, "fist");
  auto* wb = weapon->gameObject()->AddComponent<game::WeaponButton>();
  wb->weaponPhoto = weapon->gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
  wb->weapon_text = Label(weapon->gameObject(), "Ammo", {{0.5f, 0}, {0.5f, 1}, {0, -6}, {200, 36}}, "", 28,
                          engine::TextAnchor::UpperCenter);

  MakeButton(car, {Kind::Gas, {-180, 180}, 220})->teamButton = getIn;
  MakeButton(car, {Kind::Brake, {-430, 115}, 150})->teamButton = getIn;
  game::SkillButton* getOut = MakeButton(car, {Kind::DownCar, {-400, 330}, 140});
  getOut->teamButton = getIn;
  getOut->hiddenUis = car;
  getOut->Show1Uis = foot;

  MakeButton(plane, {Kind::planeFire, {-180, 180}, 220})->teamButton = getIn;
  MakeButton(plane, {Kind::planeFire2, {-430, 115}, 150, 1.5f})->teamButton = getIn;
  MakeButton(plane, {Kind::planeUp, {-180, 420}, 140})->teamButton = getIn;
  MakeButton(plane, {Kind::planeDown, {-400, 330}, 140})->teamButton = getIn;
  game::SkillButton* planeOut = MakeButton(plane, {Kind::DownCar, {-650, 115}, 130, 0.0f, HudLayout::kPlaneDownCar});
  planeOut->teamButton = getIn;
  planeOut->hiddenUis = plane;
  planeOut->Show1Uis = foot;

  MakeButton(fly, {Kind::upFly, {-180, 420}, 140});
  MakeButton(fly, {Kind::DownFly, {-180, 180}, 180});
  game::SkillButton* land = MakeButton(fly, {Kind::flying, {-430, 115}, 150});
  land->hiddenUis = fly;
  land->Show1Uis = foot;

  // ---- the menus' panels, hidden; the full map is on the pause page ----
  ui->PausePanel = Panel(canvas, "PausePanel", "暂停");
  engine::SceneObject* pause = ui->PausePanel.get();
  ui->UpgradePanel = Panel(pause, "UpgradePanel", "升级");
  ui->SettingsPanel = Panel(pause, "SettingsPanel", "设置");
  ui->QuestPanel = Panel(pause, "QuestPanel", "任务");
  ui->LegendPanel = Panel(canvas, "LegendPanel", "图例");
  ui->shopPanel = Panel(canvas, "shopPanel", "商店");
  ui->deadPanel = Panel(canvas, "deadPanel", "你死了");
  Image* bigFrame = Picture(pause, "MaxMapFrame", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1000, 760}}, "panel frame",
                            {0.08f, 0.10f, 0.12f, 0.9f});
  bigFrame->type = Image::Type::Sliced;
  bigFrame->gameObject()->AddComponent<engine::RectMask>();
  const float fit = std::min(1000.0f / std::max(1.0f, groundSize.x), 760.0f / std::max(1.0f, groundSize.y)) * 2.0f;
  Image* big = MapImage(bigFrame->gameObject(), "maxMap", groundSize * fit, mapPicture);
  Image* bigIcon = Picture(big->gameObject(), "maxPlayerIcon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}}, "map marker");
  bigIcon->raycastTarget = false;

  // The touch-look hint, when the scene has one, goes to the bottom middle, clear of the thumbs.
  for (engine::Transform* child : hud->transform()->children())
    if (child->gameObject()->name == "touchText")
      if (auto* rt = child->gameObject()->GetComponent<engine::RectTransform>()) {
        rt->Set({0.5f, 0}, {0.5f, 0}, {0, 24}, {360, 50});
        if (auto* t = child->gameObject()->GetComponent<engine::Text>()) {
          t->alignment = engine::TextAnchor::LowerCenter;
          t->fontSize = 30;
        }
      }

  // The desktop keys and the gamepad press these same buttons.
  canvas->AddComponent<game::ButtonKeys>();

  if (facade) {
    facade->Crosshair = cross->gameObject();
    facade->miniMap = mini->gameObject();
    facade->miniplayerIcon = miniIcon->gameObject();
    facade->maxMap = big->gameObject();
    facade->maxPlayerIcon = bigIcon->gameObject();
    facade->canvas = canvas;
    facade->foceDownCar = getOut;
    facade->planButton = planeOut;
    facade->flyButton = land;
  }
  return true;
}

}  // namespace content
