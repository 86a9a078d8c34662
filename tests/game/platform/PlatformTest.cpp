/*
 * Checks how game code reaches the phone's host activity, and what happens when there is none.
 * Calls go through the static ADHelper to the SDKManager component, which passes them to the
 * installed host; DevHost stands in for a phone and records each call with its arguments. The host
 * and the current bridge are shared static state, so they are reset around each test. A test that
 * wants a phone installs its host before it creates the bridge, and one that installs none runs as
 * the desktop.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "game/platform/ADHelper.h"
#include "game/platform/DevHost.h"
#include "game/platform/SDKManager.h"

using game::ADHelper;
using game::DevHost;
using game::GameAnalyticsType;
using game::SDKManager;

namespace {

class Platform : public ::testing::Test {
 protected:
  // Drops the bridge, host and settings an earlier test left behind; without this a desktop test
  // could still find a phone's host.
  void SetUp() override {
    SDKManager::ResetShared();
    ADHelper::ResetShared();
    engine::Log::Reset();
  }
  void TearDown() override {
    engine::Log::Reset();
    SDKManager::ResetShared();
  }
  // The scene owns the component, so the pointer is good only while the engine lives. The engine
  // is local to each test and is gone before TearDown resets the shared state.
  SDKManager* MakeBridge(engine::Engine& e) {
    return e.scene().CreateObject("SDKManager")->AddComponent<SDKManager>();
  }
  std::vector<std::string> Methods(const DevHost& h) {
    std::vector<std::string> m;
    for (auto& c : h.calls()) m.push_back(c.method);
    return m;
  }
};

TEST_F(Platform, OffAndroidVideoRewardsAtOnceAndEveryQuestionFallsBack) {
  engine::Engine e;
  SDKManager* b = MakeBridge(e);
  int rewarded = 0, failed = 0;
  // No frame runs between this call and the checks, so the reward has to come from within the call
  // itself.
  ADHelper::ShowVideo([&] { ++rewarded; }, [&] { ++failed; });
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_FALSE(ADHelper::IsShowGameAttack()) << "combat is shown on the desktop";
  EXPECT_FALSE(b->GetSwitch());
  EXPECT_EQ(ADHelper::IsShowMode(), "1");
  EXPECT_EQ(ADHelper::IsShowModeGame(), "11");
  EXPECT_EQ(ADHelper::IsShowModeGameName(), "5");
  EXPECT_EQ(ADHelper::GetAPKChannel(), "");
  EXPECT_EQ(b->GetSDKConfig(), "");
  EXPECT_FALSE(b->ShowFeedback()) << "unguarded: the caller learns it failed";
  EXPECT_FALSE(b->CancelVirate());
}

TEST_F(Platform, AnalyticsKeysAndValues) {
  struct Case {
    GameAnalyticsType type;
    int level;
    const char* key;
    const char* value;
  };
  // A level event's value is the level padded to three digits plus one digit for the event: start
  // at level 5 gives "005" + "1", over at level 42 gives "042" + "3". The A events share one key,
  // send their own name and ignore the level.
  const Case cases[] = {
      {GameAnalyticsType::level_start_count, 5, "level_start_count", "0051"},
      {GameAnalyticsType::level_pass_count, 7, "level_pass_count", "0072"},
      {GameAnalyticsType::level_over_count, 42, "level_over_count", "0423"},
      {GameAnalyticsType::level_revive2_count, 123, "level_revive2_count", "1235"},
      {GameAnalyticsType::A01, 99, "node_count", "A01"},
      {GameAnalyticsType::A03, 12, "node_count", "A03"},
      {GameAnalyticsType::A12, 0, "node_count", "A12"},
  };
  for (const Case& c : cases) {
    std::string key, value;
    ADHelper::AnalyticsKeyValue(c.type, c.level, key, value);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(value, c.value) << c.key;
  }
  auto host = std::make_shared<DevHost>("");
  SDKManager::InstallHost(host);
  engine::Engine e;
  MakeBridge(e);
  ADHelper::GameAnalytics(GameAnalyticsType::level_start_count, 5);
  ASSERT_EQ(host->calls().size(), 1u);
  EXPECT_EQ(host->calls()[0].method, "onEventAnalytics");
  EXPECT_EQ(host->calls()[0].args, (std::vector<game::HostArg>{std::string("level_start_count"), std::string("0051")}));
}

TEST_F(Platform, VideoOnAPhoneWaitsForTheHostAndOneOutcomeCallsOnce) {
  auto host = std::make_shared<DevHost>("");
  SDKManager::InstallHost(host);
  engine::Engine e;
  SDKManager* b = MakeBridge(e);
  int rewarded = 0, failed = 0;
  ADHelper::ShowVideo([&] { ++rewarded; }, [&] { ++failed; });
  EXPECT_EQ(rewarded, 0);
  // The host is first asked about the ad button and only then told to play the video; the outcome
  // arrives frames later.
  EXPECT_EQ(Methods(*host), (std::vector<std::string>{"isShowAdButton", "showRewardVideoAd"}));
  EXPECT_EQ(host->calls()[1].args, (std::vector<game::HostArg>{1}));
  e.RunFrames(30);
  EXPECT_EQ(rewarded, 0) << "the dev host's video lasts 2 s";
  e.RunFrames(40);
  EXPECT_EQ(rewarded, 1);
  // Reported by hand after the video has paid. The first outcome used up both callbacks, so
  // neither a late success nor a late failure may call anything.
  b->OnShowVideoSuccessed("1");
  b->OnShowVideoFailed("1");
  EXPECT_EQ(rewarded, 1) << "a second report finds no pending video";
  EXPECT_EQ(failed, 0);
}

TEST_F(Platform, VibrationOnlyWhileEnabledAndTimedInterstitialsUseRealTime) {
  auto host = std::make_shared<DevHost>("");
  SDKManager::InstallHost(host);
  engine::Engine e;
  MakeBridge(e);
  ADHelper::VibrateEnabled = false;
  ADHelper::Vibrate(30);
  EXPECT_TRUE(host->calls().empty());
  ADHelper::VibrateEnabled = true;
  ADHelper::Vibrate(30);
  EXPECT_EQ(Methods(*host), (std::vector<std::string>{"vibrateShort"}));
  e.time().timeScale = 0.0f;  // paused: the interstitial still comes
  // The delay is in milliseconds. With the time scale at 0 a wait in game time would never end.
  // Fourteen frames must fall short of 500 ms and sixteen must pass it, so the counts fit a frame
  // of about 31 to 36 ms.
  ADHelper::ShowInter2(500.0f);
  e.RunFrames(14);
  EXPECT_EQ(host->calls().size(), 1u);
  e.RunFrames(2);
  ASSERT_EQ(host->calls().size(), 2u);
  EXPECT_EQ(host->calls()[1].method, "showInterstitialAd");
  EXPECT_EQ(host->calls()[1].args, (std::vector<game::HostArg>{2}));
}

TEST_F(Platform, AndroidOnlyCallsAreSkippedOnTheDesktop) {
  // A host that is installed but is not Android and has no activity: a call that was attempted
  // anyway would show up in the log as a missing activity.
  struct CountingHost : game::HostPlayerClass {
    bool IsAndroid() const override { return false; }
    std::shared_ptr<game::HostObject> CurrentActivity(std::string&) override { return nullptr; }
  };
  SDKManager::InstallHost(std::make_shared<CountingHost>());
  engine::Engine e;
  SDKManager* b = MakeBridge(e);
  engine::Log::StartCapture();
  b->ShowBanner();
  b->ShowPage();
  EXPECT_TRUE(engine::Log::CapturedContains("展示banner"));
  EXPECT_TRUE(engine::Log::CapturedContains("showInterstitialAd_1"));
  EXPECT_FALSE(engine::Log::CapturedContains("no host activity")) << "skipped, not attempted";
}

TEST_F(Platform, OneBridgePerRunKeptAcrossScenes) {
  engine::Engine e;
  // The second scene brings a bridge of its own, so loading it sets a new one against the one
  // already kept.
  e.RegisterScene("Other", {nullptr, [](engine::Scene& s) {
                              s.CreateObject("SDKManager")->AddComponent<SDKManager>();
                            }});
  SDKManager* first = MakeBridge(e);
  ASSERT_EQ(SDKManager::Instance, first);
  ASSERT_TRUE(e.LoadScene("Other"));
  e.Frame();
  EXPECT_EQ(SDKManager::Instance, first);
  // Instance alone would not reveal a duplicate still living in the scene, so the root objects
  // that carry the component are counted too.
  int bridges = 0;
  for (auto* r : e.scene().roots()) bridges += r->GetComponent<SDKManager>() != nullptr;
  EXPECT_EQ(bridges, 1);
}

TEST_F(Platform, BackKeyQuitsThroughTheHostOnlyOnAPhone) {
  for (bool phone : {true, false}) {
    SCOPED_TRACE(phone ? "phone" : "desktop");
    // Removes the host installed in the phone round; otherwise the desktop round would run with
    // it.
    SDKManager::ResetShared();
    auto host = std::make_shared<DevHost>("");
    if (phone) SDKManager::InstallHost(host);
    engine::Engine e;
    auto* input = e.AddModule<engine::InputModule>(e);
    MakeBridge(e);
    // Lets the bridge start up before the log is captured and the key is pressed.
    e.Frame();
    engine::Log::StartCapture();
    input->QueueKey(engine::KeyCode::Escape, true);
    e.Frame();
    const bool logged = engine::Log::CapturedContains("quit");
    engine::Log::StopCapture();
    // The desktop has no activity to ask: the key is only written down.
    EXPECT_EQ(Methods(*host), phone ? std::vector<std::string>{"quit"} : std::vector<std::string>{});
    EXPECT_EQ(logged, !phone);
    // Held, it does not quit again.
    e.Frame();
    // No release was queued, so the key is still down in this frame; only the press itself may
    // quit.
    EXPECT_EQ(Methods(*host).size(), phone ? 1u : 0u);
  }
}

TEST_F(Platform, DevHostLogsEveryCallAsAJsonLine) {
  // The process id keeps test processes running side by side from writing to the same file.
  std::string path = ::testing::TempDir() + "/host-" + std::to_string(::getpid()) + ".log";
  // Clears a leftover file of the same name, whose old lines could otherwise be read as the first
  // two.
  std::remove(path.c_str());
  {
    auto host = std::make_shared<DevHost>(path);
    ASSERT_TRUE(host->logOpen());
    SDKManager::InstallHost(host);
    engine::Engine e;
    MakeBridge(e);
    ADHelper::EventAnalytics("k", "v");
    ADHelper::IsShowGameAttack();
    // Gives up the shared reference to the host, so that the end of the block destroys it and
    // closes its log before the file is read.
    SDKManager::ResetShared();
  }
  std::ifstream in(path);
  std::string l1, l2;
  std::getline(in, l1);
  std::getline(in, l2);
  // The keys stand in alphabetical order, and a call without arguments still writes an empty list,
  // so the lines can be compared as plain text.
  EXPECT_EQ(l1, R"({"args":["k","v"],"method":"onEventAnalytics"})");
  EXPECT_EQ(l2, R"({"args":[],"method":"isShowGameAttack"})");
  std::remove(path.c_str());
}

}  // namespace
