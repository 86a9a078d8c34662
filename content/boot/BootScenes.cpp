/*
 * Builds the start-up notice and the title screen in code, widget by widget through UiFactory.
 * Register hands the two build functions to the engine. When one runs it lays out its canvas, adds
 * the game components that drive the screen and gives them the widgets they work on.
 * FollowLanguage comes last in both, once the screen's texts are under the root passed to it.
 */
#include "content/boot/BootScenes.h"

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/ShownText.h"
#include "game/core/UiTexts.h"
#include "game/core/UserData.h"
#include "game/boot/Exit.h"
#include "game/boot/Init.h"
#include "game/boot/Login.h"
#include "game/boot/timingInsertScreen.h"
#include "game/platform/SDKManager.h"

namespace content {

using engine::Image;
using engine::SceneObject;
using engine::Text;
using engine::TextAnchor;
using engine::UiFactory;
using engine::UiPlacement;

namespace {

const glm::vec4 kNight{0.05f, 0.07f, 0.12f, 1.0f};
const glm::vec4 kGold{1.0f, 0.78f, 0.25f, 1.0f};
const glm::vec4 kPaper{0.92f, 0.93f, 0.95f, 1.0f};

// With the defaults a position is an offset from the parent's centre: {0, 300} puts the title's
// centre 300 units above the middle of the canvas. Bottom-anchored pieces pass their own anchor
// and pivot.
UiPlacement At(glm::vec2 position, glm::vec2 size, glm::vec2 anchor = glm::vec2(0.5f),
               glm::vec2 pivot = glm::vec2(0.5f)) {
  return UiPlacement{anchor, pivot, position, size};
}

Text* Label(SceneObject* parent, const std::string& name, const UiPlacement& at, const std::string& text, float size,
            const glm::vec4& color, TextAnchor align = TextAnchor::MiddleCenter) {
  Text* t = UiFactory::CreateText(parent, name, at, text, size);
  t->color = color;
  t->alignment = align;
  return t;
}

Image* Stretched(SceneObject* parent, const std::string& name, const glm::vec4& color) {
  engine::RectTransform* r = UiFactory::CreateStretched(parent, name);
  Image* img = r->gameObject()->AddComponent<Image>();
  img->color = color;
  return img;
}

engine::Button* MenuButton(SceneObject* parent, const std::string& name, glm::vec2 position, const std::string& label,
                           const glm::vec4& face) {
  engine::Button* b = UiFactory::CreateButton(parent, name, At(position, {420.0f, 120.0f}), label);
  if (auto* img = b->gameObject()->GetComponent<Image>()) img->color = face;
  // The caption is found by the child name "Label"; a button without such a child keeps its own
  // text style.
  if (engine::Transform* l = b->transform()->Find("Label")) {
    Text* t = l->gameObject()->GetComponent<Text>();
    t->fontSize = 52.0f;
    t->color = glm::vec4(0.08f, 0.08f, 0.1f, 1.0f);
  }
  return b;
}

// A row of dark blocks along the bottom: the city waiting behind the title.
void Skyline(SceneObject* parent) {
  const float heights[] = {260, 420, 330, 560, 300, 480, 380, 640, 350, 450, 290, 520, 400, 330, 470};
  const int n = static_cast<int>(sizeof(heights) / sizeof(heights[0]));
  // The row spans 1920 units however many heights are listed: fifteen give 128 units a block, and
  // one more would narrow them all.
  const float width = 1920.0f / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    float shade = 0.10f + 0.03f * static_cast<float>(i % 3);
    // Anchored at the bottom centre with the pivot in the block's lower left corner, so x starts
    // at -960. The last block starts at 832 and, 122 wide, ends at 954; the missing 6 units are
    // the gap between blocks.
    Image* b = UiFactory::CreateImage(parent, "Block" + std::to_string(i),
                                      At({width * static_cast<float>(i) - 960.0f, 0.0f}, {width - 6.0f, heights[i]},
                                         {0.5f, 0.0f}, {0.0f, 0.0f}),
                                      glm::vec4(shade, shade + 0.02f, shade + 0.06f, 1.0f));
    b->raycastTarget = false;
    // A few lit windows per block.
    for (int w = 0; w < 3; ++w) {
      // Odd blocks start one row higher, so windows of neighbours do not line up: rows at 60, 150,
      // 240 against 150, 240, 330. The first block is 260 high, so its third window (240 + 40) no
      // longer fits and it gets two.
      float y = 60.0f + 90.0f * static_cast<float>(w + (i % 2));
      if (y + 40.0f > heights[i]) break;
      Image* win = UiFactory::CreateImage(b->gameObject(), "Window" + std::to_string(w),
                                          At({0.0f, y}, {width * 0.3f, 36.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}),
                                          glm::vec4(0.95f, 0.8f, 0.4f, 0.55f));
      win->raycastTarget = false;
    }
  }
}

}  // namespace

const std::string& BootScenes::NoticeText() {
  static const std::string text =
      "抵制不良游戏，拒绝盗版游戏。\n"
      "注意自我保护，谨防受骗上当。\n"
      "适度游戏益脑，沉迷游戏伤身。\n"
      "合理安排时间，享受健康生活。";
  return text;
}

namespace {

// The start-up screens show in the language the player chose in an earlier run.
void FollowLanguage(SceneObject* root) {
  // This UserData lives only for the call and supplies nothing but the language, which is set
  // before the texts are handed over.
  game::UserData kept;
  kept.LoadLanguage();
  game::UiTexts::SetLanguage(kept.language);
  game::ShownText::FollowAll(root);
}

}  // namespace

void BootScenes::BuildInit(engine::Scene& s) {
  // The bridge and the advertisement timer are made once, here, and stay for the whole run.
  s.CreateObject("SDKManager")->AddComponent<game::SDKManager>();
  s.CreateObject("timingInsertScreen")->AddComponent<game::timingInsertScreen>();

  // The notice rides above every scene: the title scene is loaded behind it after 1 s and is
  // revealed when the notice fades out from 2 s on.
  engine::Canvas* canvas = UiFactory::CreateCanvas(s, "NoticeCanvas", 100);
  // The notice has to outlive the scene that built it, or it would vanish at the change to the
  // title instead of fading out over it.
  canvas->gameObject()->dontDestroyOnLoad = true;
  SceneObject* panel = UiFactory::CreateStretched(canvas->gameObject(), "UIHelth")->gameObject();
  Image* bg = Stretched(panel, "Bg", kNight);
  // The group sits on the backdrop and all the texts are its children, so one alpha fades the
  // whole notice together.
  bg->gameObject()->AddComponent<engine::CanvasGroup>();
  SceneObject* b = bg->gameObject();
  Label(b, "Heading", At({0.0f, 270.0f}, {1400.0f, 120.0f}), "健康游戏忠告", 84.0f, kGold);
  Image* rule =
      UiFactory::CreateImage(b, "Rule", At({0.0f, 195.0f}, {900.0f, 4.0f}), glm::vec4(kGold.x, kGold.y, kGold.z, 0.6f));
  rule->raycastTarget = false;
  Text* body = Label(b, "Notice", At({0.0f, -40.0f}, {1400.0f, 400.0f}), NoticeText(), 54.0f, kPaper);
  body->lineSpacing = 1.35f;
  Label(b, "Footer", At({0.0f, -360.0f}, {1600.0f, 80.0f}), "本游戏适合12岁以上玩家 · 单机游戏，无需联网",
        34.0f, glm::vec4(0.6f, 0.63f, 0.7f, 1.0f));

  s.CreateObject("Init")->AddComponent<game::Init>()->UIHelth = panel;
  FollowLanguage(canvas->gameObject());
}

void BootScenes::BuildTitle(engine::Scene& s) {
  engine::Canvas* canvas = UiFactory::CreateCanvas(s, "TitleCanvas", 0);
  SceneObject* root = canvas->gameObject();
  // A full-screen image would otherwise be a target for presses; the decoration here is switched
  // off as one.
  Stretched(root, "Background", glm::vec4(0.09f, 0.13f, 0.24f, 1.0f))->raycastTarget = false;
  Image* glow = UiFactory::CreateImage(root, "Glow", At({0.0f, 0.0f}, {1920.0f, 540.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}),
                                       glm::vec4(0.55f, 0.25f, 0.2f, 0.22f));
  glow->raycastTarget = false;
  Skyline(root);

  Text* title = Label(root, "Title", At({0.0f, 300.0f}, {1600.0f, 220.0f}), "城市突围", 180.0f, kGold);
  title->effect = Text::Effect::Outline;
  title->effectColor = glm::vec4(0.25f, 0.08f, 0.02f, 1.0f);
  title->effectDistance = glm::vec2(4.0f, -4.0f);
  Label(root, "Subtitle", At({0.0f, 165.0f}, {1200.0f, 70.0f}), "CITY BREAK", 48.0f, kPaper);

  auto* login = s.CreateObject("Login")->AddComponent<game::Login>();
  auto* exit = s.CreateObject("Exit")->AddComponent<game::Exit>();
  // The listeners hold Refs and look at them when pressed, so a press does nothing once the
  // component is gone.
  engine::Ref<game::Login> loginRef = login;
  engine::Ref<game::Exit> exitRef = exit;
  MenuButton(root, "StartButton", {0.0f, -20.0f}, "开始游戏", kGold)->onClick.AddListener([loginRef] {
    if (game::Login* l = loginRef.get()) l->GameStart();
  });
  MenuButton(root, "QuitButton", {0.0f, -170.0f}, "退出游戏", glm::vec4(0.75f, 0.77f, 0.82f, 1.0f))
      ->onClick.AddListener([exitRef] {
        if (game::Exit* x = exitRef.get()) x->ExitApp();
      });

  // The loading band across the bottom; the title and buttons stay visible above it.
  Image* band = UiFactory::CreateImage(root, "LoadingPanel",
                                       At({0.0f, 0.0f}, {1920.0f, 230.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}),
                                       glm::vec4(0.02f, 0.03f, 0.06f, 0.85f));
  // Offsets inside the band count from its centre, 115 units above the screen's bottom: the label
  // sits at 177, the bar at 115 and the percentage at 57.
  SceneObject* panel = band->gameObject();
  Label(panel, "LoadingLabel", At({0.0f, 62.0f}, {1200.0f, 60.0f}), "正在进入城市……", 40.0f, kPaper);
  engine::Slider* slider = UiFactory::CreateSlider(panel, "LoadSlider", At({0.0f, 0.0f}, {1400.0f, 36.0f}));
  // A progress bar, not a control: no handle, and presses do not move it.
  slider->interactable = false;
  if (engine::RectTransform* h = slider->handleRect.get()) h->gameObject()->SetActive(false);
  if (engine::RectTransform* f = slider->fillRect.get())
    if (auto* img = f->gameObject()->GetComponent<Image>()) img->color = kGold;
  Text* percent = Label(panel, "LoadText", At({0.0f, -58.0f}, {400.0f, 60.0f}), "0%", 40.0f, kPaper);

  // Login reaches the loading widgets through these three fields. The panel is left active here,
  // with its text at 0%.
  login->sliderObj = panel;
  login->load = slider;
  login->loadText = percent;
  FollowLanguage(root);
}

void BootScenes::Register(engine::Engine& e) {
  e.RegisterScene(kInit, engine::SceneDef{nullptr, BuildInit});
  e.RegisterScene(kTitle, engine::SceneDef{nullptr, BuildTitle});
}

}  // namespace content
