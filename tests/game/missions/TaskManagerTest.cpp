// The mission givers: every kind's progress and completion, the chain, saving and restoring each
// kind across a restart, cancelling, and the faults mended in the givers and points.
#include <gtest/gtest.h>

#include "game/missions/MissionFixture.h"
#include "game/missions/QuestList.h"

namespace missiontest {
namespace {

// One step of progress of a mission of each kind, as the player makes it.
struct KindCase {
  // The name serves both as the trace text and as the suffix of the generated test name, so it has
  // to be unique in the table and made of ASCII letters, digits or underscores, as gtest requires.
  const char* name;
  Mission mission;
  std::function<void(MissionTest&, Giver&)> step;
};

// The parameter is an index into Kinds(), not the case itself, so the range at the instantiation
// has to match the table's length: a row beyond it would never run, and an index past the end is
// not checked.
class TaskKinds : public MissionTest, public ::testing::WithParamInterface<int> {};

// Builds a fresh table on each call, also when the tests are named. A mission's fields go by
// position: kind, goal, title, money, then role group, car model, time limit in seconds and index
// of the first point; those left out keep their defaults.
std::vector<KindCase> Kinds() {
  return {
      {"points", {TT::目标点移动, 3, "三个点", 300},
       [](MissionTest& t, Giver& g) {
         // Once the mission is over no point is shown, and there is nothing to touch.
         if (ActTask* a = g.giver->actTask.get(); a && a->Shown()) t.TouchShownPoint(g.giver);
       }},
      {"kills", {TT::杀敌数量, 3, "三个目标", 400, RT::紫色_匪徒},
       [](MissionTest& t, Giver&) { t.KillByPlayer(RT::紫色_匪徒); }},
      {"stars", {TT::犯罪星级, 2, "两颗星", 500},
       [](MissionTest& t, Giver&) {
         // One star is 0.2 of the wanted level, so two steps from zero give 0.4 and meet the goal
         // of 2. Doubling a float is exact, so the second step lands on 0.4f itself, not just
         // below it.
         t.mf_->userData.star += 0.2f;
         // Writing the field tells the giver nothing; its own check has to run in a frame before
         // the progress counts.
         t.Frames(2);
       }},
      {"cars", {TT::驾车到指定点, 2, "两辆出租车", 600, RT::主角, CI::Taxi},
       [](MissionTest& t, Giver& g) { t.DriveInto(g.delivery, CI::Taxi); }},
      {"items", {TT::限时击杀掉道具, 2, "两部手机", 700, RT::黑色_黑手党, CI::Taxi, 600.0f},
       [](MissionTest& t, Giver& g) {
         // Kills until one drops an item (about one in seven), then the second the reward waits.
         const int before = g.giver->nowLeavel;
         // Stops at the first gain, so a step is worth exactly one item. The flag stops it when no
         // collection runs, as in the extra step after the payment. The cap keeps a broken drop
         // from hanging the test; at 15% a kill, 200 misses in a row are practically impossible.
         for (int i = 0; i < 200 && g.giver->nowLeavel == before && g.giver->timePropsTask; ++i)
           t.KillByPlayer(RT::黑色_黑手党);
         t.Seconds(1.2f);
       }},
  };
}

// Takes each row through the same life: offered, accepted, advanced one unit at a time, paid, next
// mission offered. A row's step must therefore add exactly one unit, or the checks between the
// steps fail.
TEST_P(TaskKinds, EachKindCountsItsStepsPaysOnceAtTheGoalAndOffersTheNextMission) {
  // Copied by value, because the vector returned by Kinds() is gone at the end of this statement
  // and a reference into it would dangle.
  const KindCase c = Kinds()[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  Mission next{TT::杀敌数量, 1, "下一个任务", 50};
  // The second mission makes the move along the chain visible: with a single one the index would
  // stay 0 after the payment.
  Giver g = MakeGiver({c.mission, next});
  const int money0 = Money();
  EXPECT_TRUE(g.marker->activeSelf());
  g.giver->AcceptTask();
  EXPECT_TRUE(Saved(c.mission.title));
  EXPECT_FALSE(g.marker->activeSelf()) << "the marker hides while the mission runs";
  EXPECT_FALSE(g.giver->taskCollider->enabled());
  for (int s = 1; s <= c.mission.goal; ++s) {
    c.step(*this, g);
    // The last step is left out: by then the mission has been paid and its saved entry removed, so
    // these checks hold only before the goal.
    if (s < c.mission.goal) {
      EXPECT_EQ(g.giver->Progress(), s) << "after step " << s;
      EXPECT_TRUE(Saved(c.mission.title)) << "after step " << s;
      EXPECT_EQ(Money(), money0) << "paid early, at step " << s;
    }
  }
  EXPECT_EQ(Money(), money0 + c.mission.money);
  EXPECT_FALSE(Saved(c.mission.title));
  EXPECT_TRUE(mf_->Said(c.mission.title + "任务完成，现金增加+" + std::to_string(c.mission.money)));
  EXPECT_EQ(g.giver->nowTaskIndex, 1);
  EXPECT_TRUE(g.marker->activeSelf());
  EXPECT_TRUE(g.giver->taskCollider->enabled());
  for (ActTask* a : g.points) EXPECT_FALSE(a->Shown()) << "a point stays shown after the mission";
  // Nothing pays twice: more of the same afterwards.
  c.step(*this, g);
  // Gives the checks that run by frame forty more chances to pay a second time.
  Frames(40);
  EXPECT_EQ(Money(), money0 + c.mission.money);
}

INSTANTIATE_TEST_SUITE_P(Missions, TaskKinds, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(Kinds()[i.param].name); });

TEST_F(MissionTest, PointsAreShownOneAfterTheOtherWithTheirNumbers) {
  // The giver gets four points and the mission starts at index 1, so its three steps use points 1
  // to 3 and point 0 must stay out of it.
  Giver g = MakeGiver({{TT::目标点移动, 3, "三个点", 300, RT::灰色_平民, CI::Taxi, 0.0f, 1}}, {0.0f, 0.0f, 0.0f}, 4);
  g.giver->AcceptTask();
  // The mission starts at its first point (index 1 of the giver's points).
  ASSERT_EQ(g.giver->actTaskList.size(), 3u);
  EXPECT_EQ(g.giver->actTask.get(), g.points[1]);
  EXPECT_EQ(g.points[1]->Label(), "触碰移动点1");
  EXPECT_EQ(g.points[3]->Label(), "触碰移动点3");
  EXPECT_FALSE(g.points[0]->Shown());
  EXPECT_FALSE(g.points[2]->Shown());
  TouchShownPoint(g.giver);
  EXPECT_TRUE(mf_->Said("请向下一个点移动"));
  EXPECT_FALSE(g.points[1]->Shown());
  EXPECT_TRUE(g.points[2]->Shown());
  // The saved 1 counts within the mission's own list, from zero: g.points[2] is now shown, which
  // is entry 1 of the three in actTaskList.
  EXPECT_EQ(mf_->userData.GetTaskLeavel("三个点"), 1) << "the saved step is the index of the point shown";
}

// The goal of 3 is never reached here, so the saved step stays readable to the end: two of the
// five deaths count.
TEST_F(MissionTest, KillsCountOnlyTheGroupAndOnlyThePlayersKills) {
  Giver g = MakeGiver({{TT::杀敌数量, 3, "清理街道", 400, RT::紫色_匪徒}});
  g.giver->AcceptTask();
  KillByPlayer(RT::紫色_匪徒);
  EXPECT_TRUE(mf_->Said("还差2个目标"));
  KillByPlayer(RT::灰色_平民);  // another group
  // This killer is neither the player nor of the wanted group, while the victim is of the right
  // group, so only the killer can be the reason the death is not counted.
  rolelife::Role other = MakeRole(RT::黄色_歹徒, false, {-10.0f, 0.0f, -30.0f}, "gangster");
  KillBy(&other, RT::紫色_匪徒);  // someone else's kill
  KillBy(nullptr, RT::紫色_匪徒);  // a death from no one
  EXPECT_EQ(g.giver->Progress(), 1);
  KillByPlayer(RT::紫色_匪徒);
  EXPECT_TRUE(mf_->Said("还差1个目标"));
  EXPECT_EQ(mf_->userData.GetTaskLeavel("清理街道"), 2);
}

TEST_F(MissionTest, TheWantedLevelMissionClearsTheWantedLevelWhenItPays) {
  Giver g = MakeGiver({{TT::犯罪星级, 2, "通缉", 500}});
  g.giver->AcceptTask();
  // 0.39 and 0.4 enclose the threshold of a two-star mission, 2 × 0.2: just below it the mission
  // goes on, at it the mission pays.
  mf_->userData.star = 0.39f;
  Frames(2);
  EXPECT_TRUE(Saved("通缉"));
  mf_->userData.star = 0.4f;
  Frames(2);
  EXPECT_FALSE(Saved("通缉"));
  // If the level stayed at 0.4, the next mission of this kind would already be at its goal when
  // accepted.
  EXPECT_FLOAT_EQ(mf_->userData.star, 0.0f);
}

TEST_F(MissionTest, TheLastMissionOfAChainIsOfferedAgain) {
  Giver g = MakeGiver({{TT::犯罪星级, 1, "一颗星", 100}});
  // The second round shows that the mission can really be accepted and paid again, not only that
  // its marker is back. The level is set anew in each round because the payment clears it.
  for (int round = 0; round < 2; ++round) {
    g.giver->AcceptTask();
    mf_->userData.star = 0.2f;
    Frames(2);
    EXPECT_EQ(g.giver->nowTaskIndex, 0);
    EXPECT_TRUE(g.marker->activeSelf());
  }
  // The player starts with 1000 and earns 100 in each of the two rounds.
  EXPECT_EQ(Money(), 1000 + 200);
}

TEST_F(MissionTest, ATimedCollectionFailsWhenTheTimeRunsOutAndCanBeTakenAgain) {
  Giver g = MakeGiver({{TT::限时击杀掉道具, 5, "限时", 700, RT::黑色_黑手党, CI::Taxi, 2.0f}});
  g.giver->AcceptTask();
  EXPECT_NEAR(g.giver->TimeLeft(), 2.0f, 0.05f);
  // Nobody is killed, so the clock alone decides: 2.5 seconds pass the limit of 2.
  Seconds(2.5f);
  EXPECT_TRUE(mf_->Said("限时----任务超时，失败"));
  EXPECT_FALSE(Saved("限时"));
  EXPECT_FALSE(g.giver->timePropsTask);
  EXPECT_TRUE(g.marker->activeSelf());
  EXPECT_EQ(Money(), 1000);
}

TEST_F(MissionTest, ItemsDropWithTheDrawBelowFifteenPercent) {
  // The goal of 50 lies above the 30 kills below and the limit is far off, so the mission can
  // neither finish nor fail inside the loop, even if every kill dropped an item.
  Giver g = MakeGiver({{TT::限时击杀掉道具, 50, "证据", 700, RT::黑色_黑手党, CI::Taxi, 9999.0f}});
  g.giver->AcceptTask();
  // Replaying the shared generator: each player kill draws once for the pickups and once for the item.
  engine::Random copy;
  copy.SetState(engine::Random::Global().GetState());
  int expected = 0;
  for (int i = 0; i < 30; ++i) {
    rolelife::Role victim = MakeRole(RT::黑色_黑手党, false, {10.0f, 0.0f, -30.0f}, "victim");
    // Taken only after the victim exists, so any draws made while creating it are already behind
    // the copy. Copying afresh for each kill also keeps one mismatch from shifting the later
    // draws.
    copy.SetState(engine::Random::Global().GetState());
    // Thrown away, but needed: it moves the copy past the pickup draw, so that the next value is
    // the one that decides the item.
    const float pickups = copy.Range(0.0f, 0.99f);
    (void)pickups;
    expected += copy.Range(0.0f, 0.99f) < 0.15f ? 1 : 0;
    // One point more than the victim's health, dealt in the player's name, so a single hit kills
    // and the kill is the player's.
    victim.info->VerdictDead(ThePlayer().info, victim.info->hp + 1.0f);
    // Stops at the first difference, since a wrong total would make each later comparison fail as
    // well.
    ASSERT_EQ(g.giver->nowLeavel, expected) << "kill " << i;
  }
  // Without a single drop the loop would only have compared zeros and proved nothing.
  EXPECT_GT(expected, 0);
  EXPECT_TRUE(mf_->Said("你获得了1个手机"));
}

TEST_F(MissionTest, DeliveryTakesOnlyThePlayersCarOfTheModelAndOneAtATime) {
  Giver g = MakeGiver({{TT::驾车到指定点, 3, "三辆出租车", 600, RT::主角, CI::Taxi}});
  g.giver->AcceptTask();
  EXPECT_TRUE(g.delivery->Shown());
  EXPECT_EQ(g.delivery->Label(), "三辆出租车");
  DeliveryCar* wrong = DriveInto(g.delivery, CI::Van);
  EXPECT_EQ(wrong->taken, 0);
  DeliveryCar* traffic = DriveInto(g.delivery, CI::Taxi, false);
  EXPECT_EQ(traffic->taken, 0) << "a taxi passing by with its own driver is no delivery";
  // The two refused cars are switched off so that they no longer stand in the zone when the
  // accepted car arrives.
  wrong->gameObject()->SetActive(false);
  traffic->gameObject()->SetActive(false);
  // With the last argument true the car holds back its completion in pending, so the delivery
  // stays under way until the test calls it.
  DeliveryCar* first = DriveInto(g.delivery, CI::Taxi, true, true);
  EXPECT_EQ(first->taken, 1);
  // The car counts as soon as it is taken, before its completion runs: 3 - 1 = 2 are left.
  EXPECT_TRUE(mf_->Said("还差2辆车辆"));
  DeliveryCar* second = DriveInto(g.delivery, CI::Taxi);
  EXPECT_EQ(second->taken, 0) << "a second car while the first is taken away";
  first->gameObject()->SetActive(false);
  // Completes the first delivery, which frees the point for the next car.
  first->pending();
  second->gameObject()->SetActive(false);
  // The refused second car never counted, so two more are needed: 1 + 2 = 3, and 1000 + 600 =
  // 1600.
  DriveInto(g.delivery, CI::Taxi);
  DriveInto(g.delivery, CI::Taxi);
  EXPECT_EQ(Money(), 1600);
  EXPECT_FALSE(g.delivery->Shown());
}

// Mended: the delivery point counted every car since the scene loaded, so a second delivery
// mission (or the same one again) finished early.
TEST_F(MissionTest, EachDeliveryMissionCountsItsOwnCars) {
  Giver g = MakeGiver({{TT::驾车到指定点, 2, "两辆", 100, RT::主角, CI::Taxi},
                       {TT::驾车到指定点, 2, "再两辆", 200, RT::主角, CI::Taxi}});
  g.giver->AcceptTask();
  DriveInto(g.delivery, CI::Taxi);
  DriveInto(g.delivery, CI::Taxi);
  ASSERT_EQ(Money(), 1100);
  g.giver->AcceptTask();
  // A count carried over would stand at 2 here, and the single car below would already meet the
  // goal of 2.
  EXPECT_EQ(g.delivery->nowLeavel, 0);
  DriveInto(g.delivery, CI::Taxi);
  EXPECT_EQ(Money(), 1100) << "one car finished a two-car mission";
  EXPECT_TRUE(Saved("再两辆"));
}

// Mended: a cancel left the giver's checks running, so a cancelled mission could still pay or
// time out, and its points stayed shown.
class CancelCase : public MissionTest, public ::testing::WithParamInterface<int> {};

TEST_P(CancelCase, ACancelledMissionNeitherPaysNorTimesOutAndIsOfferedAgain) {
  // Four of the five missions need only one step, so a check left running after the cancel would
  // soon pay or time out; the parameter picks the row.
  const std::vector<Mission> cases = {{TT::犯罪星级, 1, "取消星级", 500},
                                      {TT::限时击杀掉道具, 1, "取消限时", 500, RT::黑色_黑手党, CI::Taxi, 1.0f},
                                      {TT::目标点移动, 2, "取消点", 500},
                                      {TT::驾车到指定点, 1, "取消送车", 500, RT::主角, CI::Taxi},
                                      {TT::杀敌数量, 1, "取消杀敌", 500, RT::紫色_匪徒}};
  const Mission m = cases[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(m.title);
  Giver g = MakeGiver({m});
  g.giver->AcceptTask();
  ASSERT_TRUE(mf_->CloseTask(m.title));
  EXPECT_TRUE(mf_->Said("取消了任务" + m.title));
  EXPECT_FALSE(Saved(m.title));
  EXPECT_TRUE(g.marker->activeSelf());
  for (ActTask* a : g.points) EXPECT_FALSE(a->Shown());
  // Brings about what would end a running mission: five stars for the wanted-level one, 1.5
  // seconds against the one-second limit, and then a kill of the mission's group.
  mf_->userData.star = 1.0f;
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(mf_->userData.star, 1.0f) << "the cancelled mission still cleared the wanted level";
  KillByPlayer(m.group);
  EXPECT_EQ(Money(), 1000);
  EXPECT_FALSE(mf_->Said(m.title + "----任务超时，失败"));
  EXPECT_FALSE(mf_->CloseTask(m.title)) << "nothing runs under that title any more";
  // Offered again, and it runs as new.
  mf_->userData.star = 0.0f;
  g.giver->AcceptTask();
  EXPECT_TRUE(Saved(m.title));
}

INSTANTIATE_TEST_SUITE_P(Missions, CancelCase, ::testing::Range(0, 5));

// Mended: in the second between the last item and the reward, another kill scheduled a second
// reward and moved the chain on twice.
TEST_F(MissionTest, TheItemRewardComesOnceEvenWithKillsWhileItWaits) {
  // The third mission is there to expose a double advance: it would put the index at 2, which a
  // chain of two could not show.
  Giver g = MakeGiver({{TT::限时击杀掉道具, 1, "一部手机", 700, RT::黑色_黑手党, CI::Taxi, 600.0f},
                       {TT::杀敌数量, 5, "第二", 10, RT::黑色_黑手党},
                       {TT::杀敌数量, 5, "第三", 10, RT::黑色_黑手党}});
  g.giver->AcceptTask();
  for (int i = 0; i < 200 && g.giver->timePropsTask; ++i) KillByPlayer(RT::黑色_黑手党);
  // Shows that the item dropped and the collection has ended, so the kills that follow fall into
  // the wait for the reward.
  ASSERT_FALSE(g.giver->timePropsTask);
  // At about one drop in seven, twenty kills would almost surely (about 96%) include another one
  // if items were still drawn.
  for (int i = 0; i < 20; ++i) KillByPlayer(RT::黑色_黑手党);
  Seconds(1.5f);
  EXPECT_EQ(Money(), 1700);
  EXPECT_EQ(g.giver->nowTaskIndex, 1);
}

TEST_F(MissionTest, TheZoneOpensTheDialogueOnlyForThePlayerAndNotWhileSomethingElseStandsInIt) {
  Giver g = MakeGiver({{TT::杀敌数量, 1, "谈话", 10}});
  rolelife::Role npc = MakeRole(RT::灰色_平民, false, {0.5f, 0.0f, 0.5f}, "bystander");
  Frames(3);
  EXPECT_TRUE(g.giver->taskEnter);
  // taskEnter is set by anyone in the zone, while player is filled only when the player enters a
  // free one, so arriving second leaves it empty.
  MovePlayer({-0.5f, 0.0f, -0.5f});
  EXPECT_FALSE(g.giver->player) << "the bystander keeps the zone taken";
  MovePlayer({0.0f, 0.0f, -30.0f});
  npc.root->transform()->SetPosition({0.0f, 0.0f, 30.0f});
  // The physics body has a position of its own; moving the transform alone could leave the
  // bystander inside the zone.
  if (auto* b = npc.obj->GetComponent<engine::Rigidbody>()) b->SetPosition({0.0f, 0.0f, 30.0f});
  Frames(3);
  EXPECT_FALSE(g.giver->taskEnter);
  MovePlayer({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(g.giver->player.get(), ThePlayer().info);
}

// ---- saved and restored across a restart ----

struct RestoreCase {
  const char* name;
  Mission mission;
  // Progress before the restart, then checks after it and the steps to finish.
  std::function<void(MissionTest&, Giver&)> before;
  // Has to finish the mission as well, because the test expects the payment directly after this
  // call.
  std::function<void(MissionTest&, Giver&)> afterRestart;
};

class RestoreKinds : public MissionTest, public ::testing::WithParamInterface<int> {};

// In each row the progress made before the restart stays below the goal, so a running mission is
// saved: one unit in four rows, none for the stars.
std::vector<RestoreCase> Restores() {
  return {
      {"points", {TT::目标点移动, 3, "恢复的点", 300},
       [](MissionTest& t, Giver& g) { t.TouchShownPoint(g.giver); },
       [](MissionTest& t, Giver& g) {
         // Mended: the restored point led back to itself; it must lead on to the third.
         EXPECT_EQ(g.giver->actTask.get(), g.points[1]);
         EXPECT_TRUE(g.points[1]->Shown());
         t.TouchShownPoint(g.giver);
         EXPECT_EQ(g.giver->actTask.get(), g.points[2]) << "the restored point showed itself again";
         EXPECT_TRUE(g.points[2]->Shown());
         t.TouchShownPoint(g.giver);
       }},
      {"kills", {TT::杀敌数量, 3, "恢复的杀敌", 400, RT::紫色_匪徒},
       [](MissionTest& t, Giver&) { t.KillByPlayer(RT::紫色_匪徒); },
       [](MissionTest& t, Giver& g) {
         EXPECT_EQ(g.giver->Progress(), 1);
         t.KillByPlayer(RT::紫色_匪徒);
         EXPECT_TRUE(t.mf_->Said("还差1个目标"));
         t.KillByPlayer(RT::紫色_匪徒);
       }},
      {"stars", {TT::犯罪星级, 2, "恢复的星级", 500},
       [](MissionTest&, Giver&) {},
       [](MissionTest& t, Giver& g) {
         // This is the giver's own flag that its wanted-level check is running, not the level kept
         // in userData.
         EXPECT_TRUE(g.giver->star);
         // Set outright rather than added to, so the result does not depend on the level the
         // restart brought along.
         t.mf_->userData.star = 0.4f;
         t.Frames(2);
       }},
      {"cars", {TT::驾车到指定点, 3, "恢复的送车", 600, RT::主角, CI::Taxi},
       [](MissionTest& t, Giver& g) { t.DriveInto(g.delivery, CI::Taxi); },
       [](MissionTest& t, Giver& g) {
         // Mended: the point's count started from zero after a restart.
         EXPECT_TRUE(g.delivery->Shown());
         // The point and the giver each keep a count, and both have to take up the saved 1.
         EXPECT_EQ(g.delivery->nowLeavel, 1);
         EXPECT_EQ(g.giver->Progress(), 1);
         t.DriveInto(g.delivery, CI::Taxi);
         // 1 restored + 1 new = 2 of 3, so the mission must still be running; the next car ends
         // it.
         EXPECT_TRUE(t.Saved("恢复的送车"));
         t.DriveInto(g.delivery, CI::Taxi);
       }},
      {"items", {TT::限时击杀掉道具, 2, "恢复的道具", 700, RT::黑色_黑手党, CI::Taxi, 600.0f},
       [](MissionTest& t, Giver& g) {
         for (int i = 0; i < 200 && g.giver->nowLeavel == 0; ++i) t.KillByPlayer(RT::黑色_黑手党);
         // Uses up some of the limit, so that a clock carried over would show 595 seconds or less
         // and fail the check for 600.
         t.Seconds(5.0f);
       },
       [](MissionTest& t, Giver& g) {
         EXPECT_EQ(g.giver->Progress(), 1);
         EXPECT_NEAR(g.giver->TimeLeft(), 600.0f, 0.5f) << "the clock starts again after a restart";
         for (int i = 0; i < 200 && g.giver->timePropsTask; ++i) t.KillByPlayer(RT::黑色_黑手党);
         t.Seconds(1.2f);
       }},
  };
}

TEST_P(RestoreKinds, ARunningMissionContinuesAfterARestartAndPaysOnce) {
  const RestoreCase c = Restores()[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  const std::vector<Mission> chain = {c.mission, {TT::杀敌数量, 9, "之后", 10}};
  Giver g = MakeGiver(chain);
  g.giver->AcceptTask();
  c.before(*this, g);
  // Read after the first steps and before the restart, so the later checks also prove that the
  // money survives it.
  const int money0 = Money();
  Restart();
  // The same chain has to be built again, since a saved mission is found by its title. From here
  // on only this giver is used.
  Giver again = MakeGiver(chain);
  EXPECT_TRUE(Saved(c.mission.title));
  EXPECT_EQ(again.giver->nowTaskIndex, 0);
  EXPECT_FALSE(again.marker->activeSelf()) << "a restored mission is running, not offered";
  c.afterRestart(*this, again);
  EXPECT_EQ(Money(), money0 + c.mission.money);
  EXPECT_FALSE(Saved(c.mission.title));
  EXPECT_EQ(again.giver->nowTaskIndex, 1);
  Frames(40);
  EXPECT_EQ(Money(), money0 + c.mission.money);
}

INSTANTIATE_TEST_SUITE_P(Missions, RestoreKinds, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(Restores()[i.param].name); });

TEST_F(MissionTest, ADamagedSavedStepStartsTheMissionOverAndAnUnknownTitleIsLeftAlone) {
  // Both entries are saved before the giver is made, because making it is what restores a mission.
  // "x1" is no number, so the step falls back to 0.
  mf_->userData.SaveTask("坏的", "x1", "0");
  mf_->userData.SaveTask("别人的", "2", "4");
  Giver g = MakeGiver({{TT::杀敌数量, 3, "坏的", 100, RT::紫色_匪徒}});
  EXPECT_EQ(g.giver->nowLeavel, 0);
  // The damaged mission counts as running although nobody accepted it, and the kill below writes a
  // proper step over the bad one.
  EXPECT_FALSE(g.marker->activeSelf());
  EXPECT_TRUE(Saved("别人的"));
  KillByPlayer(RT::紫色_匪徒);
  EXPECT_EQ(mf_->userData.GetTaskLeavel("坏的"), 1);
}

TEST_F(MissionTest, TheFacadeCollectsEveryGiversPointsOnce) {
  Giver a = MakeGiver({{TT::杀敌数量, 1, "甲", 10}}, {0.0f, 0.0f, 0.0f}, 2, "a");
  Giver b = MakeGiver({{TT::杀敌数量, 1, "乙", 10}}, {0.0f, 0.0f, 100.0f}, 1, "b");
  // Each giver adds its points and then its delivery point, in the order the givers were made: (2
  // + 1) + (1 + 1) = 5.
  ASSERT_EQ(mf_->allActTask.size(), 5u);
  EXPECT_EQ(mf_->allActTask[0].get(), a.points[0]);
  EXPECT_EQ(mf_->allActTask[4].get(), b.delivery);
  // Collecting a second time has to rebuild the list or skip what it holds; appending would give
  // 10.
  mf_->SetUpTaskManagers();
  EXPECT_EQ(mf_->allActTask.size(), 5u);
}

}  // namespace
}  // namespace missiontest
