#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "android/ProjectFiles.h"

namespace fs = std::filesystem;

namespace {

// A folder of the test's own under the temporary folder, gone afterwards.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "citybreak-android-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The targets of a configured build tree, read through CMake's file API: each target's type,
// sources (relative to the repository) and the targets it depends on.
struct Target {
  std::string type;
  std::set<std::string> sources;
  std::set<std::string> deps;  // target names
};
using CodeModel = std::map<std::string, Target>;

// Configures the repository into `build` with `options`; false with the output on failure.
bool Configure(const fs::path& build, const std::string& options, CodeModel& model, std::string& log) {
  fs::create_directories(build / ".cmake/api/v1/query");
  std::ofstream(build / ".cmake/api/v1/query/codemodel-v2").put('\n');
  const fs::path out = build / "configure.log";
  const std::string cmd = std::string("\"") + CITYBREAK_CMAKE + "\" -S \"" + CITYBREAK_SOURCE_DIR + "\" -B \"" +
                          build.string() + "\" -G \"" + CITYBREAK_GENERATOR + "\" -DCMAKE_CXX_COMPILER=\"" +
                          CITYBREAK_CXX + "\" -DCMAKE_C_COMPILER=\"" + CITYBREAK_CC +
                          "\" -DCMAKE_BUILD_TYPE=Release -DCITYBREAK_TESTS=OFF -DCITYBREAK_BENCH=OFF " + options +
                          " > \"" + out.string() + "\" 2>&1";
  const int rc = std::system(cmd.c_str());
  log = android_check::ReadText(out.string());
  if (rc != 0) return false;
  fs::path index;
  for (const auto& f : fs::directory_iterator(build / ".cmake/api/v1/reply"))
    if (f.path().filename().string().rfind("index-", 0) == 0) index = f.path();
  if (index.empty()) return false;
  const fs::path reply = index.parent_path();
  const auto idx = nlohmann::json::parse(android_check::ReadText(index.string()));
  std::string cm;
  for (const auto& o : idx["objects"])
    if (o["kind"] == "codemodel") cm = o["jsonFile"];
  const auto code = nlohmann::json::parse(android_check::ReadText((reply / cm).string()));
  const auto& targets = code["configurations"][0]["targets"];
  std::map<std::string, std::string> names;  // id -> name
  for (const auto& t : targets) names[t["id"]] = t["name"];
  const fs::path root = fs::weakly_canonical(CITYBREAK_SOURCE_DIR);
  for (const auto& t : targets) {
    const auto j = nlohmann::json::parse(android_check::ReadText((reply / t["jsonFile"].get<std::string>()).string()));
    Target& m = model[t["name"]];
    m.type = j["type"];
    for (const auto& s : j.value("sources", nlohmann::json::array())) {
      fs::path p = s["path"].get<std::string>();
      if (p.is_absolute()) p = fs::relative(p, root);
      if (p.extension() == ".cpp" || p.extension() == ".c") m.sources.insert(p.generic_string());
    }
    for (const auto& d : j.value("dependencies", nlohmann::json::array())) m.deps.insert(names[d["id"]]);
  }
  return true;
}

// Every source compiled into `target` and the libraries it depends on.
std::set<std::string> SourceClosure(const CodeModel& m, const std::string& target) {
  std::set<std::string> seen, out;
  std::vector<std::string> pending{target};
  while (!pending.empty()) {
    std::string t = pending.back();
    pending.pop_back();
    if (!seen.insert(t).second || !m.count(t)) continue;
    const Target& x = m.at(t);
    out.insert(x.sources.begin(), x.sources.end());
    for (const std::string& d : x.deps) pending.push_back(d);
  }
  return out;
}

// The phone's libcitybreak.so, as Gradle asks the root CMakeLists for it, holds the same game as
// the desktop program: the same sources, but for the entry point and the host behind the bridge.
// Configured with this machine's compiler (the build itself needs the NDK's jni.h and SDL's
// Android glue).
TEST(AndroidNativeLibrary, TheSharedLibraryHoldsTheDesktopGameWithThePhonesEntryAndHost) {
  TempDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  CodeModel desktop, phone;
  std::string log;
  ASSERT_TRUE(Configure(scratch.path() / "desktop", "", desktop, log)) << log;
  ASSERT_TRUE(Configure(scratch.path() / "phone", "-DCITYBREAK_ANDROID_LIBRARY=ON", phone, log)) << log;

  ASSERT_TRUE(desktop.count("citybreak") && phone.count("citybreak"));
  EXPECT_EQ(desktop["citybreak"].type, "EXECUTABLE");
  EXPECT_EQ(phone["citybreak"].type, "SHARED_LIBRARY");

  const std::set<std::string> d = SourceClosure(desktop, "citybreak"), p = SourceClosure(phone, "citybreak");
  std::set<std::string> onlyDesktop, onlyPhone;
  for (const std::string& s : d)
    if (!p.count(s)) onlyDesktop.insert(s);
  for (const std::string& s : p)
    if (!d.count(s)) onlyPhone.insert(s);
  const std::set<std::string> desktopOwn = {"app/main.cpp", "game/platform/AndroidHost.cpp",
                                            "engine/core/alloc_hook/AllocationHook.cpp"};
  const std::set<std::string> phoneOwn = {"app/android/AndroidMain.cpp", "game/platform/android/AndroidHost.cpp",
                                          "game/platform/android/AndroidJni.cpp"};
  EXPECT_EQ(onlyDesktop, desktopOwn);
  EXPECT_EQ(onlyPhone, phoneOwn);
  EXPECT_GT(p.size(), 100u) << "the whole game, not a shell around it";
}

}  // namespace
