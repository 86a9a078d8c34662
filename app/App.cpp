#include "app/App.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/DumpWriter.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/ScriptPlayer.h"
#include "game/platform/AndroidHost.h"
#include "game/platform/DevHost.h"
#include "game/platform/SDKManager.h"

namespace app {

App::App(AppOptions options) : options_(std::move(options)) {}
App::~App() = default;

int App::Fail(const std::string& message) {
  std::cerr << message << "\n";
  return 2;
}

void App::SetUpEngine(engine::Engine& e) { content::RegisterAll(e); }

int App::Run() {
  if (!options_.headless) return Fail("citybreak: this build has no window yet; run with --headless");
  return RunHeadless();
}

int App::RunHeadless() {
  namespace fs = std::filesystem;
  fs::path dataDir = options_.dataDir.empty() ? engine::Prefs::DefaultDataDir() : fs::path(options_.dataDir);
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) return Fail("citybreak: cannot use the data folder " + dataDir.string() + ": " + ec.message());
  if (!engine::Prefs::OpenFile(dataDir / "prefs.db"))
    std::cerr << "citybreak: " << engine::Prefs::LastOpenProblem() << "\n";

  if (options_.host == "dev")
    game::SDKManager::InstallHost(std::make_shared<game::DevHost>((dataDir / "host.log").string()));
  else
    game::SDKManager::InstallHost(game::MakeAndroidHost());

  engine::EngineConfig cfg;
  cfg.headless = true;
  cfg.fixedFrameTime = static_cast<float>(options_.dt.value_or(1.0 / 30.0));
  cfg.seed = options_.seed;
  cfg.dataDir = dataDir.string();
  engine_ = std::make_unique<engine::Engine>(cfg);
  engine::Engine& e = *engine_;
  script_ = e.AddModule<engine::ScriptPlayer>(e);
  SetUpEngine(e);

  if (!options_.inputFile.empty()) {
    std::string err;
    if (!script_->LoadFile(options_.inputFile, err)) return Fail("citybreak: " + err);
  }

  std::string sceneName = options_.scene;
  if (sceneName.empty()) sceneName = e.HasScene("Init") ? "Init" : "Empty";
  if (!e.HasScene(sceneName)) {
    std::string names;
    for (auto& n : e.SceneNames()) names += " " + n;
    return Fail("citybreak: unknown scene '" + sceneName + "' (scenes:" + names + ")");
  }

  DumpWriter dump;
  if (!options_.dumpFile.empty()) {
    std::string err;
    if (!dump.Open(options_.dumpFile, err)) return Fail(err);
  }

  e.LoadScene(sceneName);

  long long maxFrames = -1;
  if (options_.frames) maxFrames = *options_.frames;
  if (options_.seconds) {
    long long f = static_cast<long long>(std::ceil(*options_.seconds / cfg.fixedFrameTime - 1e-9));
    maxFrames = maxFrames < 0 ? f : std::min(maxFrames, f);
  }

  int code = 0;
  for (long long i = 0; maxFrames < 0 || i < maxFrames; ++i) {
    e.Frame();
    if (script_->failed()) {
      code = Fail("citybreak: " + script_->error());
      break;
    }
    if (options_.dumpEvery > 0 && e.time().frameCount % static_cast<uint64_t>(options_.dumpEvery) == 0)
      dump.WriteLine(DumpWriter::Snapshot(e));
    if (e.quitRequested()) break;
  }

  if (code != 0) {
    dump.Discard();
    return code;
  }
  if (dump.open()) {
    if (options_.dumpEvery <= 0 || e.time().frameCount % static_cast<uint64_t>(options_.dumpEvery) != 0)
      dump.WriteLine(DumpWriter::Snapshot(e));
    std::string err;
    if (!dump.Finish(err)) return Fail(err);
  }
  return code;
}

}  // namespace app
