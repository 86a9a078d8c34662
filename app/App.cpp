#include "app/App.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/DumpWriter.h"
#include "app/NavDebugView.h"
#include "app/SaveSoak.h"
#include "app/WindowedHost.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MessageText.h"
#include "engine/core/Prefs.h"
#include "engine/core/ScriptPlayer.h"
#include "engine/core/WarmUp.h"
#include "engine/core/SqlitePrefsStore.h"
#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/GamepadModule.h"
#include "engine/input/InputModule.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/TweenModule.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiScriptEvents.h"
#include "game/platform/AndroidHost.h"
#include "game/platform/DevHost.h"
#include "game/platform/SDKManager.h"

namespace app {

namespace {

// How the save file was opened, in every scene (the game's own notice is in "progress").
nlohmann::json DumpPrefs() {
  engine::PrefsStore& store = engine::Prefs::Store();
  nlohmann::json j = {{"persistent", store.IsPersistent()}, {"problem", store.LastOpenProblem()}};
  if (auto* file = dynamic_cast<engine::SqlitePrefsStore*>(&store)) {
    j["path"] = file->Path().string();
    j["outcome"] = engine::SqlitePrefsStore::OutcomeName(file->outcome());
    j["movedAside"] = file->MovedAsidePath().string();
    j["writeProblem"] = file->WriteProblem();
  }
  return j;
}

}  // namespace

App::App(AppOptions options) : options_(std::move(options)) {}
App::~App() = default;

int App::Fail(const std::string& message) {
  std::cerr << message << "\n";
  return 2;
}

void App::SetUpEngine(engine::Engine& e) {
  // Input right after the script player, whose events it applies in the same input phase. Headless,
  // input and rendering keep their state and touch no SDL video or GL.
  if (!e.GetModule<engine::InputModule>()) e.AddModule<engine::InputModule>(e);
  if (!e.GetModule<engine::UiModule>()) e.AddModule<engine::UiModule>(e);
  if (!e.GetModule<engine::TweenModule>()) e.AddModule<engine::TweenModule>(e);
  engine::InstallUiScriptEvents(e);
  // Animators updating in the physics step run before the simulation of that step.
  if (!e.GetModule<engine::AnimModule>()) e.AddModule<engine::AnimModule>();
  if (!e.GetModule<engine::PhysicsWorld>()) e.AddModule<engine::PhysicsWorld>();
  if (!e.GetModule<engine::AudioModule>())
    e.AddModule<engine::AudioModule>(e, engine::AudioModule::CreateBackend(e.config().headless));
  if (!e.GetModule<engine::NavModule>()) e.AddModule<engine::NavModule>();
  if (!e.GetModule<engine::RenderModule>()) e.AddModule<engine::RenderModule>(e);
  InstallNavDebugView(e);
  content::RegisterAll(e);
}

int App::Run() {
  // ---- windowed runs: a display, or one clear line and exit code 2 ----
  if (options_.headless && !options_.screenshot.empty())
    return Fail("citybreak: --screenshot needs a window; drop --headless (without a display: xvfb-run citybreak ...)");
  if (!options_.headless) {
    std::string why;
    if (!WindowedHost::DisplayAvailable(why))
      return Fail("citybreak: " + why + "; run with --headless, or under xvfb-run (xvfb-run -a citybreak ...)");
  }
  return RunGame();
}

int App::RunGame() {
  namespace fs = std::filesystem;
  const fs::path dataDir = options_.dataDir.empty() ? engine::Prefs::DefaultDataDir() : fs::path(options_.dataDir);

  engine::EngineConfig cfg;
  cfg.headless = options_.headless;
  // Windowed runs follow the real clock unless --dt pins the frame time (repeatable captures).
  cfg.fixedFrameTime = static_cast<float>(options_.dt.value_or(options_.headless ? 1.0 / 30.0 : 0.0));
  cfg.seed = options_.seed;
  cfg.dataDir = dataDir.string();
  engine_ = std::make_unique<engine::Engine>(cfg);
  engine::Engine& e = *engine_;
  script_ = e.AddModule<engine::ScriptPlayer>(e);
  // What the script's commands answer goes to stdout, a line per reply line under the command's
  // name, so a script's "help" lists every command.
  script_->onReply = [](const std::string& command, const std::string& reply) {
    const std::string name = command.substr(0, command.find(' '));
    size_t start = 0;
    while (start <= reply.size() && !reply.empty()) {
      size_t end = reply.find('\n', start);
      if (end == std::string::npos) end = reply.size();
      std::cout << name << ": " << reply.substr(start, end - start) << "\n";
      start = end + 1;
    }
    std::cout.flush();
  };
  SetUpEngine(e);
  e.AddModule<SaveSoak>(e);
  e.RegisterDumpSection("prefs", [] { return DumpPrefs(); });

  // Everything the user gave is checked before the data folder is touched.
  if (!options_.inputFile.empty()) {
    std::string err;
    if (!script_->LoadFile(options_.inputFile, err)) return Fail("citybreak: " + err);
  }
  std::string sceneName = options_.scene;
  if (sceneName.empty()) sceneName = e.HasScene("Init") ? "Init" : "Empty";
  if (!e.HasScene(sceneName)) {
    std::string names;
    for (auto& n : e.SceneNames()) names += " " + n;
    return Fail("citybreak: unknown scene " + engine::MessageText::Quote(sceneName) + " (scenes:" + names + ")");
  }
  DumpWriter dump;
  if (!options_.dumpFile.empty()) {
    std::string err;
    if (!dump.Open(options_.dumpFile, err)) return Fail(err);
  }

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec)
    return Fail("citybreak: cannot use the data folder " + engine::MessageText::Quote(dataDir.string(), 4096) + ": " +
                ec.message());
  // The run goes ahead: caches may be read and written from here on.
  engine::WarmUp::Start(e);
  // A problem with the save goes to the log once, from the store; the game shows it as a notice.
  engine::Prefs::OpenFile(dataDir / "prefs.db");
  if (options_.host == "dev")
    game::SDKManager::InstallHost(std::make_shared<game::DevHost>((dataDir / "host.log").string()));
  else
    game::SDKManager::InstallHost(game::MakeAndroidHost());

  if (auto* input = e.GetModule<engine::InputModule>()) input->SetTouchMode(options_.touch);
  std::unique_ptr<WindowedHost> window;
  if (!options_.headless) {
    window = std::make_unique<WindowedHost>(options_);
    std::string err;
    if (!window->Start(e, err)) return Fail(err);
    // A player at a window may play with a gamepad.
    if (auto* input = e.GetModule<engine::InputModule>()) e.AddModule<engine::GamepadModule>(*input);
  }

  e.LoadScene(sceneName);

  long long maxFrames = -1;
  if (options_.frames) maxFrames = *options_.frames;
  if (options_.seconds && cfg.fixedFrameTime > 0.0f) {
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
      dump.WriteRecord(e);
    if (e.quitRequested()) break;
    if (window) {
      window->Pace();
      if (options_.seconds && cfg.fixedFrameTime <= 0.0f && e.time().unscaledTime >= *options_.seconds) break;
    }
  }

  if (code == 0 && window) {
    std::string err;
    if (!window->Finish(err)) code = Fail(err);
  }
  if (code != 0) {
    dump.Discard();
    return code;
  }
  if (dump.open()) {
    if (options_.dumpEvery <= 0 || e.time().frameCount % static_cast<uint64_t>(options_.dumpEvery) != 0)
      dump.WriteRecord(e);
    std::string err;
    if (!dump.Finish(err)) return Fail(err);
  }
  return code;
}

}  // namespace app
