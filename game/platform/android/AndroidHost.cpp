#include "game/platform/AndroidHost.h"

#include <jni.h>

#include <string_view>

#include <SDL.h>

#include "engine/input/InputModule.h"
#include "game/platform/HostMailbox.h"

namespace game {
namespace {

JNIEnv* Env() { return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); }

// Every call opens a local reference frame of its own: the game's thread stays attached to the
// VM for the whole run, so local references it made would otherwise pile up until the VM's table
// overflows (an analytics event every kill would get there in one evening's play).
class LocalFrame {
 public:
  explicit LocalFrame(JNIEnv* env) : env_(env), ok_(env->PushLocalFrame(16) == 0) {}
  ~LocalFrame() {
    if (ok_) env_->PopLocalFrame(nullptr);
  }
  bool ok() const { return ok_; }

 private:
  JNIEnv* env_;
  bool ok_;
};

// Calls activity methods by name with the signature their boxed arguments imply: an int is "I",
// a string "Ljava/lang/String;". Each host method is declared with one result kind, tried in turn.
class JniObject : public HostObject {
 public:
  explicit JniObject(jobject o) : obj_(Env()->NewGlobalRef(o)) {}
  ~JniObject() override { Env()->DeleteGlobalRef(obj_); }

  HostResult Call(const std::string& method, const std::vector<HostArg>& args) override {
    JNIEnv* env = Env();
    LocalFrame frame(env);
    if (!frame.ok()) {
      env->ExceptionClear();
      return HostResult::Fail("no room for local references in " + method);
    }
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
    const char* results[] = {"V", "Z", "Ljava/lang/String;", "Ljava/lang/Object;"};
    for (const char* r : results) {
      jmethodID id = env->GetMethodID(cls, method.c_str(), (sig + r).c_str());
      if (!id) {
        env->ExceptionClear();
        continue;
      }
      const jvalue* argv = vals.empty() ? nullptr : vals.data();
      HostResult out = HostResult::Nothing();
      if (r[0] == 'V') {
        env->CallVoidMethodA(obj_, id, argv);
      } else if (r[0] == 'Z') {
        out = HostResult::Bool(env->CallBooleanMethodA(obj_, id, argv) == JNI_TRUE);
      } else if (std::string_view(r) == "Ljava/lang/String;") {
        auto s = static_cast<jstring>(env->CallObjectMethodA(obj_, id, argv));
        const char* c = s && !env->ExceptionCheck() ? env->GetStringUTFChars(s, nullptr) : nullptr;
        out = HostResult::String(c ? c : "");
        if (c) env->ReleaseStringUTFChars(s, c);
      } else {
        jobject o = env->CallObjectMethodA(obj_, id, argv);
        out = o ? HostResult::Object(std::make_shared<JniObject>(o)) : HostResult::Fail("null result");
      }
      if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return HostResult::Fail("the host threw in " + method);
      }
      return out;
    }
    return HostResult::Fail("the activity has no method " + method + sig);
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
    Env()->DeleteLocalRef(act);
    return o;
  }

  // The activity's reports, and the cut-out it measured, between frames on the game's thread.
  std::vector<HostReport> TakeReports(double) override {
    if (auto insets = HostMailbox::Shared().TakeInsets())
      if (engine::InputModule* input = engine::InputModule::Current()) input->SetHostSafeInsets(*insets);
    return HostMailbox::Shared().TakeReports();
  }
};

}  // namespace

std::shared_ptr<HostPlayerClass> MakeAndroidHost() { return std::make_shared<JniPlayerClass>(); }

}  // namespace game
