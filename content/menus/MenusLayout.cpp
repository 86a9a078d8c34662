/*
 * Fills the empty menu panels of a scene with their widgets and wires these to UImanage. Build
 * checks that the panels exist, then lets one function per panel create its labels, buttons and
 * sliders through the shared helpers Label, Press and Bar. Widgets whose content changes later are
 * stored in UImanage's fields, and that is how the running game reaches them. Control flows back
 * through listeners, which hold a Ref to the menus and test it on each call. In most panels child
 * 0 is taken to be the title, so widgets must not be put in front of it.
 */
#include "content/menus/MenusLayout.h"

#include <string>

#include "content/ui_atlas/UiAtlas.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/ShownText.h"
#include "game/ui/UImanage.h"
#include "game/core/UiTexts.h"

namespace content {

namespace {

using engine::UiFactory;
using engine::UiPlacement;

// Button colours as RGBA: kButton for ordinary choices, kAccent for the main action such as
// resuming or buying, kWarn for leaving the game or the shop.
const glm::vec4 kButton{0.16f, 0.22f, 0.32f, 0.92f};
const glm::vec4 kAccent{0.20f, 0.55f, 0.25f, 0.95f};
const glm::vec4 kWarn{0.62f, 0.18f, 0.16f, 0.95f};

// The key is both the lookup key and the text's identity. With fixed set, a ShownText keeps the
// label tied to that key; pass false for values that code writes later, such as the skill points,
// so that the two don't compete for the text.
engine::Text* Label(engine::SceneObject* parent, const std::string& name, const UiPlacement& at, const std::string& key,
                    float size, engine::TextAnchor align = engine::TextAnchor::MiddleLeft, bool fixed = true) {
  engine::Text* t = UiFactory::CreateText(parent, name, at, game::UiTexts::Get(key), size);
  t->alignment = align;
  t->wrap = false;
  t->effect = engine::Text::Effect::Outline;
  if (fixed) t->gameObject()->AddComponent<game::ShownText>()->key = key;
  return t;
}

template <class Fn>
engine::Button* Press(engine::SceneObject* parent, const std::string& name, const UiPlacement& at, const std::string& key,
                      glm::vec4 color, Fn fn, float fontSize = 34.0f) {
  engine::Button* b = UiFactory::CreateButton(parent, name, at, game::UiTexts::Get(key));
  b->gameObject()->GetComponent<engine::Image>()->color = color;
  // Child 0 of a new button is taken as its caption. The ShownText goes on the caption's object
  // because that is where the Text component is.
  if (engine::Transform* label = b->gameObject()->transform()->GetChild(0)) {
    auto* t = label->gameObject()->GetComponent<engine::Text>();
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->wrap = false;
    t->color = glm::vec4(1.0f);
    t->effect = engine::Text::Effect::Outline;
    label->gameObject()->AddComponent<game::ShownText>()->key = key;
  }
  b->onClick.AddListener(fn);
  return b;
}

// Sets the range before the value, so the value is placed within its final limits. It is set
// without notifying, so building a page doesn't count as a change of the setting.
engine::Slider* Bar(engine::SceneObject* parent, const std::string& name, const UiPlacement& at, float min, float max,
                    float value, bool whole = false) {
  engine::Slider* s = UiFactory::CreateSlider(parent, name, at);
  s->SetRange(min, max);
  s->SetWholeNumbers(whole);
  s->SetValueWithoutNotify(value);
  return s;
}

// A page beside the pause panel's column of buttons.
void BesideColumn(engine::SceneObject* page) {
  // Stretches the page over its parent less 400 units, held at the right edge, so the strip on the
  // left stays free. The pause buttons start at 40 and are 320 wide, ending at 360. On a parent
  // 1920 wide the page covers 400 to 1920.
  if (!page) return;
  auto* rt = page->GetComponent<engine::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetPivot({1, 0.5f});
  rt->SetSizeDelta({-400, 0});
  rt->SetAnchoredPosition({0, 0});
  // Its title at its upper left, clear of the pause panel's own in the middle.
  if (engine::Transform* title = page->transform()->childCount() ? page->transform()->GetChild(0) : nullptr)
    if (auto* t = title->gameObject()->GetComponent<engine::RectTransform>()) {
      // Pins the title to the upper left corner with a fixed size, whatever anchors it had before.
      t->Set({0, 1}, {0, 1}, {60, -20}, {400, 80});
      if (auto* text = title->gameObject()->GetComponent<engine::Text>()) text->alignment = engine::TextAnchor::MiddleLeft;
    }
}

void PauseColumn(game::UImanage& ui, engine::Ref<game::UImanage> me) {
  engine::SceneObject* pause = ui.PausePanel.get();
  // The large map is the plain pause panel's backdrop: the pages open over it.
  for (engine::Transform* c : pause->transform()->children())
    if (c->gameObject()->name == "MaxMapFrame") {
      // Index 1 and not 0, since child 0 must remain the title that Build looks up later. The
      // buttons are created afterwards and so are drawn over the map.
      c->SetSiblingIndex(1);
      // Leaves at once, because the move changes the order of the very children being walked.
      break;
    }
  struct Entry {
    const char* name;
    const char* key;
    std::function<void()> fn;
    glm::vec4 color;
  };
  // Turns a UImanage method into a click handler. The reference is resolved at the press, so a
  // click after the menus are gone does nothing.
  auto on = [me](void (game::UImanage::*op)()) {
    return [me, op] {
      if (game::UImanage* u = me.get()) (u->*op)();
    };
  };
  const Entry entries[] = {
      {"ResumeButton", "继续游戏", on(&game::UImanage::CLosePanle), kAccent},
      {"UpgradeButton", "升级", on(&game::UImanage::UpRole), kButton},
      {"SettingsButton", "设置", on(&game::UImanage::GameSet), kButton},
      {"QuestButton", "任务", on(&game::UImanage::QuestSet), kButton},
      {"LegendButton", "图例", on(&game::UImanage::LegendPanelShow), kButton},
      {"VideoCashButton", "看视频领现金", on(&game::UImanage::AddMoney), kButton},
      {"QuitButton", "退出游戏", on(&game::UImanage::ExitApp), kWarn},
  };
  // Buttons are 96 high and 116 apart, which leaves gaps of 20. The seven entries run from y =
  // -170 down to -866, so an added one would start at -982.
  float y = -170.0f;
  for (const Entry& e : entries) {
    Press(pause, e.name, {{0, 1}, {0, 1}, {40, y}, {320, 96}}, e.key, e.color, e.fn);
    y -= 116.0f;
  }
}

// Builds the level and experience line, the skill points and the eight attributes. The texts and
// bars start with placeholder values; the fields set here let UImanage put in the real ones.
void UpgradePage(game::UImanage& ui, engine::Ref<game::UImanage> me) {
  engine::SceneObject* page = ui.UpgradePanel.get();
  BesideColumn(page);
  Label(page, "LevelLabel", {{0, 1}, {0, 1}, {60, -150}, {160, 60}}, "等级", 38);
  ui.upgradeLevel = Label(page, "UpgradeLevel", {{0, 1}, {0, 1}, {220, -150}, {120, 60}}, "1", 38,
                          engine::TextAnchor::MiddleLeft, false);
  Label(page, "ExperienceLabel", {{0, 1}, {0, 1}, {380, -150}, {160, 60}}, "经验", 38);
  ui.expSd = Bar(page, "expSd", {{0, 1}, {0, 1}, {540, -162}, {520, 36}}, 0.0f, 1.0f, 0.0f);
  // Shows progress only; the player can't drag it.
  ui.expSd->interactable = false;
  ui.upgradeExperience = Label(page, "UpgradeExperience", {{0, 1}, {0, 1}, {1080, -150}, {300, 60}}, "0/655", 34,
                               engine::TextAnchor::MiddleLeft, false);
  Label(page, "SpLabel", {{0, 1}, {0, 1}, {60, -230}, {200, 60}}, "技能点", 38);
  ui.sp = Label(page, "sp", {{0, 1}, {0, 1}, {260, -230}, {160, 60}}, "0", 40, engine::TextAnchor::MiddleLeft, false);
  struct Row {
    const char* key;
    engine::Ref<engine::Slider>* slider;
  };
  // The row number is what the plus button passes to AddSp, so the order is a contract with that
  // method and not just a matter of layout.
  const Row rows[] = {{"生命上限", &ui.maxHpsd},         {"生命恢复", &ui.supersd},
                      {"体力", &ui.powersd},             {"伤害", &ui.damagesd},
                      {"近战攻速", &ui.nearAttackSpeedSd}, {"远程攻速", &ui.farAttackSpeedSd},
                      {"车辆极速", &ui.carSpeedSd},       {"车辆加速", &ui.carAddSpeedSd}};
  for (int i = 0; i < 8; ++i) {
    // Two columns of four. Row 5 has x = 800 and y = -330 - 150 * 1 = -480, with its bar at y =
    // -550 and its plus button at x = 1280.
    const float x = i < 4 ? 60.0f : 800.0f;
    const float y = -330.0f - 150.0f * static_cast<float>(i % 4);
    Label(page, "Attribute_" + std::to_string(i), {{0, 1}, {0, 1}, {x, y}, {260, 60}}, rows[i].key, 36);
    engine::Slider* s = Bar(page, "Level_" + std::to_string(i), {{0, 1}, {0, 1}, {x, y - 70}, {440, 32}}, 0.0f,
                            MenusLayout::kLevelsShown, 0.0f, true);
    // A level changes through the plus button alone, never by dragging its bar.
    s->interactable = false;
    *rows[i].slider = s;
    // Captures i by value, as the loop variable is long gone when the button is pressed.
    Press(page, "AddSp_" + std::to_string(i), {{0, 1}, {0, 1}, {x + 480, y - 24}, {96, 96}}, "+", kAccent,
          [me, i] {
            if (game::UImanage* u = me.get()) u->AddSp(i);
          },
          56.0f);
  }
}

// Creates six sliders from a table, then the quality and language rows below them. Each slider
// goes into its UImanage field, where its handler and the "slider" console command find it.
void SettingsPage(game::UImanage& ui, engine::Ref<game::UImanage> me) {
  engine::SceneObject* page = ui.SettingsPanel.get();
  BesideColumn(page);
  struct Row {
    const char* name;
    const char* key;
    float min, max, value;
    engine::Ref<engine::Slider>* field;
    // Null marks the one row, mainVolume, whose handler takes the new value as an argument; the
    // others are called without one.
    void (game::UImanage::*op)();
  };
  const Row rows[] = {
      {"mainVolume", "主音量", MenusLayout::kVolumeMinDb, MenusLayout::kVolumeMaxDb, 0.0f, &ui.mainVolume, nullptr},
      {"music", "音乐", MenusLayout::kVolumeMinDb, MenusLayout::kVolumeMaxDb, 0.0f, &ui.music, &game::UImanage::ControlBgmVolume},
      {"sound", "音效", MenusLayout::kVolumeMinDb, MenusLayout::kVolumeMaxDb, 0.0f, &ui.sound, &game::UImanage::ControlSoundVolume},
      {"viewDistance", "视距", MenusLayout::kViewMin, MenusLayout::kViewMax, 100.0f, &ui.viewDistance,
       &game::UImanage::SetViewDistance},
      {"screenSpeed", "镜头速度", MenusLayout::kScreenSpeedMin, MenusLayout::kScreenSpeedMax, 3.0f, &ui.screenSpeed,
       &game::UImanage::SetScreenSpeed},
      {"dictanceCamera", "镜头距离", MenusLayout::kCameraMin, MenusLayout::kCameraMax, MenusLayout::kCameraDefault,
       &ui.dictanceCamera, &game::UImanage::SetCamera},
  };
  // Rows are 105 apart. Six sliders from -150 leave y at -780 for the quality row, and one more
  // step puts the language row at -885.
  float y = -150.0f;
  for (const Row& r : rows) {
    Label(page, std::string(r.name) + "Label", {{0, 1}, {0, 1}, {60, y}, {260, 60}}, r.key, 36);
    engine::Slider* s = Bar(page, r.name, {{0, 1}, {0, 1}, {340, y - 12}, {700, 36}}, r.min, r.max, r.value);
    *r.field = s;
    // Copied out of the row so that the listener holds the method pointer itself and not a
    // reference into this function's local table.
    auto op = r.op;
    if (op) {
      s->onValueChanged.AddListener([me, op](float) {
        if (game::UImanage* u = me.get()) (u->*op)();
      });
    } else {
      s->onValueChanged.AddListener([me](float v) {
        if (game::UImanage* u = me.get()) u->ControlMainVolume(v);
      });
    }
    y -= 105.0f;
  }
  Label(page, "QualityLabel", {{0, 1}, {0, 1}, {60, y}, {260, 60}}, "画质", 36);
  const char* levels[] = {"低", "中", "高"};
  // The buttons stand at x = 340, 510 and 680, the last ending at 830, short of the current
  // level's text at 880. The index i is the quality level handed to SetQuality.
  for (int i = 0; i < 3; ++i)
    Press(page, "Quality_" + std::to_string(i), {{0, 1}, {0, 1}, {340.0f + 170.0f * static_cast<float>(i), y}, {150, 70}},
          levels[i], kButton, [me, i] {
            if (game::UImanage* u = me.get()) u->SetQuality(i);
          });
  ui.qualityText = Label(page, "qualityText", {{0, 1}, {0, 1}, {880, y}, {200, 60}}, game::UiTexts::Quality(1), 36,
                         engine::TextAnchor::MiddleLeft, false);
  y -= 105.0f;
  Label(page, "LanguageLabel", {{0, 1}, {0, 1}, {60, y}, {260, 60}}, "语言", 36);
  const char* languages[] = {game::UiTexts::kChinese, game::UiTexts::kEnglish};
  const char* names[] = {"Language_zh", "Language_en"};
  for (int i = 0; i < 2; ++i) {
    // An owned string that the listener copies, and also the caption's key.
    const std::string language = languages[i];
    Press(page, names[i], {{0, 1}, {0, 1}, {340.0f + 220.0f * static_cast<float>(i), y}, {200, 70}}, language, kButton,
          [me, language] {
            if (game::UImanage* u = me.get()) u->SetLanguage(language);
          });
  }
  // MenusContent::Furnish reads this field to leave the text out of the translation, so it has to
  // be set before that pass.
  ui.languageText = Label(page, "languageText", {{0, 1}, {0, 1}, {880, y}, {200, 60}}, game::UiTexts::LanguageName(), 36,
                          engine::TextAnchor::MiddleLeft, false);
}

// Makes only the frame; taskList is left empty here and handed over as the container for the task
// entries.
void QuestPage(game::UImanage& ui) {
  engine::SceneObject* page = ui.QuestPanel.get();
  BesideColumn(page);
  engine::Image* frame = UiFactory::CreateImage(page, "taskList", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1300, 780}},
                                                {0.08f, 0.10f, 0.12f, 0.8f});
  frame->SetSprite(kUiAtlasPath, "panel frame");
  frame->type = engine::Image::Type::Sliced;
  ui.taskList = frame->rectTransform();
}

void LegendPanel(game::UImanage& ui, engine::Ref<game::UImanage> me) {
  engine::SceneObject* legend = ui.LegendPanel.get();
  // A strip at the right edge, slid out of sight until shown.
  auto* rt = legend->GetComponent<engine::RectTransform>();
  // Anchored to the right edge over the full height with the pivot on its right side. An offset of
  // 338, equal to the width, puts the strip just outside the parent, and an offset of 0 brings it
  // fully in.
  rt->SetAnchors({1, 0}, {1, 1});
  rt->SetPivot({1, 0.5f});
  rt->SetSizeDelta({338, 0});
  rt->SetAnchoredPosition({338, 0});
  // Active from the start, because this panel is hidden by its position and not by being switched
  // off. Its visibility is therefore tracked in legendShown.
  legend->SetActive(true);
  ui.legend = rt;
  if (engine::Transform* title = legend->transform()->childCount() ? legend->transform()->GetChild(0) : nullptr)
    if (auto* t = title->gameObject()->GetComponent<engine::RectTransform>()) t->Set({0.5f, 1}, {0.5f, 1}, {0, -40}, {320, 80});
  struct Entry {
    const char* key;
    glm::vec4 color;
  };
  const Entry entries[] = {{"主角", {0.2f, 0.8f, 1.0f, 1}},
                           {"敌人", {0.9f, 0.2f, 0.2f, 1}},
                           {"警察", {0.2f, 0.3f, 0.95f, 1}},
                           {"任务点", {1.0f, 0.85f, 0.2f, 1}},
                           {"商店位置", {0.3f, 0.9f, 0.3f, 1}}};
  // Icon and text share a row number in their names, and rows are 90 apart: row 2 is at y = -340.
  // The text sits 8 higher than its icon to line up with it.
  float y = -160.0f;
  int i = 0;
  for (const Entry& e : entries) {
    engine::Image* dot = UiFactory::CreateImage(legend, "LegendIcon_" + std::to_string(i), {{0, 1}, {0, 1}, {30, y}, {44, 44}},
                                                e.color);
    dot->SetSprite(kUiAtlasPath, "map marker");
    Label(legend, "LegendText_" + std::to_string(i), {{0, 1}, {0, 1}, {90, y + 8}, {230, 60}}, e.key, 32);
    y -= 90.0f;
    ++i;
  }
  Press(legend, "LegendCloseButton", {{0.5f, 0}, {0.5f, 0}, {0, 60}, {240, 84}}, "关闭", kButton, [me] {
    if (game::UImanage* u = me.get()) u->LegendPanelClose();
  });
}

// Tints the existing backdrop a half-transparent red, so the scene still shows through. The title
// moves to 80 above the centre and leaves room for the respawn line at 40 below it.
void DeadPanel(game::UImanage& ui) {
  engine::SceneObject* dead = ui.deadPanel.get();
  if (auto* img = dead->GetComponent<engine::Image>()) img->color = {0.45f, 0.03f, 0.03f, 0.5f};
  if (engine::Transform* title = dead->transform()->childCount() ? dead->transform()->GetChild(0) : nullptr)
    if (auto* t = title->gameObject()->GetComponent<engine::RectTransform>()) t->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {900, 120});
  Label(dead, "RespawnText", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {900, 80}}, "复活中...", 44,
        engine::TextAnchor::MiddleCenter);
}

// Builds the info box at the left and the controls along the top and bottom edges, leaving the
// middle open for the weapon. The value texts start empty and are reached through UImanage's
// fields.
void ShopPanel(game::UImanage& ui, engine::Ref<game::UImanage> me) {
  engine::SceneObject* shop = ui.shopPanel.get();
  // The weapon on display shows through: only the info box has a backing.
  if (auto* img = shop->GetComponent<engine::Image>()) img->color = {0, 0, 0, 0};
  engine::Image* box = UiFactory::CreateImage(shop, "ShopInfo", {{0, 0.5f}, {0, 0.5f}, {40, 0}, {620, 700}},
                                              {0.05f, 0.06f, 0.09f, 0.8f});
  box->SetSprite(kUiAtlasPath, "panel");
  box->type = engine::Image::Type::Sliced;
  engine::SceneObject* b = box->gameObject();
  auto on = [me](void (game::UImanage::*op)()) {
    return [me, op] {
      if (game::UImanage* u = me.get()) (u->*op)();
    };
  };
  ui.weaponName = Label(b, "weaponName", {{0.5f, 1}, {0.5f, 1}, {0, -30}, {580, 80}}, "", 48,
                        engine::TextAnchor::MiddleCenter, false);
  struct Line {
    const char* key;
    engine::Ref<engine::Text>* field;
    // Null for rows that show only a number, which then get no bar and less height.
    engine::Ref<engine::Slider>* slider;
    float max;
  };
  // The catalogue's strongest hit is 100 and its fastest rate 15.
  const Line lines[] = {{"伤害", &ui.damage, &ui.damageSlider, 100.0f},
                        {"攻速", &ui.speed, &ui.speedSlider, 15.0f},
                        {"弹药", &ui.ButtleNum, nullptr, 0.0f},
                        {"价格", &ui.weaponPrice, nullptr, 0.0f},
                        {"现金", &ui.shopMoney, nullptr, 0.0f}};
  // A plain row takes 90 and a row with a bar 140. Damage is at -140, speed at -280, ammunition at
  // -420, price at -510 and cash at -600, which fits the box's height of 700.
  float y = -140.0f;
  for (const Line& l : lines) {
    Label(b, std::string("Shop_") + l.key, {{0, 1}, {0, 1}, {30, y}, {180, 56}}, l.key, 34);
    *l.field = Label(b, std::string("ShopValue_") + l.key, {{0, 1}, {0, 1}, {210, y}, {380, 56}}, "", 34,
                     engine::TextAnchor::MiddleLeft, false);
    if (l.slider) {
      engine::Slider* s = Bar(b, std::string("ShopSlider_") + l.key, {{0, 1}, {0, 1}, {210, y - 56}, {380, 26}}, 0.0f, l.max, 0.0f);
      s->interactable = false;
      *l.slider = s;
      y -= 50.0f;
    }
    y -= 90.0f;
  }
  // The weapon's money fields turn gold.
  ui.weaponPrice->color = {1.0f, 0.85f, 0.3f, 1.0f};
  Press(shop, "ShopFarTab", {{0.5f, 1}, {0.5f, 1}, {-140, -40}, {240, 90}}, "枪械", kButton, on(&game::UImanage::OpenFarShop));
  Press(shop, "ShopNearTab", {{0.5f, 1}, {0.5f, 1}, {140, -40}, {240, 90}}, "近战", kButton, on(&game::UImanage::OpenNearShop));
  Press(shop, "ShopClose", {{1, 1}, {1, 1}, {-40, -40}, {200, 90}}, "关闭", kWarn, on(&game::UImanage::CloseShop));
  Press(shop, "ShopPrevious", {{0.5f, 0}, {0.5f, 0}, {-300, 60}, {220, 100}}, "上一个", kButton,
        on(&game::UImanage::PreviousShop));
  Press(shop, "ShopBuy", {{0.5f, 0}, {0.5f, 0}, {0, 60}, {260, 110}}, "购买", kAccent, on(&game::UImanage::BuyWeapon), 44.0f);
  Press(shop, "ShopNext", {{0.5f, 0}, {0.5f, 0}, {300, 60}, {220, 100}}, "下一个", kButton, on(&game::UImanage::NextShop));
}

}  // namespace

// Returns false before creating anything if a panel is missing, so the helpers can use the panels
// without checks of their own. At the end the overlays are moved to the last sibling place one
// after another; where they share a parent, the death panel ends on top, above the legend, the
// pause panel and the shop.
bool MenusLayout::Build(game::UImanage& ui) {
  if (!ui.gamePanel || !ui.PausePanel || !ui.UpgradePanel || !ui.SettingsPanel || !ui.QuestPanel || !ui.LegendPanel ||
      !ui.shopPanel || !ui.deadPanel)
    return false;
  // Copied into the listeners in place of a raw pointer, so each can tell whether the menus still
  // exist.
  engine::Ref<game::UImanage> me(&ui);
  // The pause button, upper right beside the minimap.
  Press(ui.gamePanel.get(), kPauseButton, {{1, 1}, {1, 1}, {-360, -36}, {110, 110}}, "暂停", kButton, [me] {
    if (game::UImanage* u = me.get()) u->PauseGame();
  }, 30.0f);
  // The shop's buttons, shown by its zone.
  engine::SceneObject* shopButtons = UiFactory::CreateRect(ui.gamePanel.get(), kShopButtons,
                                                            {{0.5f, 0}, {0.5f, 0}, {0, 200}, {560, 110}})->gameObject();
  Press(shopButtons, "ShopFarButton", {{0, 0.5f}, {0, 0.5f}, {0, 0}, {260, 100}}, "枪械", kAccent, [me] {
    if (game::UImanage* u = me.get()) u->OpenFarShop();
  });
  Press(shopButtons, "ShopNearButton", {{1, 0.5f}, {1, 0.5f}, {0, 0}, {260, 100}}, "近战", kAccent, [me] {
    if (game::UImanage* u = me.get()) u->OpenNearShop();
  });
  shopButtons->SetActive(false);
  // The panels are filled before the titles are tied to the language. That later loop takes each
  // title's present text as its key, so nothing in these functions may replace a title's text with
  // a translated one.
  PauseColumn(ui, me);
  UpgradePage(ui, me);
  SettingsPage(ui, me);
  QuestPage(ui);
  LegendPanel(ui, me);
  DeadPanel(ui);
  ShopPanel(ui, me);
  // The HUD's panel titles in the current language too.
  for (engine::SceneObject* p : {ui.PausePanel.get(), ui.UpgradePanel.get(), ui.SettingsPanel.get(), ui.QuestPanel.get(),
                                 ui.LegendPanel.get(), ui.deadPanel.get()})
    if (engine::Transform* title = p->transform()->childCount() ? p->transform()->GetChild(0) : nullptr)
      if (auto* t = title->gameObject()->GetComponent<engine::Text>())
        title->gameObject()->AddComponent<game::ShownText>()->key = t->text;
  // The shop's own title is switched off and not removed; the weapon's name stands as the heading
  // in the info box.
  if (engine::Transform* title = ui.shopPanel->transform()->childCount() ? ui.shopPanel->transform()->GetChild(0) : nullptr)
    title->gameObject()->SetActive(false);
  // The overlays draw over everything else on the canvas (the joystick too) and take its presses.
  for (engine::SceneObject* p : {ui.shopPanel.get(), ui.PausePanel.get(), ui.LegendPanel.get(), ui.deadPanel.get()})
    p->transform()->SetSiblingIndex(p->transform()->parent()->childCount() - 1);
  return true;
}

}  // namespace content
