#pragma once
#include <functional>
#include <string>

#include "game/platform/GameAnalyticsType.h"

namespace game {

// What the rest of the game asks of the host, through the single SDKManager. Without a bridge in
// the scene every request is a quiet no-op and every question gets the desktop's answer.
class ADHelper {
 public:
  static bool VibrateEnabled;

  static void ShowVideo(std::function<void()> success);
  static void ShowVideo(std::function<void()> success, std::function<void()> fail);
  static void ShowInter();
  static void ShowInter2();
  // After `time` milliseconds of real time, so a paused game still shows it.
  static void ShowInter(float time);
  static void ShowInter2(float time);
  static void ShowBanner();
  static void CloseBanner();
  static void ShowDefaultBannerAd();
  static void ShowNativeBannerAd();
  static void ShowFloatIcon();
  static void CloseFloatIcon();
  static void ShowCustomAdCenter();
  static void ShowCustomAdTLR();
  static void CloseCustomAdCenter();
  static void CloseCustomAdTLR();
  static void Vibrate(long milliseconds);
  static bool IsShowGameAttack();
  static std::string IsShowMode();
  static void EventAnalytics(const std::string& key, const std::string& value);
  static void GameAnalytics(GameAnalyticsType type, int level);
  static bool IsShowFeedback();
  static void ShowFeedback();
  static std::string GetAPKChannel();
  static void OnRenderMain();
  static std::string IsShowModeGame();
  static std::string IsShowModeGameName();
  static bool IsShowPrivacyPolicy();
  static void ShowPrivacyPolicy();
  static void ShowMoreGame();
  static bool IsShowMoreGame();

  // The key and value an analytics event of this type and level sends.
  static void AnalyticsKeyValue(GameAnalyticsType type, int level, std::string& key, std::string& value);
  static void ResetShared() { VibrateEnabled = true; }
};

}  // namespace game
