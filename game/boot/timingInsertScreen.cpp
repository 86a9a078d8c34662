/*
 * Runs an endless timer routine on an object kept across scenes: after each interval it asks the
 * SDK manager for its two banners, and a missing manager only skips that round.
 */
#include "game/boot/timingInsertScreen.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/platform/SDKManager.h"

namespace game {

void timingInsertScreen::Start() {
  gameObject()->dontDestroyOnLoad = true;
  StartRoutine(Timer());
}

engine::Routine timingInsertScreen::Timer() {
  for (;;) {
    co_await engine::Seconds(kInterval);
    engine::Log::Info("30秒主动插屏");
    if (SDKManager* sdk = SDKManager::Instance) {
      sdk->ShowNativeBannerAd();
      sdk->ShowBanner();
    }
    co_await engine::NextFrame();
  }
}

}  // namespace game
