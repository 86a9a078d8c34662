/*
 * Passes the game's host requests on to SDKManager::Instance, which is fetched anew for each call
 * rather than cached. With no instance, requests are dropped and questions get a fixed fallback.
 * The only state kept here is VibrateEnabled, which Vibrate alone consults. Delayed pages run as
 * routines on the bridge itself, and GameAnalytics encodes type and level into a key and value
 * before sending them.
 */
#include "game/platform/ADHelper.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "game/platform/SDKManager.h"

namespace game {

using engine::Log;

bool ADHelper::VibrateEnabled = true;

namespace {
SDKManager* Bridge() { return SDKManager::Instance; }

// Converts to seconds, so 1500 waits 1.5. The bridge is fetched again after the wait because it
// may have gone in the meantime.
engine::Routine PageAfter(float ms, bool second) {
  co_await engine::RealSeconds(ms / 1000.0f);
  if (SDKManager* b = Bridge()) {
    if (second)
      b->ShowPage2();
    else
      b->ShowPage();
  }
}
}  // namespace

// This overload passes no fail callback, so its caller is not told of a failed video. Without a
// bridge neither callback runs in either overload, so a caller must not depend on hearing back.
void ADHelper::ShowVideo(std::function<void()> success) {
  Log::Error("ShowVideo1_1");
  if (SDKManager* b = Bridge()) b->ShowVideo("1", std::move(success), nullptr);
}

void ADHelper::ShowVideo(std::function<void()> success, std::function<void()> fail) {
  if (SDKManager* b = Bridge()) b->ShowVideo("1", std::move(success), std::move(fail));
}

void ADHelper::ShowInter() {
  Log::Info("ShowInter");
  if (SDKManager* b = Bridge()) b->ShowPage();
}

void ADHelper::ShowInter2() {
  if (SDKManager* b = Bridge()) b->ShowPage2();
}

// The routine needs the bridge to run on, so without one nothing is scheduled, even if a bridge
// appears before the time is up.
void ADHelper::ShowInter(float time) {
  if (SDKManager* b = Bridge()) b->StartRoutine(PageAfter(time, false));
}

void ADHelper::ShowInter2(float time) {
  if (SDKManager* b = Bridge()) b->StartRoutine(PageAfter(time, true));
}

void ADHelper::ShowBanner() {
  Log::Error("ShowBanner");
  if (SDKManager* b = Bridge()) b->ShowBanner();
}

void ADHelper::CloseBanner() {
  if (SDKManager* b = Bridge()) b->CloseBanner();
}

void ADHelper::ShowDefaultBannerAd() {
  if (SDKManager* b = Bridge()) {
    // The current banner is closed first, so the new kind replaces it instead of joining it.
    // ShowNativeBannerAd keeps the same order.
    b->CloseBanner();
    b->ShowDefaultBannerAd();
  }
}

void ADHelper::ShowNativeBannerAd() {
  if (SDKManager* b = Bridge()) {
    b->CloseBanner();
    b->ShowNativeBannerAd();
  }
}

void ADHelper::ShowFloatIcon() {
  if (SDKManager* b = Bridge()) b->ShowFloatIconAd();
}
void ADHelper::CloseFloatIcon() {
  if (SDKManager* b = Bridge()) b->CloseFloatIconAd();
}

void ADHelper::ShowCustomAdCenter() {
  Log::Error("ShowCustomAd");
  if (SDKManager* b = Bridge()) b->ShowCustomAdCenter();
}
void ADHelper::ShowCustomAdTLR() {
  Log::Error("ShowCustomAd");
  if (SDKManager* b = Bridge()) b->ShowCustomAdTLR();
}
void ADHelper::CloseCustomAdCenter() {
  if (SDKManager* b = Bridge()) b->CloseCustomAdCenter();
}
void ADHelper::CloseCustomAdTLR() {
  if (SDKManager* b = Bridge()) b->CloseCustomAdTLR();
}

// The switch is tested before the bridge is asked, so while it is off the host receives no
// vibration call from here.
void ADHelper::Vibrate(long milliseconds) {
  if (!VibrateEnabled) return;
  if (SDKManager* b = Bridge()) b->Vibrate(milliseconds);
}

bool ADHelper::IsShowGameAttack() {
  SDKManager* b = Bridge();
  return b ? b->IsShowGameAttack() : false;
}

std::string ADHelper::IsShowMode() {
  SDKManager* b = Bridge();
  // This "1", and the "11" and "5" of the two mode questions further down, equal DevHost's default
  // answers, so these three read the same with or without a bridge.
  return b ? b->IsShowMode() : "1";
}

void ADHelper::EventAnalytics(const std::string& key, const std::string& value) {
  if (SDKManager* b = Bridge()) b->OnEventAnalytics(key, value);
}

// Types 0 to 5 send their name as the key; the value is the level, padded to three digits,
// followed by the type number. Level 7 with type 2 gives 0072, and 1234 with type 0 gives 12340.
// From 6 on the name becomes the value and the level is dropped, so the type number in a value
// stays one digit and can be split off the end.
void ADHelper::AnalyticsKeyValue(GameAnalyticsType type, int level, std::string& key, std::string& value) {
  int n = static_cast<int>(type);
  if (n >= 6) {
    key = "node_count";
    value = GameAnalyticsTypeName(type);
    return;
  }
  key = GameAnalyticsTypeName(type);
  std::string digits = std::to_string(level);
  // The sign comes off before padding and goes back on after it: -4 with type 1 gives -0041, where
  // padding the signed text would produce 0-4.
  bool negative = !digits.empty() && digits[0] == '-';
  std::string body = negative ? digits.substr(1) : digits;
  while (body.size() < 3) body = "0" + body;
  value = (negative ? "-" : "") + body + std::to_string(n);
}

void ADHelper::GameAnalytics(GameAnalyticsType type, int level) {
  std::string key, value;
  AnalyticsKeyValue(type, level, key, value);
  EventAnalytics(key, value);
}

bool ADHelper::IsShowFeedback() {
  SDKManager* b = Bridge();
  return b ? b->IsShowFeedback() : false;
}
void ADHelper::ShowFeedback() {
  if (SDKManager* b = Bridge()) b->ShowFeedback();
}
std::string ADHelper::GetAPKChannel() {
  SDKManager* b = Bridge();
  return b ? b->GetAPKChannel() : "";
}
void ADHelper::OnRenderMain() {
  if (SDKManager* b = Bridge()) b->OnRenderMain();
}
std::string ADHelper::IsShowModeGame() {
  SDKManager* b = Bridge();
  return b ? b->IsShowModeGame() : "11";
}
std::string ADHelper::IsShowModeGameName() {
  SDKManager* b = Bridge();
  return b ? b->IsShowModeGameName() : "5";
}
bool ADHelper::IsShowPrivacyPolicy() {
  SDKManager* b = Bridge();
  return b ? b->IsShowPrivacyPolicy() : false;
}
void ADHelper::ShowPrivacyPolicy() {
  if (SDKManager* b = Bridge()) b->ShowPrivacyPolicy();
}
void ADHelper::ShowMoreGame() {
  if (SDKManager* b = Bridge()) b->ShowMoreGame();
}
bool ADHelper::IsShowMoreGame() {
  SDKManager* b = Bridge();
  return b ? b->IsShowMoreGame() : false;
}

}  // namespace game
