#include <string>

#include "engine/core/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/ResoucePool.h"
#include "game/ui/HudStatus.h"
#include "game/ui/UImanage.h"
#include "game/ui/HudFixture.h"

namespace {

using namespace hudtest;
using game::HudStatus;
using game::UImanage;

// The menus component with its HUD bars and texts, on the canvas the facade finds it on.
class StatusTick : public HudTest {
 protected:
  void BuildHud() {
    Build([this](game::GameFacade& f, engine::Scene& s) {
      engine::SceneObject* canvas = s.CreateObject("Canvas");
      f.canvas = canvas;
      ui_ = canvas->AddComponent<UImanage>();
      engine::UiPlacement at;
      ui_->HP = engine::UiFactory::CreateImage(canvas, "HP", at);
      ui_->power = engine::UiFactory::CreateImage(canvas, "power", at);
      ui_->Experience = engine::UiFactory::CreateImage(canvas, "Experience", at);
      ui_->star = engine::UiFactory::CreateImage(canvas, "star", at);
      ui_->money = engine::UiFactory::CreateText(canvas, "money", at, "");
      ui_->experience = engine::UiFactory::CreateText(canvas, "experience", at, "");
      ui_->leave = engine::UiFactory::CreateText(canvas, "leave", at, "");
      ui_->roleUpButtom = s.CreateObject("roleUpButtom", canvas);
    });
    // The level-up text comes from the pool.
    ASSERT_EQ(facade_->uImanage.get(), ui_);
  }
  std::string Stored() const { return engine::Prefs::GetString(game::UserData::kKey, ""); }
  UImanage* ui_ = nullptr;
};

TEST_F(StatusTick, TheHudStartsFullAndTheFirstTickShowsTheRole) {
  BuildHud();
  EXPECT_FLOAT_EQ(ui_->star->fillAmount, 1.0f) << "full until the first tick";
  EXPECT_FALSE(ui_->roleUpButtom->activeSelf());
  hero_->maxHp = 80.0f;
  hero_->hp = 50.0f;
  hero_->power = 42.5f;
  facade_->userData.star = 0.4f;
  facade_->userData.Moneys = 1234;
  facade_->userData.Experience = 350;
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(ui_->HP->fillAmount, 0.62f) << "62.5 % shows 0.62: halves go to the even neighbour";
  EXPECT_FLOAT_EQ(ui_->power->fillAmount, 0.42f);
  EXPECT_FLOAT_EQ(ui_->star->fillAmount, 0.4f);
  EXPECT_EQ(ui_->money->text, "1234");
  EXPECT_FLOAT_EQ(ui_->Experience->fillAmount, 0.53f);
  EXPECT_EQ(ui_->experience->text, "350/655");
  hero_->hp = 70.0f;
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(ui_->HP->fillAmount, 0.88f) << "87.5 % shows 0.88";
}

// Level-ups, one a tick at most, with what lies beyond the threshold lost; the bar, the upgrade
// button and the stored progress show the new level in the same tick, so the tick does them after
// the level-up and saves last.
TEST_F(StatusTick, LevelUpsAndWhatTheSameTickShows) {
  struct Case {
    int level, experience, sp;
    int wantLevel, wantExperience, wantSp;
    bool text;
  };
  const Case cases[] = {
      {1, 654, 0, 1, 654, 0, false}, {1, 655, 0, 2, 0, 1, true}, {1, 2000, 0, 2, 0, 1, true},
      {2, 1275, 3, 2, 1275, 3, false}, {2, 1276, 3, 3, 0, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " with " + std::to_string(c.experience));
    TearDown();
    SetUp();
    engine_->RegisterTemplate("Prefab/" + game::ResoucePool::UItext, [](engine::Scene& s) {
      engine::SceneObject* o = s.CreateObject("showText");
      engine::UiPlacement at;
      engine::UiFactory::CreateText(o, "label", at, "");
      return o;
    });
    BuildHud();
    game::UserData& d = facade_->userData;
    d.Leave = c.level;
    d.Experience = c.experience;
    d.Sp = c.sp;
    Seconds(1.0f);
    EXPECT_EQ(d.Leave, c.wantLevel);
    EXPECT_EQ(d.Experience, c.wantExperience);
    EXPECT_EQ(d.Sp, c.wantSp);
    EXPECT_EQ(ui_->roleUpButtom->activeSelf(), c.wantSp > 0);
    EXPECT_FLOAT_EQ(ui_->Experience->fillAmount,
                    HudStatus::Fill(100.0f * c.wantExperience / HudStatus::NeededExperience(c.wantLevel)));
    engine::SceneObject* label = facade_->uitext.get();
    if (c.text) {
      ASSERT_TRUE(label);
      EXPECT_EQ(label->GetComponentInChildren<engine::Text>()->text, "恭喜升到+" + std::to_string(c.wantLevel) + "级");
      // The tick came in the last of those frames at the latest, in the first third at the earliest.
      Seconds(2.0f);
      EXPECT_TRUE(label->activeSelf()) << "shown for 3 s";
      Seconds(1.0f);
      EXPECT_FALSE(label->activeSelf());
    } else {
      EXPECT_FALSE(label);
    }
    game::UserData stored;
    ASSERT_TRUE(stored.SetData(Stored()));
    EXPECT_EQ(stored.Leave, c.wantLevel) << "saved after the level-up";
    EXPECT_EQ(stored.Experience, c.wantExperience);
  }
}

TEST_F(StatusTick, ProgressReachesTheStoreWithinASecond) {
  BuildHud();
  Seconds(1.1f);
  facade_->userData.Experience = 100;
  facade_->userData.Moneys = 900;
  EXPECT_EQ(Stored().find("1~900~100~"), std::string::npos);
  Seconds(1.0f);
  EXPECT_EQ(Stored().rfind("1~900~100~", 0), 0u) << Stored();
}

TEST_F(StatusTick, WithoutThePlayerOrTheMenusNothingHappens) {
  Build();  // no canvas, no menus
  facade_->userData.Experience = 700;
  Seconds(1.1f);
  EXPECT_EQ(facade_->userData.Leave, 1);
  game::UserData stored;
  ASSERT_TRUE(stored.SetData(Stored()));
  EXPECT_EQ(stored.Experience, 0) << "not saved either";
}

// The tick stores only progress it has not stored yet: every field of the save text counts.
TEST_F(StatusTick, EveryStoredFieldCountsAsAChange) {
  // One mission in progress, so that each of its three lists can change alone.
  game::UserData base;
  base.NewGame();
  std::string text = base.GetData();
  for (const char* list : {"T", "1", "0"}) text.replace(text.find("~~"), 2, std::string("~") + list + "~");
  ASSERT_TRUE(base.SetData(text)) << text;
  const char* other[] = {"7", "5", "9", "8", "6", "0.6", "3", "1", "1", "1", "1", "1", "1",
                         "1", "1", "120", "4", "0.5", "0.5", "80", "2", "U", "2", "1", "格洛克手枪,17", "5"};
  for (int i = 0; i < game::UserData::kFieldCount; ++i) {
    SCOPED_TRACE("field " + std::to_string(i));
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at; (at = text.find('~', start)) != std::string::npos; start = at + 1) fields.push_back(text.substr(start, at - start));
    fields.push_back(text.substr(start));
    ASSERT_EQ(fields.size(), static_cast<size_t>(game::UserData::kFieldCount));
    fields[static_cast<size_t>(i)] = other[i];
    std::string changed;
    for (size_t k = 0; k < fields.size(); ++k) changed += (k ? "~" : "") + fields[k];
    game::UserData d;
    d.NewGame();
    ASSERT_TRUE(d.SetData(changed)) << changed;
    ASSERT_NE(d.GetData(), text);
    EXPECT_FALSE(HudStatus::SameStored(base, d));
  }
  game::UserData same;
  same.NewGame();
  ASSERT_TRUE(same.SetData(text));
  EXPECT_TRUE(HudStatus::SameStored(base, same));
}

}  // namespace
