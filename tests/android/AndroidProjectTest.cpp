/*
 * Checks the Android project by reading its real manifest, Gradle scripts, Java sources and JNI
 * C++ files from the source tree, with no Gradle build. Each checker is first run on the files as
 * they are and must report nothing; then it gets copies edited in memory, or edited lists of
 * parsed methods, and must name the problem each edit brings. The last test works the other way
 * round: it runs the SDK bridge against a recording host and compares the method names and
 * argument types it asked for with what the Java activity declares.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "android/ProjectChecks.h"
#include "android/ProjectFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "game/platform/ADHelper.h"
#include "game/platform/DevHost.h"
#include "game/platform/SDKManager.h"

namespace fs = std::filesystem;
using namespace android_check;

namespace {

// CITYBREAK_SOURCE_DIR is a macro that has to be defined when this is compiled. The constants
// below are built from this one, so it must stay first: within one source file they are
// initialised from top to bottom.
const std::string kRoot = CITYBREAK_SOURCE_DIR;
const std::string kAndroid = kRoot + "/android";
const std::string kManifest = kAndroid + "/app/src/main/AndroidManifest.xml";
const std::string kAppGradle = kAndroid + "/app/build.gradle";
const std::string kActivityClass = "com.citybreak.game.CitybreakActivity";
// JavaSources compares this with the paths a directory walk yields, and fs::path equality goes by
// spelling, not by the file on disk. It therefore has to begin with the same text as the folder
// the walk starts from.
const std::string kActivityJava = kAndroid + "/app/src/main/java/com/citybreak/game/CitybreakActivity.java";

// One edit of a real file: `from` replaced by `to` (the first time), and the problem it must bring.
struct Breakage {
  // Printed in the failure message, to tell which case of a table went wrong.
  const char* name;
  std::string from, to;
  // The app Gradle cases may put NO PROBLEM here, for an edit that must leave the list of problems
  // empty.
  std::string problem;  // a part of one reported problem
};

// Returns an edited copy; the file on disk is not touched. A `from` that is no longer in the file
// is a failure of its own, since the case would otherwise test nothing. It is an EXPECT because
// gtest's ASSERT macros return without a value and so cannot be used in a function that returns a
// string.
std::string Broken(const std::string& text, const Breakage& b) {
  const size_t at = text.find(b.from);
  EXPECT_NE(at, std::string::npos) << b.name << ": the file no longer holds '" << b.from << "'";
  if (at == std::string::npos) return text;
  // With `from` "minSdk 24" and `to` "minSdk 16", the text before the match is kept, the new words
  // go in, and copying resumes 9 characters after the match began. An empty `to` simply cuts the
  // match out.
  return text.substr(0, at) + b.to + text.substr(at + b.from.size());
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += "\n  " + x;
  return s;
}

// One problem holding the expected words is enough. Further problems are allowed, because a single
// edit can upset several checks at once.
void ExpectProblem(const std::vector<std::string>& problems, const Breakage& b) {
  bool found = false;
  for (const std::string& p : problems) found |= p.find(b.problem) != std::string::npos;
  EXPECT_TRUE(found) << b.name << ": expected a problem with '" << b.problem << "', got:" << Joined(problems);
}

// Runs the whole Gradle check just for the namespace it leaves in g, and drops the problems, which
// the Gradle tests assert themselves. The manifest needs it because Android completes an activity
// name with a leading dot, such as .CitybreakActivity, from the namespace.
std::string Namespace() {
  AppGradle g;
  CheckAppGradle(ReadText(kAppGradle), kAndroid + "/app", kRoot + "/CMakeLists.txt", "citybreak", g);
  return g.appNamespace;
}

// ---- the manifest ----

TEST(AndroidManifest, DeclaresALandscapeFullScreenGlEs3GameWithTheServicesPermissions) {
  const std::string text = ReadText(kManifest);
  // Stops here with the path, so that an empty text does not turn into a long list of manifest
  // problems.
  ASSERT_FALSE(text.empty()) << kManifest;
  EXPECT_EQ(Namespace(), "com.citybreak.game");
  EXPECT_EQ(CheckManifest(text, Namespace(), kActivityClass), std::vector<std::string>{});
}

TEST(AndroidManifest, EachBreakageIsReported) {
  const std::string text = ReadText(kManifest);
  // The edits match the manifest's exact text, down to the line break and indentation before
  // <intent in the full-screen case, which picks out the theme standing right before an intent
  // element. Reformatting the manifest can therefore make a case fail in Broken; its `from` then
  // has to follow the new layout.
  const Breakage cases[] = {
      {"not XML", "</manifest>", "</manifest", "not well-formed"},
      {"unclosed element", "<application", "<application><oops", "not well-formed"},
      {"ES 2 only", "0x00030000", "0x00020000", "not 0x00030000"},
      {"ES 3 optional", "android:glEsVersion=\"0x00030000\" android:required=\"true\"",
       "android:glEsVersion=\"0x00030000\" android:required=\"false\"", "OpenGL ES 3.0 is not required"},
      {"no multi-touch", "android.hardware.touchscreen.multitouch\"", "android.hardware.touchscreen.single\"",
       "multitouch"},
      {"no vibration", "android.permission.VIBRATE", "android.permission.CAMERA", "VIBRATE"},
      {"no network state", "android.permission.ACCESS_NETWORK_STATE", "android.permission.NFC", "ACCESS_NETWORK_STATE"},
      {"portrait", "sensorLandscape", "portrait", "not a landscape one"},
      {"not full screen", "android:theme=\"@android:style/Theme.NoTitleBar.Fullscreen\">\n            <intent",
       "android:theme=\"@android:style/Theme.Material\">\n            <intent", "not full-screen"},
      {"another activity", ".CitybreakActivity", ".MainActivity", "no <activity> named"},
      {"no launcher", "android.intent.category.LAUNCHER", "android.intent.category.DEFAULT", "MAIN/LAUNCHER"},
      {"restarts on turning", "orientation|", "", "lacks orientation"},
  };
  // The namespace is written out here, so these cases do not depend on the Gradle script. The test
  // above holds the script to the same value.
  for (const Breakage& b : cases) ExpectProblem(CheckManifest(Broken(text, b), "com.citybreak.game", kActivityClass), b);
}

// ---- the Gradle scripts ----

TEST(AndroidGradle, TheAppModuleBuildsTheRootCMakeProjectForArm64) {
  AppGradle g;
  const auto problems = CheckAppGradle(ReadText(kAppGradle), kAndroid + "/app", kRoot + "/CMakeLists.txt", "citybreak", g);
  EXPECT_EQ(problems, std::vector<std::string>{});
  // A stricter floor than the checker's own, whose message for minSdk 16 speaks of "below 18": a
  // script with minSdk 20 would have to fail here.
  EXPECT_GE(g.minSdk, 24);
  EXPECT_GE(g.targetSdk, 34);
  EXPECT_EQ(CheckSettingsGradle(ReadText(kAndroid + "/settings.gradle")), std::vector<std::string>{});
  GradleBlock top;
  std::string err;
  ASSERT_TRUE(ParseGradle(ReadText(kAndroid + "/build.gradle"), top, err)) << err;
  // Block gives a null pointer when there is no such block, so this has to stop the test before
  // the next line follows the pointer. That line looks at the first statement only, which means
  // the Android application plugin must be listed first.
  ASSERT_NE(top.Block("plugins"), nullptr);
  EXPECT_NE(top.Block("plugins")->statements.at(0).find("com.android.application"), std::string::npos);
}

TEST(AndroidGradle, EachBreakageIsReported) {
  const std::string text = ReadText(kAppGradle);
  // The brace and string cases test the parser, the others the values read from a script that
  // still parses. The game data case keeps the name gameDataDir and changes only assets to res, so
  // finding the variable somewhere in the script is not enough to pass. The last case adds a brace
  // inside a comment, which must not upset the count.
  const Breakage cases[] = {
      {"a brace too many", "android {", "android {{", "never closed"},
      {"a brace too few", "    buildTypes {", "    buildTypes ", "closes nothing"},
      {"an open string", "namespace 'com.citybreak.game'", "namespace 'com.citybreak.game", "never closed"},
      {"32-bit too", "abiFilters 'arm64-v8a'", "abiFilters 'arm64-v8a', 'armeabi-v7a'", "abiFilters"},
      {"no ABI filter", "abiFilters 'arm64-v8a'", "", "abiFilters"},
      {"another CMake project", "path file('../../CMakeLists.txt')", "path file('src/main/cpp/CMakeLists.txt')",
       "not the root"},
      {"the wrong target", "targets 'citybreak'", "targets 'app_lib'", "targets is not"},
      {"ES 3 not there yet", "minSdk 24", "minSdk 16", "below 18"},
      {"an old target", "targetSdk 34", "targetSdk 28", "targetSdk 28"},
      {"no game data", "assets.srcDir gameDataDir", "res.srcDir gameDataDir", "no assets directory"},
      {"a brace in a comment does not count", "// SDL2's source tree,", "// { SDL2's source tree,", "NO PROBLEM"},
  };
  for (const Breakage& b : cases) {
    // A fresh record for each case, so that values read from one edited script cannot show up in
    // the next.
    AppGradle g;
    const auto problems = CheckAppGradle(Broken(text, b), kAndroid + "/app", kRoot + "/CMakeLists.txt", "citybreak", g);
    if (b.problem == "NO PROBLEM")
      EXPECT_EQ(problems, std::vector<std::string>{}) << b.name;
    else
      ExpectProblem(problems, b);
  }
  const Breakage settings{"no app module", "include ':app'", "include ':game'", "does not include ':app'"};
  ExpectProblem(CheckSettingsGradle(Broken(ReadText(kAndroid + "/settings.gradle"), settings)), settings);
}

// ---- JNI: the activity's native methods and the native side's exports ----

std::vector<CppJniExport> NativeExports() {
  // Looks only at the .cpp files directly inside the two folders, not in subfolders. The order of
  // files within a folder is unspecified, so callers must not count on a particular export coming
  // first. A missing folder throws, which gtest reports as a failure.
  std::vector<CppJniExport> out;
  for (const char* dir : {"game/platform/android", "app/android"})
    for (const auto& f : fs::directory_iterator(kRoot + "/" + dir))
      if (f.path().extension() == ".cpp")
        for (const CppJniExport& e : ReadCppJni(ReadText(f.path().string()))) out.push_back(e);
  return out;
}

// Native methods are gathered from every Java file under the source folder, but ordinary methods
// from the activity alone, since the bridge's host calls are checked against that class.
void JavaSources(std::vector<JavaNative>& natives, std::vector<JavaMethod>& methods) {
  for (const auto& f : fs::recursive_directory_iterator(kAndroid + "/app/src/main/java"))
    if (f.path().extension() == ".java") {
      // Takes the methods of the other classes and is thrown away with each file.
      std::vector<JavaMethod> m;
      ReadJava(ReadText(f.path().string()), natives, f.path() == fs::path(kActivityJava) ? methods : m);
    }
}

TEST(AndroidJni, EveryNativeMethodOfTheActivityHasItsFunctionAndNoFunctionIsLeftOver) {
  std::vector<JavaNative> natives;
  std::vector<JavaMethod> methods;
  JavaSources(natives, methods);
  const std::vector<CppJniExport> exports = NativeExports();
  // A floor against an empty scan: if no Java file were read, there would be no native method left
  // for CheckJni to find fault with.
  ASSERT_GE(natives.size(), 2u) << "the reports and the cut-out's insets";
  EXPECT_EQ(CheckJni(natives, exports), std::vector<std::string>{});
}

TEST(AndroidJni, MismatchesAreReported) {
  std::vector<JavaNative> natives;
  std::vector<JavaMethod> methods;
  JavaSources(natives, methods);
  const std::vector<CppJniExport> exports = NativeExports();
  struct Case {
    const char* name;
    std::function<void(std::vector<JavaNative>&, std::vector<CppJniExport>&)> edit;
    const char* problem;
  };
  // These edits change the parsed lists rather than the source text. They need at least two
  // natives, one export, and a parameter on that export. The static case rests on JNI passing a
  // jclass to a static method's function and a jobject to an instance method's. The last case goes
  // the opposite way, from an export back to a missing declaration.
  const Case cases[] = {
      {"renamed in Java", [](auto& n, auto&) { n[0].name += "2"; }, "has no native function"},
      {"an extra parameter", [](auto& n, auto&) { n[0].params.push_back("int"); }, "needs"},
      {"a String taken as an int", [](auto&, auto& e) { e[0].params.back() = "jint"; }, "takes"},
      {"no longer static", [](auto& n, auto&) { n[0].isStatic = false; }, "jobject"},
      {"moved to another class", [](auto& n, auto&) { n[1].javaClass = "com.citybreak.game.Other"; }, "no native function"},
      {"a function nobody declares", [](auto&, auto& e) { e.push_back({"Java_com_citybreak_game_CitybreakActivity_gone", {}}); },
       "no activity declares"},
  };
  for (const Case& c : cases) {
    // Copies for each case, so one edit does not carry over into the next.
    auto n = natives;
    auto e = exports;
    c.edit(n, e);
    const auto problems = CheckJni(n, e);
    bool found = false;
    for (const std::string& p : problems) found |= p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ":" << Joined(problems);
  }
}

// Dots turn into underscores, so a real underscore has to become _1. Other characters are written
// as _0 and four hex digits per UTF-16 unit: the bytes c3 a9 are U+00E9 and give _000e9, while the
// four-byte character is U+1F697, which takes the two units d83d and de97 and so gives two groups.
TEST(AndroidJni, SymbolsAreMangledAsTheVmLooksThemUp) {
  const struct {
    const char* cls;
    const char* method;
    const char* symbol;
  } cases[] = {
      {"com.citybreak.game.CitybreakActivity", "nativeSafeInsets", "Java_com_citybreak_game_CitybreakActivity_nativeSafeInsets"},
      {"com.city_break.Game", "on_report", "Java_com_city_1break_Game_on_1report"},
      {"a.B", "x\xc3\xa9", "Java_a_B_x_000e9"},
      {"a.B", "f\xf0\x9f\x9a\x97", "Java_a_B_f_0d83d_0de97"},
  };
  for (const auto& c : cases) EXPECT_EQ(JniSymbol(c.cls, c.method), c.symbol) << c.method;
}

// ---- the host methods the bridge calls by name exist on the activity, with those types ----

// The bridge's engine presses and releases the back key through BackKey.
class AndroidHostMethods : public ::testing::Test {
 protected:
  void SetUp() override {
    game::SDKManager::ResetShared();
    game::ADHelper::ResetShared();
    engine::Log::Reset();
  }
  // BackKey is cleared because the lambda in it refers to the engine and input module of the test
  // body, which are already gone when this runs. It also runs after an ASSERT has cut the test
  // short.
  void TearDown() override {
    BackKey = nullptr;
    game::SDKManager::ResetShared();
    engine::Log::Reset();
  }
  // Static so that the capture-free lambda in the call table can reach it. The table is built
  // before the engine exists; the function is filled in afterwards, before the loop runs the
  // table.
  static std::function<void()> BackKey;
};
std::function<void()> AndroidHostMethods::BackKey;

TEST_F(AndroidHostMethods, EveryMethodTheBridgeCallsIsDeclaredByTheActivityWithMatchingTypes) {
  std::vector<JavaNative> natives;
  std::vector<JavaMethod> methods;
  JavaSources(natives, methods);
  struct Call {
    const char* what;
    std::function<void(game::SDKManager&)> run;
    std::string method;
    std::string javaReturn;  // "" for a method every Activity has
    std::vector<std::string> javaParams;
  };
  using M = game::SDKManager;
  // Each row runs one bridge method and names the host method and Java types that must come out of
  // it. The names need not match one to one: ShowPage and ShowPage2 both end in
  // showInterstitialAd, and the video id given as the text "1" must arrive as an int.
  const std::vector<Call> calls = {
      {"GetSwitch", [](M& b) { b.GetSwitch(); }, "isShowAdButton", "boolean", {}},
      {"ShowVideo", [](M& b) { b.ShowVideo("1", nullptr, nullptr); }, "showRewardVideoAd", "void", {"int"}},
      {"ShowBanner", [](M& b) { b.ShowBanner(); }, "showBannerAd", "void", {"String"}},
      {"CloseBanner", [](M& b) { b.CloseBanner(); }, "closeBannerAd", "void", {}},
      {"ShowPage", [](M& b) { b.ShowPage(); }, "showInterstitialAd", "void", {"int"}},
      {"ShowPage2", [](M& b) { b.ShowPage2(); }, "showInterstitialAd", "void", {"int"}},
      {"Vibrate", [](M& b) { b.Vibrate(40); }, "vibrateShort", "void", {"int"}},
      {"IsShowGameAttack", [](M& b) { b.IsShowGameAttack(); }, "isShowGameAttack", "boolean", {}},
      {"OnEventAnalytics", [](M& b) { b.OnEventAnalytics("k", "v"); }, "onEventAnalytics", "void", {"String", "String"}},
      {"IsShowFeedback", [](M& b) { b.IsShowFeedback(); }, "isShowFeedback", "boolean", {}},
      {"ShowFeedback", [](M& b) { b.ShowFeedback(); }, "showFeedback", "void", {}},
      {"ShowFloatIconAd", [](M& b) { b.ShowFloatIconAd(); }, "showFloatIconAd", "void", {}},
      {"CloseFloatIconAd", [](M& b) { b.CloseFloatIconAd(); }, "closeFloatIconAd", "void", {}},
      {"ShowDefaultBannerAd", [](M& b) { b.ShowDefaultBannerAd(); }, "showDefaultBannerAd", "void", {}},
      {"ShowNativeBannerAd", [](M& b) { b.ShowNativeBannerAd(); }, "showNativeBannerAd", "void", {}},
      {"GetAPKChannel", [](M& b) { b.GetAPKChannel(); }, "getApkChannel", "String", {}},
      {"OnRenderMain", [](M& b) { b.OnRenderMain(); }, "onRenderMain", "void", {}},
      {"IsShowMode", [](M& b) { b.IsShowMode(); }, "isShowMode", "String", {}},
      {"IsShowModeGame", [](M& b) { b.IsShowModeGame(); }, "isShowModeGame", "String", {}},
      {"IsShowModeGameName", [](M& b) { b.IsShowModeGameName(); }, "isShowModeGameName", "String", {}},
      {"IsShowPrivacyPolicy", [](M& b) { b.IsShowPrivacyPolicy(); }, "isShowPrivacyPolicy", "boolean", {}},
      {"ShowPrivacyPolicy", [](M& b) { b.ShowPrivacyPolicy(); }, "showPrivacyPolicy", "void", {}},
      {"ShowMoreGame", [](M& b) { b.ShowMoreGame(); }, "showMoreGame", "void", {}},
      {"IsShowMoreGame", [](M& b) { b.IsShowMoreGame(); }, "isShowMoreGame", "boolean", {}},
      {"GetSDKConfig", [](M& b) { b.GetSDKConfig(); }, "getSDKConf", "String", {}},
      {"CancelVirate", [](M& b) { b.CancelVirate(); }, "getSystemService", "", {"String"}},
      {"the back key", [](M&) { BackKey(); }, "quit", "void", {}},
  };
  // The test keeps its own pointer to the host it installs, because the recorded calls are read
  // back from it below.
  auto host = std::make_shared<game::DevHost>("");
  game::SDKManager::InstallHost(host);
  engine::Engine e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""});
  auto* input = e.AddModule<engine::InputModule>(e);
  // A frame runs after the press and another after the release, so the two are not handed over in
  // the same frame and the key is up again at the end.
  BackKey = [&] {
    input->QueueKey(engine::KeyCode::Escape, true);
    e.RunFrames(1);
    input->QueueKey(engine::KeyCode::Escape, false);
    e.RunFrames(1);
  };
  game::SDKManager* bridge = e.scene().CreateObject("SDKManager")->AddComponent<game::SDKManager>();
  // Checked before the loop, so a bridge that does not take itself for Android fails here and not
  // as a missing call.
  ASSERT_TRUE(bridge->IsAndroid());
  for (const Call& c : calls) {
    SCOPED_TRACE(c.what);
    // The record keeps growing over the whole loop, so the search starts at its length before this
    // call. Otherwise ShowPage2 would be satisfied by the showInterstitialAd that ShowPage left
    // behind.
    const size_t before = host->calls().size();
    c.run(*bridge);
    // The call of its own (a rewarded video asks whether videos are on first).
    const game::DevHost::CallRecord* found = nullptr;
    for (size_t i = before; i < host->calls().size() && !found; ++i)
      if (host->calls()[i].method == c.method) found = &host->calls()[i];
    ASSERT_NE(found, nullptr) << "the bridge did not call " << c.method;
    const game::DevHost::CallRecord& r = *found;
    std::vector<std::string> kinds;
    // Whatever is not an int counts as a String. Vibrate(40) gives the list {"int"}, and the
    // comparison covers the number and order of arguments as well as their types.
    for (const game::HostArg& a : r.args) kinds.push_back(std::holds_alternative<int>(a) ? "int" : "String");
    EXPECT_EQ(kinds, c.javaParams) << "the JNI signature the bridge asks for";
    if (c.javaReturn.empty()) continue;
    bool declared = false;
    // Name and parameters must both match before the return type is compared, so an overload with
    // other parameters is passed over instead of being reported as a wrong return type.
    for (const JavaMethod& m : methods)
      if (m.name == c.method && m.params == c.javaParams) {
        declared = true;
        EXPECT_EQ(m.returnType, c.javaReturn) << c.method;
      }
    EXPECT_TRUE(declared) << "CitybreakActivity has no public " << c.method;
  }
}

}  // namespace
