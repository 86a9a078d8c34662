// The native methods of the game's activity (com.citybreak.game.CitybreakActivity). They run on
// the activity's threads: they only post to the mailbox, which the game reads between frames.
#include <jni.h>

#include <string>

#include "game/platform/HostMailbox.h"

namespace {

std::string Utf8(JNIEnv* env, jstring s) {
  if (!s) return {};
  const char* c = env->GetStringUTFChars(s, nullptr);
  if (!c) return {};
  std::string out(c);
  env->ReleaseStringUTFChars(s, c);
  return out;
}

}  // namespace

extern "C" {

// A service's outcome: "OnShowVideoSuccessed", "OnShowVideoFailed" or "callback", with its text.
JNIEXPORT void JNICALL Java_com_citybreak_game_CitybreakActivity_nativeHostReport(JNIEnv* env, jclass, jstring operation,
                                                                                  jstring argument) {
  game::HostMailbox::Shared().Post({Utf8(env, operation), Utf8(env, argument)});
}

// The display cut-out's insets in pixels of the game's surface.
JNIEXPORT void JNICALL Java_com_citybreak_game_CitybreakActivity_nativeSafeInsets(JNIEnv*, jclass, jint left, jint right,
                                                                                  jint top, jint bottom) {
  game::HostMailbox::Shared().PostInsets({static_cast<int>(left), static_cast<int>(right), static_cast<int>(top),
                                          static_cast<int>(bottom)});
}

}  // extern "C"
