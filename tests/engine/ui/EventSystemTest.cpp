#include <gtest/gtest.h>

#include "Recorder.h"
#include "UiRig.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using engine::Button;
using engine::Image;
using engine::PointerSample;
using engine::UiFactory;
using Phase = engine::PointerSample::Phase;
using Lines = std::vector<std::string>;

namespace {

PointerSample Finger(int id, glm::vec2 at, Phase phase) { return PointerSample{id, at, phase, false}; }
PointerSample Mouse(glm::vec2 at, Phase phase) { return PointerSample{-1, at, phase, true}; }

// A 1920x1080 screen, so canvas units are pixels and positions read plainly.
struct EventRig : UiRig {
  EventRig() : UiRig(1920, 1080) {}
  Button* AddButton(const std::string& name, glm::vec2 centre, glm::vec2 size = {200, 100}) {
    Button* b = UiFactory::CreateButton(root(), name, Place({0, 0}, {0.5f, 0.5f}, centre, size));
    PressRecorder* r = b->gameObject()->AddComponent<PressRecorder>();
    r->log = &log;
    b->onClick.AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  void Frame(std::vector<PointerSample> samples) {
    ui->UpdateLayout();
    ui->events().Process(samples);
  }
  Lines log;
  Lines clicks;
};

}  // namespace

TEST(EventSystem, TwoFingersOnTwoButtonsEachGetTheirOwnDownAndUp) {
  EventRig rig;
  Button* jump = rig.AddButton("Jump", {1500, 300});
  Button* attack = rig.AddButton("Attack", {1750, 300});
  rig.Frame({Finger(0, {1500, 300}, Phase::Down), Finger(1, {1750, 300}, Phase::Down)});
  EXPECT_EQ(rig.log, (Lines{"Jump down 0", "Attack down 1"}));
  EXPECT_TRUE(jump->IsPressed());
  EXPECT_TRUE(attack->IsPressed());

  rig.Frame({Finger(0, {1502, 301}, Phase::Held), Finger(1, {1750, 300}, Phase::Held)});
  rig.Frame({Finger(0, {1502, 301}, Phase::Up), Finger(1, {1750, 300}, Phase::Held)});
  EXPECT_FALSE(jump->IsPressed());
  EXPECT_TRUE(attack->IsPressed()) << "the other finger still holds its button";
  rig.Frame({Finger(1, {1750, 300}, Phase::Up)});
  EXPECT_EQ(rig.log, (Lines{"Jump down 0", "Attack down 1", "Jump up 0", "Jump click 0", "Attack up 1", "Attack click 1"}));
  EXPECT_EQ(rig.clicks, (Lines{"Jump", "Attack"}));
  EXPECT_TRUE(rig.ui->events().PointerIds().empty()) << "lifted fingers are forgotten";
}

// A press, then the finger goes somewhere before it lifts.
TEST(EventSystem, ClickOnlyWhereThePressWas) {
  struct Case {
    const char* name;
    std::vector<glm::vec2> path;  // positions after the press at Jump's centre; the last is the release
    Lines expect;
  };
  const std::vector<Case> cases = {
      {"release in place", {{1500, 300}}, {"Jump down 0", "Jump up 0", "Jump click 0"}},
      {"slide off into empty screen", {{1000, 600}, {1000, 600}}, {"Jump down 0", "Jump up 0"}},
      {"slide onto the other button", {{1750, 300}, {1750, 300}}, {"Jump down 0", "Jump up 0"}},
      {"off and back on", {{1000, 600}, {1510, 290}}, {"Jump down 0", "Jump up 0", "Jump click 0"}},
  };
  for (const Case& c : cases) {
    EventRig rig;
    rig.AddButton("Jump", {1500, 300});
    rig.AddButton("Attack", {1750, 300});
    rig.Frame({Finger(0, {1500, 300}, Phase::Down)});
    for (size_t i = 0; i < c.path.size(); ++i)
      rig.Frame({Finger(0, c.path[i], i + 1 == c.path.size() ? Phase::Up : Phase::Held)});
    EXPECT_EQ(rig.log, c.expect) << c.name;
  }
}

TEST(EventSystem, DragStartedOnASliderMovesOnlyThatSlider) {
  EventRig rig;
  // Two sliders 600 wide, one above the other; their tracks run from x 660 to 1260.
  engine::Slider* music = UiFactory::CreateSlider(rig.root(), "Music", Place({0, 0}, {0.5f, 0.5f}, {960, 600}, {600, 40}));
  engine::Slider* sound = UiFactory::CreateSlider(rig.root(), "Sound", Place({0, 0}, {0.5f, 0.5f}, {960, 500}, {600, 40}));
  sound->SetValue(0.5f);
  int soundChanges = 0;
  sound->onValueChanged.AddListener([&](float) { ++soundChanges; });

  rig.Frame({Finger(3, {660 + 150, 600}, Phase::Down)});
  EXPECT_NEAR(music->value(), 0.25f, 1e-4f) << "a press jumps to the finger";
  // The finger wanders down across the other slider and past the end of the track.
  rig.Frame({Finger(3, {660 + 450, 505}, Phase::Held)});
  EXPECT_NEAR(music->value(), 0.75f, 1e-4f);
  rig.Frame({Finger(3, {1400, 500}, Phase::Held)});
  EXPECT_NEAR(music->value(), 1.0f, 1e-4f) << "clamped at the end";
  rig.Frame({Finger(3, {660 + 60, 500}, Phase::Up)});
  EXPECT_NEAR(music->value(), 1.0f, 1e-4f) << "the release itself is not a drag";
  EXPECT_NEAR(sound->value(), 0.5f, 1e-6f);
  EXPECT_EQ(soundChanges, 0);
  // The fill follows the value: its right anchor is the normalised value.
  EXPECT_NEAR(music->fillRect->anchorMax().x, 1.0f, 1e-6f);
  EXPECT_NEAR(sound->fillRect->anchorMax().x, 0.5f, 1e-6f);
}

TEST(EventSystem, OverUiOnAButtonAndNotBesideIt) {
  EventRig rig;
  rig.AddButton("Jump", {1500, 300});
  engine::Text* label = UiFactory::CreateText(rig.root(), "Money", Place({0, 0}, {0, 0}, {100, 900}, {300, 60}), "1000");
  struct Case {
    glm::vec2 p;
    bool over;
  };
  const Case cases[] = {
      {{1500, 300}, true},   // centre
      {{1400, 250}, true},   // corner, inclusive
      {{1399, 300}, false},  // just left of it
      {{1500, 351}, false},  // just above
      {{200, 930}, false},   // a label does not catch pointers by default
  };
  for (const Case& c : cases) EXPECT_EQ(rig.ui->IsPointerOverUI(c.p), c.over) << c.p.x << "," << c.p.y;
  label->raycastTarget = true;
  EXPECT_TRUE(rig.ui->IsPointerOverUI({200, 930})) << "unless asked";
}

// A transparency group that blocks nothing: its widgets show, but touches go to the world (the
// camera drag), and none of its handlers hear them.
TEST(EventSystem, PointOverAGroupThatBlocksNothingReachesTheWorld) {
  EventRig rig;
  Image* panel = UiFactory::CreateImage(rig.root(), "Notice", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 400}));
  engine::CanvasGroup* group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = false;
  Button* inside = UiFactory::CreateButton(panel->gameObject(), "Inside", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}));
  inside->gameObject()->AddComponent<Recorder>()->log = &rig.log;
  rig.ui->UpdateLayout();

  EXPECT_FALSE(rig.ui->IsPointerOverUI({960, 540}));
  rig.Frame({Finger(0, {960, 540}, Phase::Down)});
  EXPECT_TRUE(rig.log.empty());
  EXPECT_EQ(rig.ui->events().WorldPointers(), (std::vector<int>{0}));
  rig.Frame({Finger(0, {980, 560}, Phase::Up)});

  group->blocksRaycasts = true;
  rig.ui->MarkDirty();
  EXPECT_TRUE(rig.ui->IsPointerOverUI({960, 540}));
  rig.Frame({Finger(0, {960, 540}, Phase::Down)});
  EXPECT_EQ(rig.log, (Lines{"Inside down 0"}));
  EXPECT_TRUE(rig.ui->events().WorldPointers().empty());
}

TEST(EventSystem, TopmostTargetTakesThePress) {
  EventRig rig;
  Button* back = rig.AddButton("Back", {960, 540}, {400, 400});
  Button* front = rig.AddButton("Front", {960, 540}, {100, 100});
  rig.Frame({Finger(0, {960, 540}, Phase::Down)});
  EXPECT_EQ(rig.log, (Lines{"Front down 0"})) << "the later sibling draws on top";
  rig.Frame({Finger(0, {960, 540}, Phase::Up)});
  rig.log.clear();

  front->targetGraphic->raycastTarget = false;
  rig.Frame({Finger(0, {960, 540}, Phase::Down)});
  EXPECT_EQ(rig.log, (Lines{"Back down 0"})) << "a graphic that is no raycast target lets the pointer through";
  rig.Frame({Finger(0, {960, 540}, Phase::Up)});
  rig.log.clear();

  // A second canvas with a higher order covers the first whatever the creation order.
  engine::Canvas* overlay = UiFactory::CreateCanvas(rig.e.scene(), "Overlay", 5);
  Image* cover = UiFactory::CreateImage(overlay->gameObject(), "Cover", Place({0, 0}, {0.5f, 0.5f}, {960, 540}, {50, 50}));
  cover->gameObject()->AddComponent<Recorder>()->log = &rig.log;
  overlay->sortingOrder = -1;
  rig.Frame({Finger(0, {960, 540}, Phase::Down), Finger(1, {1100, 540}, Phase::Down)});
  EXPECT_EQ(rig.log, (Lines{"Back down 0", "Back down 1"})) << "a lower order sits below";
  rig.Frame({Finger(0, {960, 540}, Phase::Up), Finger(1, {1100, 540}, Phase::Up)});
  rig.log.clear();
  overlay->sortingOrder = 5;
  rig.ui->MarkDirty();
  rig.Frame({Finger(0, {960, 540}, Phase::Down)});
  EXPECT_EQ(rig.log, (Lines{"Cover down 0"}));
  (void)back;
}

TEST(EventSystem, EventsBubbleToTheNearestHandler) {
  EventRig rig;
  Image* row = UiFactory::CreateImage(rig.root(), "Row", Place({0, 0}, {0.5f, 0.5f}, {960, 540}, {600, 100}));
  row->gameObject()->AddComponent<Recorder>()->log = &rig.log;
  // An icon with no handler of its own, and a label that handles only clicks.
  UiFactory::CreateImage(row->gameObject(), "Icon", Place({0, 0.5f}, {0, 0.5f}, {10, 0}, {80, 80}));
  Image* cancel = UiFactory::CreateImage(row->gameObject(), "Cancel", Place({1, 0.5f}, {1, 0.5f}, {-10, 0}, {80, 80}));
  engine::EventTrigger* trig = cancel->gameObject()->AddComponent<engine::EventTrigger>();
  trig->On(engine::PointerEventKind::Click, [&](engine::PointerEventData& e) { rig.log.push_back("Cancel click " + std::to_string(e.pointerId)); });

  rig.Frame({Finger(0, {700, 540}, Phase::Down)});
  rig.Frame({Finger(0, {700, 540}, Phase::Up)});
  EXPECT_EQ(rig.log, (Lines{"Row down 0", "Row up 0", "Row click 0"})) << "the icon's press goes to its row";
  rig.log.clear();
  // The cancel button has no down handler: the row takes the down and, being pressed, the
  // click stays with the row only if the row would take it too; the nearest click handler here
  // is the cancel button, so nobody clicks.
  rig.Frame({Finger(0, {1210, 540}, Phase::Down)});
  rig.Frame({Finger(0, {1210, 540}, Phase::Up)});
  EXPECT_EQ(rig.log, (Lines{"Row down 0", "Row up 0"}));
}

// The joystick's sequence: nothing until the finger passes the threshold, then begin drag and
// drag together; on release up, click, end drag, in that order.
TEST(EventSystem, DragBeginsPastTheThresholdAndEndsAfterUp) {
  EventRig rig;
  Image* stick = UiFactory::CreateImage(rig.root(), "Stick", Place({0, 0}, {0.5f, 0.5f}, {300, 300}, {300, 300}));
  stick->gameObject()->AddComponent<Recorder>()->log = &rig.log;
  rig.Frame({Finger(2, {300, 300}, Phase::Down)});
  rig.Frame({Finger(2, {306, 300}, Phase::Held)});
  EXPECT_EQ(rig.log, (Lines{"Stick down 2"})) << "6 px is inside the 10 px threshold";
  rig.Frame({Finger(2, {320, 300}, Phase::Held)});
  rig.Frame({Finger(2, {320, 300}, Phase::Held)});  // standing still sends no drag
  rig.Frame({Finger(2, {600, 300}, Phase::Held)});  // off the stick: the drag stays with it
  rig.Frame({Finger(2, {600, 300}, Phase::Up)});
  EXPECT_EQ(rig.log, (Lines{"Stick down 2", "Stick beginDrag 2", "Stick drag 2", "Stick drag 2", "Stick up 2", "Stick endDrag 2"}));
}

// A drag taken by a parent (a scrolling list) ends the press of the button it started on.
TEST(EventSystem, ADragTakenByAParentCancelsTheButtonsClick) {
  EventRig rig;
  Image* list = UiFactory::CreateImage(rig.root(), "List", Place({0, 0}, {0.5f, 0.5f}, {960, 540}, {600, 800}));
  std::vector<std::string>& log = rig.log;
  engine::EventTrigger* t = list->gameObject()->AddComponent<engine::EventTrigger>();
  t->On(engine::PointerEventKind::BeginDrag, [&](engine::PointerEventData&) { log.push_back("List beginDrag"); });
  t->On(engine::PointerEventKind::Drag, [&](engine::PointerEventData&) { log.push_back("List drag"); });
  Button* entry = UiFactory::CreateButton(list->gameObject(), "Entry", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 100}));
  entry->gameObject()->AddComponent<PressRecorder>()->log = &log;
  int clicks = 0;
  entry->onClick.AddListener([&] { ++clicks; });
  rig.Frame({Finger(0, {960, 540}, Phase::Down)});
  rig.Frame({Finger(0, {960, 580}, Phase::Held)});
  rig.Frame({Finger(0, {960, 580}, Phase::Up)});
  EXPECT_EQ(log, (Lines{"Entry down 0", "List beginDrag", "Entry up 0", "List drag"}));
  EXPECT_EQ(clicks, 0);
}

TEST(EventSystem, EnterAndExitFollowEachPointer) {
  EventRig rig;
  Image* bar = UiFactory::CreateImage(rig.root(), "Bar", Place({0, 0}, {0.5f, 0.5f}, {960, 540}, {800, 200}));
  Recorder* br = bar->gameObject()->AddComponent<Recorder>();
  br->log = &rig.log;
  br->hover = true;
  for (auto [name, x] : {std::pair{"A", 760.0f}, std::pair{"B", 1160.0f}}) {
    Image* img = UiFactory::CreateImage(bar->gameObject(), name, Place({0, 0}, {0.5f, 0.5f}, {x - 560, 100}, {200, 100}));
    Recorder* r = img->gameObject()->AddComponent<Recorder>();
    r->log = &rig.log;
    r->hover = true;
  }
  rig.Frame({Mouse({760, 540}, Phase::Hover)});
  rig.Frame({Mouse({1160, 540}, Phase::Hover)});
  rig.Frame({Mouse({100, 100}, Phase::Hover)});
  EXPECT_EQ(rig.log, (Lines{"A enter -1", "Bar enter -1", "A exit -1", "B enter -1", "B exit -1", "Bar exit -1"}));
  rig.log.clear();
  // A finger enters what it touches and leaves everything when lifted; the mouse is unaffected.
  rig.Frame({Mouse({100, 100}, Phase::Hover), Finger(4, {760, 540}, Phase::Down)});
  rig.Frame({Mouse({100, 100}, Phase::Hover), Finger(4, {760, 540}, Phase::Up)});
  EXPECT_EQ(rig.log, (Lines{"A enter 4", "Bar enter 4", "A down 4", "A up 4", "A click 4", "A exit 4", "Bar exit 4"}));
}

TEST(EventSystem, APointerThatVanishesIsReleasedWithoutAClick) {
  EventRig rig;
  Button* b = rig.AddButton("Jump", {1500, 300});
  rig.Frame({Finger(0, {1500, 300}, Phase::Down)});
  rig.Frame({});
  EXPECT_EQ(rig.log, (Lines{"Jump down 0", "Jump up 0"}));
  EXPECT_FALSE(b->IsPressed());
  EXPECT_TRUE(rig.clicks.empty());
  // A cancelled touch ends the same way.
  rig.log.clear();
  rig.Frame({Finger(1, {1500, 300}, Phase::Down)});
  rig.Frame({Finger(1, {1500, 300}, Phase::Cancel)});
  EXPECT_EQ(rig.log, (Lines{"Jump down 1", "Jump up 1"}));
}

TEST(EventSystem, MaskClipsWhatItsChildrenCatch) {
  EventRig rig;
  Image* frame = UiFactory::CreateImage(rig.root(), "MapFrame", Place({0, 0}, {0, 0}, {100, 100}, {300, 300}));
  frame->raycastTarget = false;
  frame->gameObject()->AddComponent<engine::RectMask>();
  Image* map = UiFactory::CreateImage(frame->gameObject(), "Map", Place({0, 0}, {0, 0}, {-500, -500}, {2000, 2000}));
  rig.ui->UpdateLayout();
  EXPECT_TRUE(rig.ui->IsPointerOverUI({250, 250}));
  EXPECT_FALSE(rig.ui->IsPointerOverUI({500, 500})) << "inside the map but outside its frame";
  EXPECT_EQ(rig.ui->RaycastTop({250, 250}).gameObject.get(), map->gameObject());
}

TEST(EventSystem, NonInteractableGroupStopsPointersButIgnoresPresses) {
  EventRig rig;
  Button* b = rig.AddButton("Shop", {960, 540});
  b->gameObject()->AddComponent<engine::CanvasGroup>()->interactable = false;
  rig.Frame({Finger(0, {960, 540}, Phase::Down)});
  rig.Frame({Finger(0, {960, 540}, Phase::Up)});
  EXPECT_TRUE(rig.ui->IsPointerOverUI({960, 540}));
  EXPECT_TRUE(rig.clicks.empty());
  EXPECT_EQ(b->state(), engine::Selectable::State::Disabled);
}

// From the input module: scripted fingers and the mouse become pointers of their own.
TEST(EventSystem, InputModuleFingersAndMouseArePointers) {
  UiRig rig(1280, 720);
  Lines log;
  Button* b = UiFactory::CreateButton(rig.root(), "Centre", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}));
  b->gameObject()->AddComponent<Recorder>()->log = &log;
  std::string err;
  ASSERT_TRUE(rig.script->LoadText(
      "{\"t\":0.0,\"finger\":1,\"phase\":\"began\",\"x\":0.5,\"y\":0.5}\n"
      "{\"t\":0.1,\"finger\":1,\"phase\":\"ended\",\"x\":0.5,\"y\":0.5}\n",
      "test", err))
      << err;
  rig.e.RunFrames(6);
  EXPECT_EQ(log, (Lines{"Centre down 1", "Centre up 1", "Centre click 1"}));
  log.clear();
  rig.input->QueueMousePosition({640, 360}, {0, 0});
  rig.input->QueueMouseButton(0, true);
  rig.e.RunFrames(1);
  rig.input->QueueMouseButton(0, false);
  rig.e.RunFrames(1);
  EXPECT_EQ(log, (Lines{"Centre down -1", "Centre up -1", "Centre click -1"}));
}

// Widgets built before the UI module was added (a scene set up first) still count once it runs.
TEST(EventSystem, UiBuiltBeforeTheModuleJoinsAtTheFirstPass) {
  engine::Engine e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""});
  engine::Canvas* canvas = UiFactory::CreateCanvas(e.scene(), "Canvas");
  Button* b = UiFactory::CreateButton(canvas->gameObject(), "Early", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 150}));
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  engine::UiModule* ui = e.AddModule<engine::UiModule>(e);
  ui->UpdateLayout();
  EXPECT_TRUE(ui->IsPointerOverUI({640, 360}));
  EXPECT_EQ(ui->canvases().size(), 1u);
  ui->pointers().Press(0, {640, 360});
  ui->pointers().Release(0);
  e.RunFrames(2);
  EXPECT_EQ(clicks, 1);
}
