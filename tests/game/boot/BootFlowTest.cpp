#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenModule.h"
#include "engine/ui/UiFactory.h"
#include "game/boot/Exit.h"
#include "game/boot/Init.h"
#include "game/boot/Login.h"
#include "game/boot/timingInsertScreen.h"
#include "game/platform/ADHelper.h"
#include "game/platform/DevHost.h"
#include "game/platform/SDKManager.h"

namespace {

using engine::Scene;
using engine::SceneDef;
using engine::SceneJob;
using engine::SceneObject;
using engine::UiFactory;

// The length of one frame as the tests count it, so 30 frames make a second. Time tolerances below
// are written as multiples of it, because an event can only be seen on a frame boundary.
constexpr float kDt = 1.0f / 30.0f;

// What the bar shows at the end of every frame, read after the frame step and before the engine
// switches scenes, so the very last value before the switch is seen too.
struct BarProbe : engine::Component {
  struct Sample {
    std::string text;
    float slider = 0.0f;
    float nowProcess = 0.0f;
    int toProcess = 0;
    bool loadStarted = false;
  };
  engine::Ref<game::Login> login;
  // Points at the fixture's vector, which the probe does not own. While it is null, or once the
  // login is gone, the probe records nothing.
  std::vector<Sample>* out = nullptr;
  void LateUpdate() override {
    game::Login* l = login.get();
    if (!l || !out) return;
    Sample s;
    if (engine::Text* t = l->perent.get()) s.text = t->text;
    if (engine::Slider* sl = l->processBar2.get()) s.slider = sl->value();
    s.nowProcess = l->nowProcess;
    s.toProcess = l->toProcess;
    // Tells samples taken during the half-second wait from those taken once a load exists, since
    // the progress rules only apply to the latter.
    s.loadStarted = l->async != nullptr;
    out->push_back(s);
  }
};

// Drops the last character and parses the rest, so "37%" gives 37. The expectations only report a
// bad format and do not stop the parse.
int PercentOf(const std::string& text) {
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '%') << text;
  return std::stoi(text.substr(0, text.size() - 1));
}

class BootFlow : public ::testing::Test {
 protected:
  void SetUp() override { FreshEngine(); }
  // Also called in the middle of a test to start over. The old engine is destroyed before the
  // shared state is reset, so nothing its teardown leaves in the statics reaches the new one.
  // Pointers into the old scene dangle afterwards until BuildTitle sets them again.
  void FreshEngine() {
    e_.reset();
    ResetShared();
    e_ = std::make_unique<engine::Engine>();
    e_->AddModule<engine::TweenModule>(*e_);
  }
  void TearDown() override {
    e_.reset();
    ResetShared();
  }
  static void ResetShared() {
    engine::Log::Reset();
    game::SDKManager::ResetShared();
    game::ADHelper::ResetShared();
  }
  engine::Engine& E() { return *e_; }

  // The play scene: counts the loads of it that got going and the times it was built.
  void RegisterGame(int jobs = 0) {
    // Runs when a load gets going, not when it is requested, which is what lets the tests tell a
    // load in progress from a finished one. Both lambdas capture the fixture, which therefore has
    // to outlive the engine; TearDown destroys the engine first.
    auto prepare = [this, jobs] {
      ++prepared;
      // The jobs do nothing; only their number matters. Zero jobs make a load that takes no time,
      // and 300 make one that spans hundreds of frames.
      return std::vector<SceneJob>(static_cast<size_t>(jobs), SceneJob{"step", [] {}});
    };
    E().RegisterScene("Game", SceneDef{prepare, [this](Scene&) { ++built; }});
  }

  // A title screen the way content lays it out: a hidden panel holding a slider and a text, and
  // the probe that records the bar. Start has run when this returns.
  game::Login* BuildTitle() {
    Scene& s = E().scene();
    {
      // The inner braces end the build scope before the first frame is run, so the wiring below is
      // complete when Start reads it.
      Scene::BuildScope scope(s);
      SceneObject* canvas = UiFactory::CreateCanvas(s, "Canvas")->gameObject();
      panel = UiFactory::CreateStretched(canvas, "LoadingPanel")->gameObject();
      slider = UiFactory::CreateSlider(panel, "LoadSlider", {});
      text = UiFactory::CreateText(panel, "LoadText", {}, "0%");
      login = s.CreateObject("Login")->AddComponent<game::Login>();
      login->sliderObj = panel;
      login->load = slider;
      login->loadText = text;
      auto* probe = s.CreateObject("Probe")->AddComponent<BarProbe>();
      probe->login = login;
      probe->out = &samples;
    }
    E().RunFrames(1);
    // Drops the sample of the Start frame, so the first one left belongs to the first frame after
    // the test acts.
    samples.clear();
    return login.get();
  }

  // Runs until the login's load has been requested; the frame count at that point.
  uint64_t RunUntilLoadStarts() {
    // The wait is about 15 frames, so 100 leaves ample room while still ending the loop if no load
    // is ever requested. The login is tested on each turn because a scene switch empties the Ref.
    for (int i = 0; i < 100 && login && !login->async; ++i) E().RunFrames(1);
    EXPECT_TRUE(login && login->async) << "the load should have been requested, and the title still be up";
    return E().time().frameCount;
  }

  // Runs until the scene is `name` (at most `limit` frames); the frames that took.
  int RunUntilScene(const std::string& name, int limit) {
    int n = 0;
    // The name is checked before a frame is run, so a scene that is already current gives 0.
    // Reaching the limit is not reported here, which is why callers assert the scene name
    // afterwards.
    while (E().sceneName() != name && n < limit) {
      E().RunFrames(1);
      ++n;
    }
    return n;
  }

  std::unique_ptr<engine::Engine> e_;
  engine::Ref<game::Login> login;  // empty once the scene has switched
  SceneObject* panel = nullptr;
  engine::Slider* slider = nullptr;
  engine::Text* text = nullptr;
  std::vector<BarProbe::Sample> samples;
  int prepared = 0, built = 0;
};

// ---- the start button and its bar ----

TEST_F(BootFlow, TheTitleStartsWithTheLoadingPanelHiddenAndItsOwnSliderAndText) {
  RegisterGame();
  BuildTitle();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(login->login);
  EXPECT_FALSE(login->loadScene);
  EXPECT_EQ(login->processBar.get(), nullptr);
  EXPECT_EQ(login->processBar2.get(), slider);
  EXPECT_EQ(login->perent.get(), text);
  E().RunFrames(60);
  EXPECT_EQ(prepared, 0) << "nothing loads before the button is pressed";
}

TEST_F(BootFlow, AnInstantLoadStillCountsEveryPercentFromOneToAHundredBeforeTheSwitch) {
  RegisterGame();
  BuildTitle();
  login->GameStart();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(login->login);
  EXPECT_EQ(text->text, "1%");
  EXPECT_FLOAT_EQ(slider->value(), 0.01f);

  // One frame for Start plus 15 frames of waiting puts the request near frame 16; the tolerance
  // allows two frames either way.
  uint64_t started = RunUntilLoadStarts();
  // The load waits half a second behind the shown panel before it is requested.
  EXPECT_NEAR(static_cast<float>(started) * kDt, 1.0f * kDt + 0.5f, 2.0f * kDt);
  int frames = RunUntilScene("Game", 400);
  ASSERT_EQ(E().sceneName(), "Game");
  // The bar starts at 1 and gains a hundredth of the remaining 99 per frame: 1 + 0.99 * 100 = 100,
  // so it needs 100 frames. The upper bound leaves two for the switch itself.
  EXPECT_GE(frames, 100) << "the display needs a frame per percent even when loading takes no time";
  EXPECT_LE(frames, 102);
  EXPECT_EQ(built, 1);

  ASSERT_FALSE(samples.empty());
  EXPECT_EQ(samples.front().text, "1%");
  EXPECT_EQ(samples.back().text, "100%");
  EXPECT_FLOAT_EQ(samples.back().slider, 1.0f);
  int last = PercentOf(samples.front().text);
  for (const auto& s : samples) {
    int p = PercentOf(s.text);
    EXPECT_GE(p, last) << "the bar never goes back";
    EXPECT_LE(p, last + 1) << "one percent per frame at most, at " << s.text;
    // The slider and the text tell the same story.
    EXPECT_NEAR(s.slider * 100.0f, static_cast<float>(p), 0.51f);
    last = p;
  }
}

TEST_F(BootFlow, TheBarNeverRunsAheadOfASlowLoad) {
  const int kJobs = 300;  // one finished job per frame with a fixed frame time
  RegisterGame(kJobs);
  BuildTitle();
  login->GameStart();
  RunUntilLoadStarts();
  int frames = RunUntilScene("Game", 1000);
  ASSERT_EQ(E().sceneName(), "Game");
  EXPECT_GE(frames, kJobs);
  bool sawHeldBack = false;
  for (const auto& s : samples) {
    // Before the request the bar already shows its starting percent without any load to compare it
    // with, so those samples are skipped.
    if (!s.loadStarted) continue;
    EXPECT_LE(s.nowProcess, static_cast<float>(s.toProcess));
    // Exact equality is intended: a display that was capped holds the very same whole number as
    // the target. Values of 0 and from 90 up are left out, so the proof comes from the middle of
    // the load.
    sawHeldBack |= s.toProcess > 0 && s.toProcess < 90 && s.nowProcess == static_cast<float>(s.toProcess);
  }
  EXPECT_TRUE(sawHeldBack) << "the display should have caught up with the load and waited for it";
  EXPECT_EQ(samples.back().text, "100%");
}

TEST_F(BootFlow, PressingStartAgainStartsNoSecondLoad) {
  RegisterGame();
  BuildTitle();
  login->GameStart();
  E().RunFrames(5);
  login->GameStart();  // while the first load is still waiting to be requested
  uint64_t started = RunUntilLoadStarts();
  ASSERT_TRUE(login);
  // Keeping a shared pointer to the first load keeps it alive, so a replacement could not pass the
  // later comparison by reusing its address.
  std::shared_ptr<engine::SceneLoad> first = login->async;
  // By now the bar stands near 1 + 0.99 * 30 = 30.7, and 20 more frames bring it to about 50.5.
  // The title is therefore still up for the checks after the third press.
  E().RunFrames(30);
  ASSERT_TRUE(login);
  login->GameStart();  // while the bar is counting
  E().RunFrames(20);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->async, first);
  EXPECT_NEAR(static_cast<float>(started) * kDt, 1.0f * kDt + 0.5f, 2.0f * kDt)
      << "a second press must not restart the wait";

  int last = 0;
  for (const auto& s : samples) {
    int p = PercentOf(s.text);
    EXPECT_GE(p, last) << "a second press reset the bar";
    last = p;
  }
  RunUntilScene("Game", 400);
  ASSERT_EQ(E().sceneName(), "Game");
  // Thirty frames are twice the wait before a request, so a stray second load would have had time
  // to show up in the counters.
  E().RunFrames(30);
  EXPECT_EQ(prepared, 1) << "a second load of the play scene got going";
  EXPECT_EQ(built, 1);
}

TEST_F(BootFlow, WithoutAutoLoadTheBarHoldsAtAHundredAndTheSceneWaits) {
  RegisterGame();
  BuildTitle();
  login->SetAutoLoad(false);
  login->GameStart();
  RunUntilLoadStarts();
  // Far more than the 100 frames the count needs, so the bar is seen holding at its end and not
  // merely passing it.
  E().RunFrames(250);
  ASSERT_TRUE(login) << "the scene switched although auto-load is off";
  EXPECT_NE(E().sceneName(), "Game");
  EXPECT_EQ(built, 0);
  EXPECT_FLOAT_EQ(login->GetNowProcess(), 100.0f);
  EXPECT_EQ(text->text, "100%");
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  EXPECT_TRUE(login->loadScene);
  EXPECT_FALSE(login->async->isDone());
  EXPECT_FALSE(login->async->allowSceneActivation);

  // Turning it back on lets the held scene in at the next frame.
  login->SetAutoLoad(true);
  E().RunFrames(1);
  EXPECT_EQ(E().sceneName(), "Game");
  EXPECT_EQ(built, 1);
}

TEST_F(BootFlow, ThePercentageRoundsHalvesToTheEvenNeighbour) {
  struct Case {
    float ready;
    int frames;  // frames of counting after the load started
    const char* text;
  };
  const Case cases[] = {
      {50.0f, 1, "50%"},  // 50.5
      {50.0f, 2, "51%"},  // 51.0
      {50.0f, 3, "52%"},  // 51.5
      {1.0f, 50, "50%"},  // 50.5
      {1.0f, 51, "51%"},  // 51.49
      {1.0f, 99, "99%"},  // 99.01
      {0.0f, 7, "7%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ready) + "% ready, " + std::to_string(c.frames) + " frames");
    // A fresh engine each time: a held load would keep the next one queued behind it.
    FreshEngine();
    RegisterGame();
    BuildTitle();
    login->OnLoadScene("Game", c.ready);
    EXPECT_EQ(text->text, std::to_string(static_cast<int>(c.ready)) + "%");
    RunUntilLoadStarts();
    E().RunFrames(c.frames);
    ASSERT_TRUE(login);
    EXPECT_EQ(text->text, c.text);
    // The step is a hundredth of what was left at the start: from 50 it is 0.5 per frame, from 1
    // it is 0.99. The slider gets this value unrounded, so after one frame from 50 it stands at
    // 0.505 while the text says 50%.
    float shown = c.ready + (100.0f - c.ready) / 100.0f * static_cast<float>(c.frames);
    EXPECT_NEAR(slider->value(), shown / 100.0f, 1e-5f);
  }
}

TEST_F(BootFlow, SetSliderMovesTheDisplayToTheGivenBarAndFillImage) {
  RegisterGame();
  BuildTitle();
  engine::Image* fill = nullptr;
  engine::Slider* other = nullptr;
  engine::Text* otherText = nullptr;
  {
    Scene::BuildScope scope(E().scene());
    fill = UiFactory::CreateImage(panel, "Fill", {});
    fill->type = engine::Image::Type::Filled;
    // Hidden on purpose, so that finding it active later proves the login showed it.
    fill->gameObject()->SetActive(false);
    other = UiFactory::CreateSlider(panel, "Other", {});
    otherText = UiFactory::CreateText(panel, "OtherText", {}, "");
  }
  // Start has already adopted the screen's own slider and text, so this checks that a later choice
  // replaces them.
  login->SetSlider(otherText, other, fill);
  login->GameStart();
  EXPECT_TRUE(fill->gameObject()->activeSelf()) << "the fill image is made visible";
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.01f);
  EXPECT_EQ(otherText->text, "1%");
  RunUntilLoadStarts();
  E().RunFrames(10);
  ASSERT_TRUE(login);
  // Ten frames give 1 + 9.9 = 10.9, so the fill stands at 0.109 and the text rounds to 11%.
  EXPECT_NEAR(fill->fillAmount, (1.0f + 0.99f * 10.0f) / 100.0f, 1e-5f);
  EXPECT_FLOAT_EQ(other->value(), fill->fillAmount);
  EXPECT_EQ(otherText->text, "11%");
  EXPECT_FLOAT_EQ(slider->value(), 0.0f) << "the scene's own slider is no longer driven";
  EXPECT_EQ(text->text, "0%");
}

TEST_F(BootFlow, AnUnknownSceneLeavesTheBarWaitingWithAMessage) {
  BuildTitle();
  engine::Log::StartCapture();
  login->OnLoadScene("Nowhere", 1.0f);
  // Two seconds, well past the half-second wait, so the request for the missing scene has been
  // made and refused.
  E().RunFrames(60);
  EXPECT_TRUE(engine::Log::CapturedContains("no scene named Nowhere", engine::LogLevel::Error));
  engine::Log::StopCapture();
  EXPECT_EQ(login->async, nullptr);
  EXPECT_TRUE(login->loadScene);
  EXPECT_EQ(text->text, "1%");
  EXPECT_NE(E().sceneName(), "Nowhere");
}

// ---- the start-up notice ----

class BootNotice : public BootFlow {
 protected:
  void SetUp() override {
    // The base set-up creates the engine that the registration below needs.
    BootFlow::SetUp();
    E().RegisterScene("GameScene", SceneDef{nullptr, [this](Scene&) { ++titleBuilt; }});
  }
  // The notice panel with its "Bg" group (made faint and hidden, so Init must set both), and the
  // Init component pointing at it. `persistent`: the notice's canvas outlives the scene change.
  game::Init* BuildNotice(bool persistent, bool withPanel = true) {
    Scene& s = E().scene();
    Scene::BuildScope scope(s);
    game::Init* init = s.CreateObject("Init")->AddComponent<game::Init>();
    // Leaves UIHelth unset, which is the case of a start-up scene without a notice; `persistent`
    // then has no effect.
    if (!withPanel) return init;
    SceneObject* canvas = UiFactory::CreateCanvas(s, "NoticeCanvas")->gameObject();
    canvas->dontDestroyOnLoad = persistent;
    notice = UiFactory::CreateStretched(canvas, "UIHelth")->gameObject();
    SceneObject* bg = UiFactory::CreateStretched(notice.get(), "Bg")->gameObject();
    group = bg->AddComponent<engine::CanvasGroup>();
    group->alpha = 0.3f;
    notice->SetActive(false);
    init->UIHelth = notice;
    return init;
  }
  // Held as Refs because the scene switch destroys both objects unless the canvas is persistent,
  // and the tests check for exactly that.
  engine::Ref<SceneObject> notice;
  engine::Ref<engine::CanvasGroup> group;
  int titleBuilt = 0;
};

TEST_F(BootNotice, TheNoticeShowsThenTheTitleLoadsAtOneSecondAndTheNoticeFadesFromTwoToThree) {
  auto host = std::make_shared<game::DevHost>("");
  // The host is in place before the SDKManager component exists, so the question it asks while
  // starting up is recorded.
  game::SDKManager::InstallHost(host);
  {
    Scene::BuildScope scope(E().scene());
    E().scene().CreateObject("SDKManager")->AddComponent<game::SDKManager>();
  }
  BuildNotice(true);
  E().RunFrames(1);
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  bool askedMode = false;
  for (auto& c : host->calls()) askedMode |= c.method == "isShowMode";
  EXPECT_TRUE(askedMode) << "the host is asked for its mode at start-up";

  // Negative means not seen yet. Both keep the first frame on which the event was observed.
  float switchedAt = -1.0f, hiddenAt = -1.0f;
  std::vector<std::pair<float, float>> alphas;  // (time, alpha) while shown
  for (int i = 0; i < 4 * 30; ++i) {
    E().RunFrames(1);
    float t = static_cast<float>(E().time().time);
    if (switchedAt < 0.0f && E().sceneName() == "GameScene") switchedAt = t;
    ASSERT_TRUE(notice) << "the notice's canvas survives the scene change";
    if (notice->activeSelf())
      alphas.emplace_back(t, group->alpha);
    else if (hiddenAt < 0.0f)
      hiddenAt = t;
  }
  EXPECT_NEAR(switchedAt, 1.0f, 1.5f * kDt);
  EXPECT_EQ(titleBuilt, 1);
  EXPECT_NEAR(hiddenAt, 3.0f, 2.5f * kDt);
  EXPECT_NEAR(group->alpha, 0.0f, 1e-6f);
  for (auto [t, a] : alphas) {
    if (t < 2.0f - 1e-4f) {
      EXPECT_FLOAT_EQ(a, 1.0f) << "at " << t;
    }
    // The fade loses 1 of alpha per second, so alpha is about 0.5 at 2.5 s. The ends of the fade
    // are left out, and a lag of 2.5 frames changes alpha by no more than 2.5 * kDt.
    if (t > 2.1f && t < 2.9f) {
      EXPECT_NEAR(a, 1.0f - (t - 2.0f), 2.5f * kDt) << "at " << t;
    }
  }
}

TEST_F(BootNotice, ANoticeThatGoesWithItsSceneEndsItsFadeQuietly) {
  BuildNotice(false);
  E().RunFrames(2 * 30);
  EXPECT_EQ(E().sceneName(), "GameScene");
  EXPECT_FALSE(notice) << "the notice went with the start-up scene";
  // Carries the run from 2 s to 5 s, through the whole time the fade would have taken, so a tween
  // still working on the destroyed group would be counted below.
  E().RunFrames(3 * 30);
  EXPECT_EQ(engine::TweenModule::Current()->activeCount(), 0u);
  EXPECT_EQ(titleBuilt, 1);
}

TEST_F(BootNotice, WithoutANoticePanelTheTitleStillLoads) {
  BuildNotice(false, false);
  E().RunFrames(2 * 30);
  EXPECT_EQ(E().sceneName(), "GameScene");
  EXPECT_EQ(titleBuilt, 1);
}

// ---- the advertisement timer ----

class AdTimer : public BootFlow {
 protected:
  void SetUp() override {
    BootFlow::SetUp();
    E().RegisterScene("Other", SceneDef{nullptr, [](Scene& s) { s.CreateObject("Street"); }});
  }
  void BuildTimer(bool withBridge) {
    Scene::BuildScope scope(E().scene());
    if (withBridge) E().scene().CreateObject("SDKManager")->AddComponent<game::SDKManager>();
    E().scene().CreateObject("timingInsertScreen")->AddComponent<game::timingInsertScreen>();
  }
  // Runs `seconds` of frames, changing the scene at `changeAt`; the times of each new request of
  // `method` on the host.
  std::vector<float> Run(game::DevHost* host, const std::string& method, float seconds, float changeAt) {
    std::vector<float> at;
    size_t seen = 0;
    bool changed = false;
    // Rounds instead of truncating, because a float quotient just below a whole number would lose
    // a frame: 95 s has to give 2850.
    int frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) {
      if (!changed && E().time().time >= changeAt) {
        E().LoadScene("Other");
        changed = true;
      }
      E().RunFrames(1);
      if (!host) continue;
      const auto& calls = host->calls();
      // `seen` carries over between frames, so a call is looked at once, however many calls one
      // frame adds.
      for (; seen < calls.size(); ++seen)
        if (calls[seen].method == method) at.push_back(static_cast<float>(E().time().time));
    }
    return at;
  }
};

TEST_F(AdTimer, AsksEveryThirtySecondsAcrossASceneChange) {
  auto host = std::make_shared<game::DevHost>("");
  game::SDKManager::InstallHost(host);
  BuildTimer(true);
  engine::Log::StartCapture();
  // Requests fall near 30, 60 and 90 s, so 95 s holds three. The scene changes at 45 s, in the
  // middle of the second wait.
  std::vector<float> natives = Run(host.get(), "showNativeBannerAd", 95.0f, 45.0f);
  EXPECT_EQ(E().sceneName(), "Other");
  EXPECT_NE(E().scene().Find("timingInsertScreen"), nullptr) << "the timer's object outlives the scene";
  ASSERT_EQ(natives.size(), 3u);
  EXPECT_NEAR(natives[0], 30.0f, 1.01f * kDt);
  // Every later one 30 s after the last, plus the frame the timer waits after each request (and
  // the frame a wait may round up to).
  for (size_t k = 1; k < natives.size(); ++k) {
    EXPECT_GE(natives[k] - natives[k - 1], 30.0f) << "request " << k;
    EXPECT_LE(natives[k] - natives[k - 1], 30.0f + 2.01f * kDt) << "request " << k;
  }

  // Each request is the native banner and then the ordinary banner, in that order.
  const auto& calls = host->calls();
  int banners = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    // Only the direct neighbour counts: another host call between the two banners would fail the
    // check.
    if (calls[i].method != "showNativeBannerAd") continue;
    ASSERT_LT(i + 1, calls.size());
    EXPECT_EQ(calls[i + 1].method, "showBannerAd");
    ++banners;
  }
  EXPECT_EQ(banners, 3);
  int logged = 0;
  for (auto& l : engine::Log::CapturedLines()) logged += l.message.find("30秒主动插屏") != std::string::npos;
  engine::Log::StopCapture();
  EXPECT_EQ(logged, 3);
}

TEST_F(AdTimer, WithoutABridgeTheTimerStillRunsAndAsksNobody) {
  BuildTimer(false);
  engine::Log::StartCapture();
  // Two waits fit into 65 s, and the scene changes during the first of them. With no host to
  // record calls, the log lines are the only sign that the timer ran.
  Run(nullptr, "", 65.0f, 10.0f);
  int logged = 0;
  for (auto& l : engine::Log::CapturedLines()) logged += l.message.find("30秒主动插屏") != std::string::npos;
  engine::Log::StopCapture();
  EXPECT_EQ(logged, 2);
}

// ---- quitting ----

TEST_F(BootFlow, ExitAppStopsTheRun) {
  game::Exit* exit = nullptr;
  {
    Scene::BuildScope scope(E().scene());
    exit = E().scene().CreateObject("Exit")->AddComponent<game::Exit>();
  }
  E().RunFrames(2);
  uint64_t before = E().time().frameCount;
  exit->ExitApp();
  EXPECT_TRUE(E().quitRequested());
  // Asks for ten more frames after the quit request; the unchanged frame count shows that none of
  // them ran.
  E().RunFrames(10);
  EXPECT_EQ(E().time().frameCount, before);
}

}  // namespace
