#include "game/platform/AndroidHost.h"

#ifdef __ANDROID__
#include <jni.h>

#include <SDL.h>

namespace game {
namespace {

// Calls activity methods by name with the signature their boxed arguments imply. Kept small: it can
// only be exercised on a phone.
class JniObject : public HostObject {
 public:
  explicit JniObject(jobject o) {
    JNIEnv* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    obj_ = env->NewGlobalRef(o);
  }
  ~JniObject() override {
    JNIEnv* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    env->DeleteGlobalRef(obj_);
  }
  HostResult Call(const std::string& method, const std::vector<HostArg>& args) override {
    JNIEnv* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    std::string sig = "(";
    std::vector<jvalue> vals;
    for (const HostArg& a : args) {
      jvalue v{};
      if (auto* i = std::get_if<int>(&a)) {
        sig += "I";
        v.i = *i;
      } else {
        sig += "Ljava/lang/String;";
        v.l = env->NewStringUTF(std::get<std::string>(a).c_str());
      }
      vals.push_back(v);
    }
    sig += ")";
    jclass cls = env->GetObjectClass(obj_);
    // Try the result kinds the bridge knows, as the host declares only one per name.
    const char* results[] = {"V", "Z", "Ljava/lang/String;", "Ljava/lang/Object;"};
    for (const char* r : results) {
      jmethodID id = env->GetMethodID(cls, method.c_str(), (sig + r).c_str());
      if (!id) {
        env->ExceptionClear();
        continue;
      }
      HostResult out = HostResult::Nothing();
      if (r[0] == 'V') {
        env->CallVoidMethodA(obj_, id, vals.data());
      } else if (r[0] == 'Z') {
        out = HostResult::Bool(env->CallBooleanMethodA(obj_, id, vals.data()));
      } else if (std::string(r) == "Ljava/lang/String;") {
        auto s = static_cast<jstring>(env->CallObjectMethodA(obj_, id, vals.data()));
        const char* c = s ? env->GetStringUTFChars(s, nullptr) : nullptr;
        out = HostResult::String(c ? c : "");
        if (c) env->ReleaseStringUTFChars(s, c);
      } else {
        jobject o = env->CallObjectMethodA(obj_, id, vals.data());
        out = o ? HostResult::Object(std::make_shared<JniObject>(o)) : HostResult::Fail("null result");
      }
      if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return HostResult::Fail("the host threw in " + method);
      }
      return out;
    }
    return HostResult::Fail("the activity has no method " + method);
  }

 private:
  jobject obj_;
};

class JniPlayerClass : public HostPlayerClass {
 public:
  bool IsAndroid() const override { return true; }
  std::shared_ptr<HostObject> CurrentActivity(std::string& error) override {
    jobject act = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!act) {
      error = "SDL has no activity";
      return nullptr;
    }
    auto o = std::make_shared<JniObject>(act);
    static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv())->DeleteLocalRef(act);
    return o;
  }
};

}  // namespace

std::shared_ptr<HostPlayerClass> MakeAndroidHost() { return std::make_shared<JniPlayerClass>(); }

}  // namespace game

#else

namespace game {
std::shared_ptr<HostPlayerClass> MakeAndroidHost() { return nullptr; }
}  // namespace game

#endif
