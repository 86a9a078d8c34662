// The mission dialogue (typing, the continue and accept presses, the speakers, leaving) and the
// quest list.
#include <gtest/gtest.h>

#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/missions/MissionFixture.h"
#include "game/missions/QuestPanel.h"
#include "game/missions/RecordItem.h"
#include "game/missions/ShownLabel.h"
#include "game/missions/TaskDialog.h"
#include "game/core/UiTexts.h"

namespace missiontest {
namespace {

// The tests call the dialogue's press handlers directly instead of sending pointer input, and
// typing advances while Seconds or Frames runs the engine.
class DialogTest : public MissionTest {
 protected:
  // The component sits on the host, which stays active; only the panel beneath it starts switched
  // off. A test that also needs a giver calls this before MakeGiver, since the giver is expected
  // to hold the scene's dialogue once its set-up has run.
  game::TaskDialog* MakeDialog() {
    engine::Scene& s = S();
    engine::Scene::BuildScope scope(s);
    engine::SceneObject* canvas = s.CreateObject("Canvas");
    engine::SceneObject* host = s.CreateObject("TaskDialog", canvas);
    auto* d = host->AddComponent<game::TaskDialog>();
    engine::SceneObject* panel = engine::UiFactory::CreateRect(host, "panel", {})->gameObject();
    d->panel = panel;
    d->titleText = engine::UiFactory::CreateText(panel, "title", {}, "");
    d->contentText = engine::UiFactory::CreateText(panel, "content", {}, "");
    // The label "x" is a filler the dialogue has to replace: the tests expect 离开 on the exit
    // button and 继续 or 接受 on this one.
    engine::Button* enter = engine::UiFactory::CreateButton(panel, "enter", {}, "x");
    engine::Button* exit = engine::UiFactory::CreateButton(panel, "exit", {}, "x");
    d->enterButton = enter;
    d->exitButton = exit;
    d->enterText = enter->gameObject()->GetComponentInChildren<engine::Text>();
    d->exitText = exit->gameObject()->GetComponentInChildren<engine::Text>();
    panel->SetActive(false);
    return d;
  }
  std::string Line(game::TaskDialog* d) { return d->contentText->text; }
  std::string Enter(game::TaskDialog* d) { return d->enterText->text; }
};

// Speakers alternate by line: the first and third carry the name given to SetText, the second and
// fourth carry 我. The button reads 接受 on the last line, so the label tells the player what the
// next press will do.
TEST_F(DialogTest, FourLinesReadContinueThreeTimesThenAcceptAndTheFourthPressAccepts) {
  game::TaskDialog* d = MakeDialog();
  Frames(1);
  EXPECT_EQ(d->exitText->text, "离开");
  int accepted = 0;
  d->SetText("老王", {"一", "二", "三", "四"}, [&] { ++accepted; });
  EXPECT_TRUE(d->IsOpen());
  std::vector<std::string> labels, speakers;
  for (int press = 0; press < 4; ++press) {
    // The wait matters: a press during typing on any line but the last would merely finish that
    // line, and four presses would then not get through four lines. Label and speaker are noted
    // before the press, so entry i describes line i.
    Seconds(0.5f);  // each line typed whole
    labels.push_back(Enter(d));
    speakers.push_back(d->titleText->text);
    d->OnEnterDialog();
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"继续", "继续", "继续", "接受"}));
  EXPECT_EQ(speakers, (std::vector<std::string>{"老王", "我", "老王", "我"}));
  EXPECT_EQ(accepted, 1);
  EXPECT_FALSE(d->IsOpen());
}

// In English the speakers, the lines as they are typed and the button labels are English; what
// the dialogue calls back with is the giver's, unchanged.
TEST_F(DialogTest, InEnglishTheDialogueTypesAndNamesInEnglish) {
  game::UiTexts::Add("老王", "Old Wang");
  game::UiTexts::Add("码头有人等你", "Someone waits for you at the docks");
  game::UiTexts::Add("去吧", "Go on");
  game::UiTexts::SetLanguage(game::UiTexts::kEnglish);
  game::TaskDialog* d = MakeDialog();
  // Slow enough that after 0.45 s the 34-character English line is still being typed, so the next
  // press finishes it and a second press is needed to reach the other line.
  d->printTextSpeed = 0.1f;
  int accepted = 0;
  d->SetText("老王", {"码头有人等你", "去吧"}, [&] { ++accepted; });
  EXPECT_EQ(d->titleText->text, "Old Wang");
  EXPECT_EQ(Enter(d), "Continue");
  Seconds(0.45f);
  const std::string part = Line(d);
  EXPECT_FALSE(part.empty());
  // rfind from position 0 can match at index 0 and nowhere else, so this is a prefix test: "Some"
  // gives 0, while a piece of the Chinese line gives npos.
  EXPECT_EQ(std::string("Someone waits for you at the docks").rfind(part, 0), 0u) << part << ": typed in English";
  d->OnEnterDialog();
  EXPECT_EQ(Line(d), "Someone waits for you at the docks");
  d->OnEnterDialog();
  EXPECT_EQ(d->titleText->text, "Me");
  EXPECT_EQ(Enter(d), "Accept");
  Seconds(1.0f);
  EXPECT_EQ(Line(d), "Go on");
  d->OnEnterDialog();
  EXPECT_EQ(accepted, 1);
  // The language belongs to UiTexts, not to this dialogue, and the tests that follow expect
  // Chinese labels and speakers.
  game::UiTexts::Reset();
}

// A press has two meanings while more lines follow: during typing it completes the current line,
// and once the line is whole it moves on.
TEST_F(DialogTest, TypingShowsOneCharacterAtATimeAndAPressShowsTheWholeLine) {
  game::TaskDialog* d = MakeDialog();
  d->printTextSpeed = 0.1f;
  d->SetText("老王", {"码头有人等你", "去吧"}, [] {});
  Seconds(0.35f);
  const std::string part = Line(d);
  EXPECT_FALSE(part.empty());
  EXPECT_NE(part, "码头有人等你");
  EXPECT_EQ(std::string("码头有人等你").rfind(part, 0), 0u) << "typed from the start";
  d->OnEnterDialog();
  EXPECT_EQ(Line(d), "码头有人等你");
  EXPECT_EQ(d->titleText->text, "老王") << "the first press only finishes the line";
  // Longer than the rest of the six characters would have needed, so typing that was still running
  // would have shown itself by now.
  Seconds(1.0f);
  EXPECT_EQ(Line(d), "码头有人等你") << "the stopped typing does not come back";
  d->OnEnterDialog();
  EXPECT_EQ(d->titleText->text, "我");
  // Read straight after the press, with no time for typing: speaker and button label change as a
  // line starts, not when it is complete.
  EXPECT_EQ(Enter(d), "接受");
}

TEST_F(DialogTest, AcceptingWhileTheLastLineIsTypedAndLeavingKeepsTheZoneTaken) {
  game::TaskDialog* d = MakeDialog();
  // The mission's text has no ^ in it, so the dialogue gets a single line, which is both the first
  // and the last.
  Giver g = MakeGiver({{TT::杀敌数量, 2, "码头的麻烦", 100, RT::紫色_匪徒, CI::Taxi, 0.0f, 0, "只有一句"}});
  EXPECT_EQ(g.giver->taskDialog.get(), d) << "the giver finds the scene's dialogue";
  // The giver's zone reaches 2 m from the origin along x and z, so this spot is inside it and z =
  // -30 is well outside. MovePlayer runs three frames after each move, which lets the trigger
  // notice the change.
  MovePlayer({0.0f, 0.0f, 0.0f});
  ASSERT_TRUE(d->IsOpen());
  EXPECT_EQ(d->titleText->text, "giver");
  d->OnExitDialog();
  EXPECT_FALSE(d->IsOpen());
  Frames(5);
  EXPECT_FALSE(d->IsOpen()) << "standing on in the zone does not reopen it";
  // Leaving the zone and coming back is what makes the giver offer the mission again after the
  // player walked away from the dialogue.
  MovePlayer({0.0f, 0.0f, -30.0f});
  MovePlayer({0.0f, 0.0f, 0.0f});
  ASSERT_TRUE(d->IsOpen());
  d->OnEnterDialog();  // a single line: the first press accepts, mid-typing
  EXPECT_TRUE(Saved("码头的麻烦"));
  EXPECT_FALSE(d->IsOpen());
}

}  // namespace
}  // namespace missiontest

namespace missiontest {
namespace {

// The panel reaches the missions through its closeTask callback, so these tests cover the whole
// way from a row's button to the facade and on to the giver's marker.
class QuestPanelTest : public MissionTest {
 protected:
  game::QuestPanel* MakePanel() {
    engine::Scene& s = S();
    engine::Scene::BuildScope scope(s);
    engine::SceneObject* host = s.CreateObject("QuestPanel");
    auto* q = host->AddComponent<game::QuestPanel>();
    q->panel = engine::UiFactory::CreateRect(host, "panel", {})->gameObject();
    q->taskList = engine::UiFactory::CreateRect(q->panel.get(), "taskList", {})->gameObject();
    // A local copy lets the lambda hold the facade pointer itself rather than the fixture's this.
    game::GameFacade* f = mf_;
    q->closeTask = [f](const std::string& name) { return f->CloseTask(name); };
    q->panel->SetActive(false);
    return q;
  }
  // Gives the row titles as displayed, in child order, which is the order of the list. Rows
  // already marked destroyed can still be among the children and are skipped, or a cancelled
  // mission could be counted.
  std::vector<std::string> Records(game::QuestPanel* q) {
    std::vector<std::string> out;
    for (engine::Transform* c : q->taskList->transform()->children())
      if (auto* r = c->gameObject()->GetComponent<game::RecordItem>(); r && !c->gameObject()->destroyed())
        out.push_back(r->recordName->text);
    return out;
  }
};

TEST_F(QuestPanelTest, TheListShowsTheRunningMissionsInOrderAndItsButtonCancelsOne) {
  game::QuestPanel* q = MakePanel();
  // QuestSet toggles: the first call opens the panel and the second closes it, whereas Open is
  // used below to show it outright.
  q->QuestSet();
  EXPECT_TRUE(q->IsOpen());
  EXPECT_EQ(q->RecordCount(), 0) << "no running missions, an empty list";
  q->QuestSet();
  EXPECT_FALSE(q->IsOpen());
  Giver a = MakeGiver({{TT::犯罪星级, 3, "甲任务", 10}}, {0.0f, 0.0f, 0.0f}, 1, "a");
  Giver b = MakeGiver({{TT::杀敌数量, 3, "乙任务", 10}}, {0.0f, 0.0f, 100.0f}, 1, "b");
  // b accepts first although a was built first, so the expected order, 乙任务 then 甲任务, shows that
  // the list follows acceptance and not the order of the givers. Calling AcceptTask directly needs
  // no dialogue and no walk into the zone.
  b.giver->AcceptTask();
  a.giver->AcceptTask();
  q->Open();
  EXPECT_EQ(Records(q), (std::vector<std::string>{"乙任务", "甲任务"}));
  // The first entry's cancel button.
  engine::SceneObject* row = q->taskList->transform()->children().front()->gameObject();
  engine::Button* cancel = row->GetComponentInChildren<engine::Button>();
  ASSERT_TRUE(cancel);
  cancel->onClick.Invoke();
  Frames(1);
  // The panel was not reopened in between: the row has to disappear from the open list.
  EXPECT_EQ(Records(q), std::vector<std::string>{"甲任务"});
  EXPECT_TRUE(q->IsOpen());
  EXPECT_TRUE(b.marker->activeSelf()) << "the giver offers the cancelled mission again";
  EXPECT_FALSE(a.marker->activeSelf());
}

// The list shows the titles in English, and a cancel still names the mission by its saved,
// Chinese title: the mission is cancelled, not looked for under its English name.
TEST_F(QuestPanelTest, InEnglishTheListShowsEnglishTitlesAndCancelsBySavedTitle) {
  game::UiTexts::Add("乙任务", "Mission B");
  game::UiTexts::SetLanguage(game::UiTexts::kEnglish);
  game::QuestPanel* q = MakePanel();
  Giver b = MakeGiver({{TT::杀敌数量, 3, "乙任务", 10}}, {0.0f, 0.0f, 100.0f}, 1, "b");
  b.giver->AcceptTask();
  q->Open();
  EXPECT_EQ(Records(q), std::vector<std::string>{"Mission B"});
  engine::SceneObject* row = q->taskList->transform()->children().front()->gameObject();
  engine::Button* cancel = row->GetComponentInChildren<engine::Button>();
  ASSERT_TRUE(cancel);
  // No row was added for this label here, so its English comes from the table's own texts, unlike
  // the mission title added above.
  EXPECT_EQ(cancel->gameObject()->GetComponentInChildren<engine::Text>()->text, "Cancel");
  cancel->onClick.Invoke();
  Frames(1);
  EXPECT_TRUE(Records(q).empty());
  // The marker shows that the cancel reached the giver; an emptied list alone would not prove it.
  EXPECT_TRUE(b.marker->activeSelf()) << "the giver offers the cancelled mission again";
  game::UiTexts::Reset();
}

}  // namespace
}  // namespace missiontest

namespace missiontest {
namespace {

// A label in the world follows the language as the canvas's texts do: written in Chinese, shown
// in English, written anew, and shown in Chinese again when the language comes back.
TEST_F(MissionTest, ALabelInTheWorldFollowsTheLanguage) {
  engine::SceneObject* o = S().CreateObject("label");
  auto* mesh = o->AddComponent<engine::TextMesh>();
  // This one field is both what the game writes and what the player sees: ShownLabel puts the
  // translation back into it, so it has to tell its own output from a newly written text.
  mesh->text = "触碰移动点2";
  o->AddComponent<game::ShownLabel>();
  game::UiTexts::SetLanguage(game::UiTexts::kEnglish);
  Frames(1);
  EXPECT_EQ(mesh->text, "Checkpoint 2");
  // Written while English is on, this must count as a new source text. The number is carried over
  // into the English row, giving "3 more cars to bring".
  mesh->text = "还差3辆车辆";
  Frames(1);
  EXPECT_EQ(mesh->text, "3 more cars to bring");
  // The field holds English at this point, so the Chinese can return only if the component
  // remembered the last text written to it, not the first one.
  game::UiTexts::SetLanguage(game::UiTexts::kChinese);
  Frames(1);
  EXPECT_EQ(mesh->text, "还差3辆车辆");
  game::UiTexts::Reset();
}

}  // namespace
}  // namespace missiontest
