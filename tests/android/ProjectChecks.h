#pragma once
// What the phone's build needs of its project files, as lists of problems (empty: fine), so the
// same checks run on the real files and on broken copies of them.
#include <string>
#include <vector>

#include "android/ProjectFiles.h"

namespace android_check {

// The manifest: OpenGL ES 3.0 required, multi-touch, the services' permissions, and one
// landscape, full-screen launcher activity named `activityClass`.
std::vector<std::string> CheckManifest(const std::string& manifestText, const std::string& appNamespace,
                                       const std::string& activityClass);

// The app module's build script: the native build of `cmakeLists` (which must be the
// repository's root CMakeLists.txt) for arm64-v8a, target `nativeTarget`, sensible SDK levels
// and the prepared game data among the assets. `moduleDir` is where the script is.
struct AppGradle {
  std::string appNamespace;
  int minSdk = 0, targetSdk = 0;
};
std::vector<std::string> CheckAppGradle(const std::string& text, const std::string& moduleDir,
                                        const std::string& rootCMakeLists, const std::string& nativeTarget,
                                        AppGradle& out);
std::vector<std::string> CheckSettingsGradle(const std::string& text);

// The activity's native methods against the JNI functions the native side exports.
std::vector<std::string> CheckJni(const std::vector<JavaNative>& natives, const std::vector<CppJniExport>& exports);

}  // namespace android_check
