/*
 * Carries the game's requests to the host activity by method name and brings the host's reports
 * back to waiting callbacks. The host has to be installed before Awake runs, because Awake copies
 * it once. Requests that go through Guarded turn a missing activity or a failed call into a logged
 * failure, which the typed wrappers replace with a fallback value. Update polls the host and
 * routes video outcomes to the callbacks that ShowVideo stored.
 */
#include "game/platform/SDKManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace game {

using engine::Log;

SDKManager* SDKManager::Instance = nullptr;

namespace {
std::shared_ptr<HostPlayerClass>& HostSlot() {
  static std::shared_ptr<HostPlayerClass> host;
  return host;
}
}  // namespace

void SDKManager::InstallHost(std::shared_ptr<HostPlayerClass> host) { HostSlot() = std::move(host); }
std::shared_ptr<HostPlayerClass> SDKManager::InstalledHost() { return HostSlot(); }

void SDKManager::ResetShared() {
  Instance = nullptr;
  HostSlot().reset();
}

void SDKManager::Awake() {
  // A second bridge, such as one in a newly loaded scene, removes its own object and returns
  // before it connects to the host, so the first keeps its state and callbacks.
  if (Instance && Instance != this) {
    scene()->Destroy(gameObject());
    return;
  }
  Instance = this;
  gameObject()->dontDestroyOnLoad = true;
  hostClass = HostSlot();
  if (hostClass && hostClass->IsAndroid()) {
    std::string err;
    // A null activity is logged but does not stop the bridge: from then on guarded calls fail and
    // answer their fallbacks. Off Android the activity also stays null, without an error.
    currActivity = hostClass->CurrentActivity(err);
    if (!currActivity) Log::Error("SDKManager: no host activity: " + err);
  }
}

void SDKManager::OnDestroy() {
  // A duplicate turned away in Awake must not clear the pointer to the bridge that stays, hence
  // the comparison.
  if (Instance == this) Instance = nullptr;
}

bool SDKManager::IsAndroid() const { return hostClass && hostClass->IsAndroid(); }

void SDKManager::Update() {
  if (hostClass)
    for (const HostReport& r : hostClass->TakeReports(engine::Time::realtimeSinceStartup())) Deliver(r);
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    if (IsAndroid())
      Guarded("quit");
    else
      Log::Info("quit");
  }
}

void SDKManager::Deliver(const HostReport& r) {
  if (r.operation == "OnShowVideoSuccessed")
    OnShowVideoSuccessed(r.argument);
  else if (r.operation == "OnShowVideoFailed")
    OnShowVideoFailed(r.argument);
  else if (r.operation == "callback")
    callback(r.argument);
  else
    Log::Warning("SDKManager: the host reported an unknown operation '" + r.operation + "'");
}

// With no activity nothing is called and a failed result comes back. Failures are logged here, so
// callers that need no answer can drop the result.
HostResult SDKManager::Guarded(const std::string& method, const std::vector<HostArg>& args) {
  if (!currActivity) {
    HostResult r = HostResult::Fail("no host activity");
    Log::Warning("SDKManager." + method + ": " + r.error);
    return r;
  }
  HostResult r = currActivity->Call(method, args);
  if (!r.ok) Log::Warning("SDKManager." + method + ": " + r.error);
  return r;
}

bool SDKManager::GuardedBool(const std::string& method, bool fallback) {
  HostResult r = Guarded(method);
  // Success alone is not enough: a host method that returned nothing, or a value of another type,
  // also gives the fallback.
  if (r.ok)
    if (auto* b = std::get_if<bool>(&r.value)) return *b;
  return fallback;
}

std::string SDKManager::GuardedString(const std::string& method, const std::string& fallback) {
  HostResult r = Guarded(method);
  if (r.ok)
    if (auto* s = std::get_if<std::string>(&r.value)) return *s;
  return fallback;
}

bool SDKManager::GetSwitch() {
  Log::Info("GetSwitch");
  if (!IsAndroid()) return false;
  return GuardedBool("isShowAdButton", false);
}

void SDKManager::ShowVideo(const std::string& id, std::function<void()> success, std::function<void()> failure) {
  Log::Error("showRewardVideoAd");
  if (!GetSwitch()) {
    // No videos here: the reward is granted without one.
    if (success) success();
    return;
  }
  // Both callbacks are stored before the host is called, so they are in place whenever its report
  // is delivered. There is one pair only: a new request replaces the callbacks of an earlier one
  // still waiting.
  ON_VIDEO_SUCCESSED = [success](const std::string&) {
    if (success) success();
  };
  ON_VIDEO_FAILED = [failure](const std::string&) {
    if (failure) failure();
  };
  char* end = nullptr;
  long n = std::strtol(id.c_str(), &end, 10);
  // The parse has to stop at the terminator: "12" passes, while "12a" stops at the 'a' and is
  // refused. Empty text needs its own test, since there the parse also ends at the terminator.
  if (id.empty() || *end != '\0') {
    Log::Warning("SDKManager.showRewardVideoAd: '" + id + "' is not a number");
    return;
  }
  Guarded("showRewardVideoAd", {static_cast<int>(n)});
}

void SDKManager::OnShowVideoSuccessed(const std::string& id) {
  // The callback is copied out and both slots are cleared before it runs. It can therefore call
  // ShowVideo again without its new callbacks being wiped, and a repeated report for the same
  // video finds nothing to call.
  AD_CALLBACK cb = ON_VIDEO_SUCCESSED;
  ON_VIDEO_SUCCESSED = nullptr;
  ON_VIDEO_FAILED = nullptr;
  if (cb) cb(id);
}

// Clears both slots before calling, for the same reason as the success path, so one request ends
// in one outcome.
void SDKManager::OnShowVideoFailed(const std::string& id) {
  AD_CALLBACK cb = ON_VIDEO_FAILED;
  ON_VIDEO_SUCCESSED = nullptr;
  ON_VIDEO_FAILED = nullptr;
  if (cb) cb(id);
}

void SDKManager::callback(const std::string& resultStr) { Log::Info("result string = " + resultStr + "....."); }

void SDKManager::ShowBanner() {
  Log::Error("ShowBanner");
  if (IsAndroid()) Guarded("showBannerAd", {std::string("BOTTOM")});
  Log::Info("展示banner");
}

void SDKManager::CloseBanner() {
  if (IsAndroid()) Guarded("closeBannerAd");
  Log::Info("关闭banner");
}

void SDKManager::ShowPage() {
  Log::Info("showInterstitialAd_1");
  if (IsAndroid()) Guarded("showInterstitialAd", {1});
}

void SDKManager::ShowPage2() {
  Log::Info("showInterstitialAd_2");
  if (IsAndroid()) Guarded("showInterstitialAd", {2});
}

// The argument is narrowed to int because a boxed host argument holds only an int or a string. No
// Android check is needed, as Guarded handles a missing activity.
void SDKManager::Vibrate(long milliseconds) { Guarded("vibrateShort", {static_cast<int>(milliseconds)}); }
bool SDKManager::IsShowGameAttack() { return GuardedBool("isShowGameAttack", false); }
void SDKManager::OnEventAnalytics(const std::string& key, const std::string& value) {
  Guarded("onEventAnalytics", {key, value});
}
bool SDKManager::IsShowFeedback() { return GuardedBool("isShowFeedback", false); }
// Calls the activity directly, so a failure is not logged and reaches the caller only as false.
// The null test comes first and short-circuits the call.
bool SDKManager::ShowFeedback() { return currActivity && currActivity->Call("showFeedback", {}).ok; }
void SDKManager::ShowFloatIconAd() { Guarded("showFloatIconAd"); }
void SDKManager::CloseFloatIconAd() { Guarded("closeFloatIconAd"); }
void SDKManager::ShowDefaultBannerAd() { Guarded("showDefaultBannerAd"); }
void SDKManager::ShowNativeBannerAd() {
  Log::Info("ShowNativeBannerAd");
  Guarded("showNativeBannerAd");
}
std::string SDKManager::GetAPKChannel() { return GuardedString("getApkChannel", ""); }
void SDKManager::OnRenderMain() { Guarded("onRenderMain"); }
// The three mode queries answer text, not numbers; without a usable host answer callers see "1",
// "11" and "5".
std::string SDKManager::IsShowMode() { return GuardedString("isShowMode", "1"); }
std::string SDKManager::IsShowModeGame() { return GuardedString("isShowModeGame", "11"); }
std::string SDKManager::IsShowModeGameName() { return GuardedString("isShowModeGameName", "5"); }
bool SDKManager::IsShowPrivacyPolicy() { return GuardedBool("isShowPrivacyPolicy", false); }
void SDKManager::ShowPrivacyPolicy() { Guarded("showPrivacyPolicy"); }
void SDKManager::ShowMoreGame() { Guarded("showMoreGame"); }
bool SDKManager::IsShowMoreGame() { return GuardedBool("isShowMoreGame", false); }
std::string SDKManager::GetSDKConfig() { return GuardedString("getSDKConf", ""); }

bool SDKManager::CancelVirate() {
  if (!currActivity) return false;
  HostResult r = currActivity->Call("getSystemService", {std::string("vibrator")});
  auto* obj = std::get_if<std::shared_ptr<HostObject>>(&r.value);
  // The value can be of another kind, or hold a null object pointer, so both are ruled out before
  // the second call. That call goes to the service object just obtained, not to the activity.
  if (!r.ok || !obj || !*obj) return false;
  return (*obj)->Call("cancel", {}).ok;
}

void SDKManager::ShowCustomAdCenter() {
  Log::Error("ShowCustomAdCenter");
  Log::Info("展示CustomAdCenter");
}
void SDKManager::ShowCustomAdTLR() {
  Log::Error("ShowCustomAdTLR");
  Log::Info("展示CustomAdTLR");
}
void SDKManager::CloseCustomAdCenter() {
  Log::Error("CloseCustomAdCenter");
  Log::Info("关闭CustomAdCenter");
}
void SDKManager::CloseCustomAdTLR() {
  Log::Error("CloseCustomAdTLR");
  Log::Info("关闭CustomAdTLR");
}

}  // namespace game
