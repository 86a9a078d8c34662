/*
 * Checks sliders, toggles and buttons from pointer sample to listener call, on a headless canvas
 * 1920 by 1080. The tests place widgets through the factory, send Down and Up samples to the UI
 * module's event system, then compare values, heard notifications and tints. Layout is updated
 * before the first sample, so presses meet rectangles that are already placed. Tints are compared
 * after a draw list has been built.
 */
#include <gtest/gtest.h>

#include "UiRig.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using engine::PointerSample;
using engine::Slider;
using engine::UiFactory;
using Phase = engine::PointerSample::Phase;

namespace {

// The screen size puts its centre at (960, 540). With anchor {0, 0} and pivot {0.5, 0.5}, a
// placement's position is the widget's centre in the same coordinates as the pointer samples.
struct WidgetRig : UiRig {
  WidgetRig() : UiRig(1920, 1080) {}
  void Tap(glm::vec2 at) {
    ui->UpdateLayout();
    // Down and Up go in as two batches, so the press is complete before the release arrives.
    ui->events().Process({PointerSample{0, at, Phase::Down}});
    ui->events().Process({PointerSample{0, at, Phase::Up}});
  }
};

}  // namespace

TEST(Slider, ValuesClampRoundAndNotifyOnChangeOnly) {
  WidgetRig rig;
  Slider* s = UiFactory::CreateSlider(rig.root(), "Quality", Place({0, 0}, {0.5f, 0.5f}, {960, 540}, {400, 40}));
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  s->SetRange(0, 10);
  // The value is still 0 here, so neither the new range nor the rounding changes it, and the list
  // of notifications starts empty.
  s->SetWholeNumbers(true);
  struct Step {
    float set;
    float value;
  };
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 12 and -3 are clamped to the
  // ends of the range, 10 and 0.
  const Step steps[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {4.4f, 4.0f}, {12.0f, 10.0f}, {-3.0f, 0.0f}};
  for (const Step& st : steps) {
    s->SetValue(st.set);
    EXPECT_FLOAT_EQ(s->value(), st.value) << st.set;
  }
  // 4.4 rounds to the value already there: no notification.
  EXPECT_EQ(heard, (std::vector<float>{2.0f, 4.0f, 10.0f, 0.0f}));
  // The silent setter still moves the visuals: 7 in 0..10 is 0.7, which becomes the fill's right
  // edge and the handle's anchor.
  s->SetValueWithoutNotify(7.0f);
  EXPECT_EQ(heard.size(), 4u);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.7f);
  EXPECT_NEAR(s->fillRect->anchorMax().x, 0.7f, 1e-6f);
  EXPECT_NEAR(s->handleRect->anchorMin().x, 0.7f, 1e-6f);
  // A narrower range pulls the value in and says so.
  s->SetRange(0, 5);
  EXPECT_FLOAT_EQ(s->value(), 5.0f);
  EXPECT_EQ(heard.back(), 5.0f);
}

TEST(Slider, DirectionDecidesWhereThePointerPutsTheValue) {
  struct Case {
    Slider::Direction dir;
    glm::vec2 press;  // on a 400x400 slider centred at (960, 540)
    float value;
  };
  // The slider covers x 760 to 1160 and y 340 to 740. A press at x = 860 is 100 of 400 along, so
  // 0.25, or 0.75 counted from the other end. The same holds for y = 440, with y growing upwards.
  const Case cases[] = {
      {Slider::Direction::LeftToRight, {860, 540}, 0.25f},
      {Slider::Direction::RightToLeft, {860, 540}, 0.75f},
      {Slider::Direction::BottomToTop, {960, 440}, 0.25f},
      {Slider::Direction::TopToBottom, {960, 440}, 0.75f},
  };
  for (const Case& c : cases) {
    WidgetRig rig;
    Slider* s = UiFactory::CreateSlider(rig.root(), "S", Place({0, 0}, {0.5f, 0.5f}, {960, 540}, {400, 400}));
    s->direction = c.dir;
    rig.Tap(c.press);
    EXPECT_NEAR(s->value(), c.value, 1e-4f) << static_cast<int>(c.dir);
  }
}

TEST(Slider, NotInteractableIgnoresThePointer) {
  WidgetRig rig;
  Slider* s = UiFactory::CreateSlider(rig.root(), "S", Place({0, 0}, {0.5f, 0.5f}, {960, 540}, {400, 40}));
  s->interactable = false;
  // x = 1100 would mean 0.85 on this slider, so an accepted press could not be mistaken for the
  // untouched 0.
  rig.Tap({1100, 540});
  EXPECT_FLOAT_EQ(s->value(), 0.0f);
}

TEST(Toggle, ClicksFlipItAndAGroupKeepsOneOn) {
  WidgetRig rig;
  engine::ToggleGroup* group = rig.root()->AddComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> t;
  for (int i = 0; i < 3; ++i) {
    t.push_back(UiFactory::CreateToggle(rig.root(), "Q" + std::to_string(i), Place({0, 0}, {0.5f, 0.5f}, {500.0f + 200 * i, 500}, {100, 100})));
    // The middle toggle starts on, set silently and before the listeners exist, so the heard list
    // holds what the taps cause and nothing else.
    t.back()->SetIsOnWithoutNotify(i == 1);
    t.back()->SetGroup(group);
  }
  std::vector<std::string> heard;
  for (int i = 0; i < 3; ++i)
    t[i]->onValueChanged.AddListener([&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? " on" : " off")); });
  rig.Tap({500, 500});
  EXPECT_TRUE(t[0]->isOn());
  EXPECT_FALSE(t[1]->isOn());
  EXPECT_EQ(group->ActiveToggle(), t[0]);
  // The toggle that loses its place reports first, then the one that was tapped.
  EXPECT_EQ(heard, (std::vector<std::string>{"1 off", "0 on"}));
  EXPECT_TRUE(t[0]->graphic->enabled());
  EXPECT_FALSE(t[1]->graphic->enabled()) << "the mark shows only while on";
  rig.Tap({500, 500});
  EXPECT_TRUE(t[0]->isOn()) << "the group does not let the last one go off";
  group->allowSwitchOff = true;
  rig.Tap({500, 500});
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_EQ(group->ActiveToggle(), nullptr);
}

TEST(Button, InteractableAndTintFollowThePointer) {
  WidgetRig rig;
  engine::Button* b = UiFactory::CreateButton(rig.root(), "Buy", Place({0, 0}, {0.5f, 0.5f}, {960, 540}, {200, 100}), "购买");
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  rig.ui->UpdateLayout();
  rig.ui->events().Process({PointerSample{0, {960, 540}, Phase::Down}});
  rig.ui->BuildDrawList();
  EXPECT_EQ(b->targetGraphic->tint, b->colors.pressed);
  rig.ui->events().Process({PointerSample{0, {960, 540}, Phase::Up}});
  rig.ui->BuildDrawList();
  EXPECT_EQ(b->targetGraphic->tint, b->colors.normal) << "a lifted finger leaves: no hover";
  EXPECT_EQ(clicks, 1);
  b->interactable = false;
  rig.Tap({960, 540});
  b->Press();
  EXPECT_EQ(clicks, 1);
  rig.ui->BuildDrawList();
  EXPECT_EQ(b->targetGraphic->tint, b->colors.disabled);
  // A listener that removes itself while the event runs.
  b->interactable = true;
  int once = 0;
  int id = 0;
  // The listener captures id by reference because AddListener returns it after the lambda has been
  // made; a copy would keep the initial 0.
  id = b->onClick.AddListener([&] {
    ++once;
    b->onClick.RemoveListener(id);
  });
  b->Press();
  b->Press();
  EXPECT_EQ(once, 1);
  // One click came from the pointer earlier and two from the Press calls: removing the second
  // listener in mid-event leaves the first in place.
  EXPECT_EQ(clicks, 3);
}

// A press on a button that hides its own panel: nothing of the panel hears the release.
TEST(Button, HidingThePressedWidgetEndsItsPress) {
  WidgetRig rig;
  engine::Image* panel = UiFactory::CreateImage(rig.root(), "Panel", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400}));
  engine::Button* close = UiFactory::CreateButton(panel->gameObject(), "Close", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}));
  int clicks = 0;
  close->onClick.AddListener([&] { ++clicks; });
  rig.ui->UpdateLayout();
  rig.ui->events().Process({PointerSample{0, {960, 540}, Phase::Down}});
  // The parent is switched off between Down and Up, which takes the pressed button out with it.
  panel->gameObject()->SetActive(false);
  EXPECT_FALSE(rig.ui->IsPointerOverUI({960, 540}));
  rig.ui->events().Process({PointerSample{0, {960, 540}, Phase::Up}});
  EXPECT_EQ(clicks, 0);
  panel->gameObject()->SetActive(true);
  EXPECT_FALSE(close->IsPressed());
  rig.Tap({960, 540});
  EXPECT_EQ(clicks, 1);
}
