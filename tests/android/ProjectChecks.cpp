/*
 * Holds an Android project's manifest, Gradle scripts and JNI declarations against fixed
 * requirements and words each mismatch as a sentence. The text checks first build a tree with
 * ParseXml or ParseGradle and then look up nodes in it, while CheckJni takes lists that were
 * already extracted. A problem that leaves nothing further to inspect ends a check at once; the
 * others are collected, so one run can report several. No state is kept between calls.
 */
#include "android/ProjectChecks.h"

#include <filesystem>
#include <set>

namespace android_check {

std::vector<std::string> CheckManifest(const std::string& text, const std::string& ns, const std::string& activityClass) {
  std::vector<std::string> p;
  XmlNode root;
  std::string err;
  if (!ParseXml(text, root, err)) return {"the manifest is not well-formed XML: " + err};
  if (root.name != "manifest") return {"the root element is <" + root.name + ">, not <manifest>"};
  if (root.Attr("xmlns:android") != "http://schemas.android.com/apk/res/android")
    p.push_back("the android: namespace is not declared on <manifest>");

  auto feature = [&](const std::string& key, const std::string& value) -> const XmlNode* {
    for (const XmlNode* f : root.Children("uses-feature"))
      if (f->Attr(key) == value) return f;
    return nullptr;
  };
  // The version is found by the attribute being present, not by a feature name. If several entries
  // carry it, the last one is judged.
  const XmlNode* gles = nullptr;
  for (const XmlNode* f : root.Children("uses-feature"))
    if (!f->Attr("android:glEsVersion").empty()) gles = f;
  if (!gles) p.push_back("no <uses-feature android:glEsVersion>: phones without OpenGL ES 3.0 would install it");
  else {
    if (gles->Attr("android:glEsVersion") != "0x00030000")
      p.push_back("glEsVersion is " + gles->Attr("android:glEsVersion") + ", not 0x00030000 (OpenGL ES 3.0)");
    // Only an explicit "false" counts against the feature, since Android takes a missing
    // android:required as true.
    if (gles->Attr("android:required") == "false") p.push_back("OpenGL ES 3.0 is not required");
  }
  for (const char* name : {"android.hardware.touchscreen.multitouch", "android.hardware.touchscreen.multitouch.distinct"}) {
    const XmlNode* f = feature("android:name", name);
    if (!f) p.push_back(std::string("no <uses-feature> ") + name);
    else if (f->Attr("android:required") == "false") p.push_back(std::string(name) + " is not required");
  }
  std::set<std::string> perms;
  for (const XmlNode* u : root.Children("uses-permission")) perms.insert(u->Attr("android:name"));
  for (const char* perm : {"android.permission.INTERNET", "android.permission.ACCESS_NETWORK_STATE",
                           "android.permission.VIBRATE"})
    if (!perms.count(perm)) p.push_back(std::string("the permission ") + perm + " is missing");

  const XmlNode* app = root.Child("application");
  if (!app) {
    p.push_back("no <application>");
    return p;
  }
  const XmlNode* main = nullptr;
  for (const XmlNode* a : app->Children("activity")) {
    std::string name = a->Attr("android:name");
    // Brings the name to its full form, as Android does, before comparing. With ns "com.example",
    // both ".Main" and "Main" become "com.example.Main", while "org.other.Main" already contains a
    // dot and stays as it is.
    if (!name.empty() && name[0] == '.') name = ns + name;
    else if (name.find('.') == std::string::npos) name = ns + "." + name;
    if (name == activityClass) main = a;
  }
  if (!main) {
    p.push_back("no <activity> named " + activityClass);
    return p;
  }
  const std::string orient = main->Attr("android:screenOrientation");
  if (orient != "landscape" && orient != "sensorLandscape" && orient != "userLandscape" && orient != "reverseLandscape")
    p.push_back("the activity's screenOrientation is '" + orient + "', not a landscape one");
  std::string theme = main->Attr("android:theme");
  // An activity without a theme of its own takes the application's, so that one is judged instead.
  // Only the theme's name is searched, not its definition.
  if (theme.empty()) theme = app->Attr("android:theme");
  if (theme.find("Fullscreen") == std::string::npos) p.push_back("the activity's theme '" + theme + "' is not full-screen");
  if (main->Attr("android:exported") != "true") p.push_back("the launcher activity is not exported");
  bool launcher = false;
  for (const XmlNode* f : main->Children("intent-filter")) {
    // Both flags start afresh for each filter, because the action and the category have to stand
    // in the same one: MAIN in one filter and LAUNCHER in another leave `launcher` false.
    bool isMain = false, isLauncher = false;
    for (const XmlNode* a : f->Children("action")) isMain |= a->Attr("android:name") == "android.intent.action.MAIN";
    for (const XmlNode* c : f->Children("category"))
      isLauncher |= c->Attr("android:name") == "android.intent.category.LAUNCHER";
    launcher |= isMain && isLauncher;
  }
  if (!launcher) p.push_back("the activity has no MAIN/LAUNCHER intent filter");
  // Turning the phone must not restart the activity (and the native game with it).
  const std::string changes = main->Attr("android:configChanges");
  for (const char* c : {"orientation", "screenSize", "keyboardHidden"})
    if (changes.find(c) == std::string::npos)
      p.push_back(std::string("configChanges lacks ") + c + ": the activity would restart under the game");
  return p;
}

std::vector<std::string> CheckAppGradle(const std::string& text, const std::string& moduleDir,
                                        const std::string& rootCMakeLists, const std::string& nativeTarget,
                                        AppGradle& out) {
  std::vector<std::string> p;
  GradleBlock root;
  // `v` is shared by the lookups below. Value writes it only when it finds the statement, so each
  // use of `v` has to stand behind a successful Value; otherwise it would still hold an earlier
  // setting.
  std::string err, v;
  if (!ParseGradle(text, root, err)) return {"app/build.gradle does not parse: " + err};
  const GradleBlock* plugins = root.Block("plugins");
  bool appPlugin = false;
  if (plugins)
    for (const std::string& s : plugins->statements) appPlugin |= s.find("'com.android.application'") != std::string::npos;
  if (!appPlugin) p.push_back("the com.android.application plugin is not applied");
  const GradleBlock* android = root.Block("android");
  if (!android) return {"no android { } block"};
  if (android->Value("namespace", v) && !Quoted(v).empty()) out.appNamespace = Quoted(v)[0];
  else p.push_back("no namespace");
  const GradleBlock* dc = android->Block("defaultConfig");
  if (!dc) return {"no android.defaultConfig"};
  // A missing or non-numeric level becomes 0, which the comparisons below then report. For "minSdk
  // 24", Value leaves "24" and atoi gives 24.
  out.minSdk = dc->Value("minSdk", v) ? std::atoi(v.c_str()) : 0;
  out.targetSdk = dc->Value("targetSdk", v) ? std::atoi(v.c_str()) : 0;
  // OpenGL ES 3.0 came with Android 4.3 (API 18); a store takes only recent target levels.
  if (out.minSdk < 18) p.push_back("minSdk " + std::to_string(out.minSdk) + " is below 18 (no OpenGL ES 3.0)");
  if (out.targetSdk < 33 || out.targetSdk < out.minSdk)
    p.push_back("targetSdk " + std::to_string(out.targetSdk) + " is below 33 or below minSdk");
  const GradleBlock* ndk = dc->Block("ndk");
  // The whole list is compared, so 'arm64-v8a' together with 'x86_64' fails just as an empty list
  // does.
  if (!ndk || !ndk->Value("abiFilters", v) || Quoted(v) != std::vector<std::string>{"arm64-v8a"})
    p.push_back("android.defaultConfig.ndk.abiFilters is not exactly 'arm64-v8a'");
  // Two blocks share this name: the one inside defaultConfig picks the CMake targets, the one
  // directly under android names the CMakeLists.txt. Block returns null when nothing matches, so
  // each outer block is tested before its inner one is asked for.
  const GradleBlock* dcNative = dc->Block("externalNativeBuild");
  const GradleBlock* dcCmake = dcNative ? dcNative->Block("cmake") : nullptr;
  if (!dcCmake || !dcCmake->Value("targets", v) || Quoted(v) != std::vector<std::string>{nativeTarget})
    p.push_back("defaultConfig.externalNativeBuild.cmake.targets is not '" + nativeTarget + "'");
  const GradleBlock* native = android->Block("externalNativeBuild");
  const GradleBlock* cmake = native ? native->Block("cmake") : nullptr;
  if (!cmake || !cmake->Value("path", v) || Quoted(v).size() != 1) {
    p.push_back("android.externalNativeBuild.cmake.path is missing");
  } else {
    std::error_code ec;
    // The script's path is relative to the module, so both sides are resolved before comparing:
    // from android/app, '../../CMakeLists.txt' becomes the file two levels up. The weak form
    // accepts paths that do not fully exist, and `ec` keeps a filesystem error from throwing.
    const auto pointed = std::filesystem::weakly_canonical(std::filesystem::path(moduleDir) / Quoted(v)[0], ec);
    const auto want = std::filesystem::weakly_canonical(rootCMakeLists, ec);
    if (pointed != want) p.push_back("the native build is " + pointed.string() + ", not the root " + want.string());
  }
  const GradleBlock* sets = android->Block("sourceSets");
  const GradleBlock* mainSet = sets ? sets->Block("main") : nullptr;
  bool assets = false;
  if (mainSet)
    for (const std::string& s : mainSet->statements)
      assets |= s.rfind("assets.srcDirs", 0) == 0 || s.rfind("assets.srcDir ", 0) == 0 || s.rfind("assets.srcDir(", 0) == 0;
  if (!assets) p.push_back("sourceSets.main adds no assets directory for the prepared game data");
  bool feeds = false;
  // Looks for a top-level block such as tasks.named('preBuild') { dependsOn ... }. An empty block
  // does not count, since it adds no work.
  for (const GradleBlock& b : root.blocks) feeds |= b.head.find("'preBuild'") != std::string::npos && !b.statements.empty();
  if (!feeds) p.push_back("nothing makes the prepared game data before the build");
  return p;
}

std::vector<std::string> CheckSettingsGradle(const std::string& text) {
  GradleBlock root;
  std::string err, v;
  if (!ParseGradle(text, root, err)) return {"settings.gradle does not parse: " + err};
  std::vector<std::string> p;
  if (!root.Value("include", v) || Quoted(v) != std::vector<std::string>{":app"}) p.push_back("settings.gradle does not include ':app'");
  if (!root.Block("pluginManagement") || !root.Block("pluginManagement")->Block("repositories"))
    p.push_back("settings.gradle has no pluginManagement.repositories (the Android plugin comes from google())");
  return p;
}

std::vector<std::string> CheckJni(const std::vector<JavaNative>& natives, const std::vector<CppJniExport>& exports) {
  std::vector<std::string> p;
  std::set<std::string> declared;
  for (const JavaNative& n : natives) {
    const std::string sym = JniSymbol(n.javaClass, n.name);
    declared.insert(sym);
    const CppJniExport* e = nullptr;
    for (const CppJniExport& x : exports)
      if (x.symbol == sym) e = &x;
    if (!e) {
      p.push_back(n.javaClass + "." + n.name + " has no native function " + sym);
      continue;
    }
    // The list JNI prescribes: the environment, the class for a static method or the object for an
    // instance one, then the Java parameters. A static method taking (int, String) wants JNIEnv*,
    // jclass, jint, jstring. Types are compared as text, in order; the return type is not part of
    // it.
    std::vector<std::string> want{"JNIEnv*", n.isStatic ? "jclass" : "jobject"};
    for (const std::string& t : n.params) want.push_back(JniType(t));
    if (e->params != want) {
      std::string got, exp;
      for (const std::string& t : e->params) got += t + " ";
      for (const std::string& t : want) exp += t + " ";
      p.push_back(sym + " takes ( " + got + ") but " + n.name + " needs ( " + exp + ")");
    }
  }
  // The reverse direction catches a function left behind after its Java method was renamed, which
  // the loop above cannot see.
  for (const CppJniExport& x : exports)
    if (!declared.count(x.symbol)) p.push_back(x.symbol + " is exported but no activity declares it native");
  return p;
}

}  // namespace android_check
