#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/platform/HostBridge.h"

namespace game {

// The bridge to the phone's host activity: one per run, kept across scenes. Every guarded call
// logs a failure and answers its fixed fallback, which is what happens on the desktop, where there
// is no activity.
class SDKManager : public engine::Component {
 public:
  using AD_CALLBACK = std::function<void(const std::string& id)>;

  std::shared_ptr<HostPlayerClass> hostClass;
  std::shared_ptr<HostObject> currActivity;
  AD_CALLBACK ON_VIDEO_SUCCESSED;
  AD_CALLBACK ON_VIDEO_FAILED;

  static SDKManager* Instance;
  // The host the next bridge connects to; none on the desktop (every guarded call falls back).
  static void InstallHost(std::shared_ptr<HostPlayerClass> host);
  static std::shared_ptr<HostPlayerClass> InstalledHost();
  static void ResetShared();

  void Awake() override;
  // Delivers the host's reports; the back key (escape) quits through the host on a phone and is
  // logged elsewhere.
  void Update() override;
  void OnDestroy() override;

  bool IsAndroid() const;

  bool GetSwitch();
  void ShowVideo(const std::string& id, std::function<void()> success, std::function<void()> failure);
  void ShowBanner();
  void CloseBanner();
  void ShowPage();
  void ShowPage2();
  void Vibrate(long milliseconds);
  bool IsShowGameAttack();
  void OnEventAnalytics(const std::string& key, const std::string& value);
  bool IsShowFeedback();
  // Not guarded: false tells the caller the host could not be reached.
  bool ShowFeedback();
  void ShowFloatIconAd();
  void CloseFloatIconAd();
  void ShowDefaultBannerAd();
  void ShowNativeBannerAd();
  std::string GetAPKChannel();
  void OnRenderMain();
  std::string IsShowMode();
  std::string IsShowModeGame();
  std::string IsShowModeGameName();
  bool IsShowPrivacyPolicy();
  void ShowPrivacyPolicy();
  void ShowMoreGame();
  bool IsShowMoreGame();
  std::string GetSDKConfig();
  // Not guarded: false tells the caller the host could not be reached.
  bool CancelVirate();
  void ShowCustomAdCenter();
  void ShowCustomAdTLR();
  void CloseCustomAdCenter();
  void CloseCustomAdTLR();

  // Reports from the host.
  void OnShowVideoSuccessed(const std::string& id);
  void OnShowVideoFailed(const std::string& id);
  void callback(const std::string& resultStr);

 private:
  HostResult Guarded(const std::string& method, const std::vector<HostArg>& args = {});
  bool GuardedBool(const std::string& method, bool fallback);
  std::string GuardedString(const std::string& method, const std::string& fallback);
  void Deliver(const HostReport& r);
};

}  // namespace game
