/*
 * Takes the parsed options through one whole run and turns the outcome into an exit code. Run
 * rejects option pairs that cannot work and checks for a display; RunGame then merges a
 * recording's header into the options, builds the engine from them, and checks the script, scene
 * and output files before it creates the data folder or opens a save. After that the first scene
 * loads and a loop drives frames, feeding the recorder, the replay check and the dump in turn. A
 * run that fails in the loop drops its recording and its dump.
 */
#include "app/App.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/DumpWriter.h"
#include "app/GameVersion.h"
#include "app/InputRecorder.h"
#include "app/Replay.h"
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
  // The cast succeeds only for the SQLite store; with another kind of store the dump has just the
  // persistence flag and the last open problem.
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

// The generated/ folder the build leaves beside the program; empty when there is none.
std::string DefaultContentDir() {
  // /proc/self/exe links to the running binary, so the folder is found whatever the working
  // directory is. The error_code overloads turn a failed lookup into an empty result instead of an
  // exception.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path dir = self.parent_path() / "generated";
  return std::filesystem::is_directory(dir, ec) ? dir.string() : std::string();
}

}  // namespace

App::App(AppOptions options) : options_(std::move(options)) {}
// Only a replay sets replaySave_, so an ordinary run returns at once. For a replay the engine goes
// first, since it may use the store, then the store, whose file lies in the folder, and the folder
// last. A failed removal is ignored.
App::~App() {
  if (replaySave_.empty()) return;
  engine_.reset();
  engine::Prefs::Reset();
  std::error_code ec;
  std::filesystem::remove_all(replaySave_, ec);
}

// Hands back exit code 2 after printing, so a caller can write return Fail(...).
int App::Fail(const std::string& message) {
  std::cerr << message << "\n";
  return 2;
}

// The GetModule checks keep a module that the caller has already added, so one put in beforehand
// is neither replaced nor doubled. The order of the calls is the order in which the modules join
// the engine.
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
  if (options_.headless && options_.gles)
    return Fail("citybreak: --gles picks the window's GL context; drop --headless (without a display: xvfb-run citybreak ...)");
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

  // A recording given to --input brings the set-up of its run; what the command line says wins.
  replay_ = std::make_unique<Replay>();
  Replay& replay = *replay_;
  if (!options_.inputFile.empty()) {
    std::string err;
    if (!replay.ReadHeader(options_.inputFile, err)) return Fail("citybreak: " + err);
  }
  if (replay.isRecording()) {
    const nlohmann::json& h = replay.header();
    const std::string version = h["version"].get<std::string>();
    if (version != kGameVersion && !options_.forceVersion)
      return Fail("citybreak: " + engine::MessageText::Quote(options_.inputFile, 4096) + " was recorded by citybreak " +
                  engine::MessageText::Quote(version) + " and this is citybreak " + kGameVersion +
                  ", which may play it differently; give --force-version to replay it anyway");
    auto note = [](const std::string& what) { std::cerr << "citybreak: " << what << "\n"; };
    if (version != kGameVersion)
      note("replaying a recording of citybreak " + engine::MessageText::Quote(version) + " with " + kGameVersion);
    const auto seed = h["seed"].get<uint32_t>();
    // The default seed is also one a user may type, so seedGiven decides and not the value: with a
    // recorded seed of 7, leaving out --seed gives 7, while --seed 1 stays 1 and prints a note.
    if (!options_.seedGiven) options_.seed = seed;
    else if (options_.seed != seed)
      note("--seed " + std::to_string(options_.seed) + " differs from the recording's seed " + std::to_string(seed));
    if (options_.scene.empty()) options_.scene = h["scene"].get<std::string>();
    else if (options_.scene != h["scene"].get<std::string>())
      note("--scene " + engine::MessageText::Quote(options_.scene) + " differs from the recording's scene " +
           engine::MessageText::Quote(h["scene"].get<std::string>()));
    // A recording made on the real clock has a null dt, which leaves the option unset; a number
    // counts only when --dt was not given.
    if (!options_.dt && h["dt"].is_number()) options_.dt = h["dt"].get<double>();
    if (h["touch"].get<bool>()) options_.touch = true;
    options_.host = h["host"].get<std::string>();
  }

  // Filled in after the recording's header is merged, because the engine gets its seed and frame
  // time from here when it is constructed.
  engine::EngineConfig cfg;
  cfg.headless = options_.headless;
  // Windowed runs follow the real clock unless --dt pins the frame time (repeatable captures).
  cfg.fixedFrameTime = static_cast<float>(options_.dt.value_or(options_.headless ? 1.0 / 30.0 : 0.0));
  cfg.seed = options_.seed;
  cfg.dataDir = dataDir.string();
  cfg.contentDir = options_.contentDir ? *options_.contentDir : DefaultContentDir();
  engine_ = std::make_unique<engine::Engine>(cfg);
  engine::Engine& e = *engine_;
  // Added before SetUpEngine so that the input module can come straight after it.
  script_ = e.AddModule<engine::ScriptPlayer>(e);
  // What the script's commands answer goes to stdout, a line per reply line under the command's
  // name, so a script's "help" lists every command.
  script_->onReply = [](const std::string& command, const std::string& reply) {
    const std::string name = command.substr(0, command.find(' '));
    size_t start = 0;
    // For a reply of "a", a newline and "b" (size 3), start goes 0, 2, then 4, which ends the loop
    // after two lines. An empty reply prints nothing, and a trailing newline gives a last line
    // with the name alone.
    while (start <= reply.size() && !reply.empty()) {
      size_t end = reply.find('\n', start);
      if (end == std::string::npos) end = reply.size();
      std::cout << name << ": " << reply.substr(start, end - start) << "\n";
      start = end + 1;
    }
    std::cout.flush();
  };
  SetUpEngine(e);
  Replay::RegisterLineKinds(e);
  e.AddModule<SaveSoak>(e);
  e.RegisterDumpSection("prefs", [] { return DumpPrefs(); });
  // What this run records and what it replays (left out of the state's hashes: a recording and its
  // replay differ here by nature).
  e.RegisterDumpSection("record", [this] {
    nlohmann::json j = {{"recording", options_.recordFile}, {"replaying", ""}};
    // This callback is registered before recorder_ is created, so it tests the pointer whenever it
    // is called.
    if (recorder_) j["events"] = recorder_->eventLines();
    if (replay_ && replay_->isRecording()) {
      j["replaying"] = options_.inputFile;
      j["checkedFrames"] = replay_->checkedFrames();
      j["firstDiffering"] = replay_->firstDiffering() ? nlohmann::json(*replay_->firstDiffering()) : nlohmann::json();
    }
    return j;
  });

  // Everything the user gave is checked before the data folder is touched.
  if (!options_.inputFile.empty()) {
    std::string err;
    if (!script_->LoadFile(options_.inputFile, err)) return Fail("citybreak: " + err);
    replay.Collect(*script_);
    replay.FollowLoads(e);
  }
  std::string sceneName = options_.scene;
  if (sceneName.empty()) sceneName = e.HasScene("Init") ? "Init" : "Empty";
  if (!e.HasScene(sceneName)) {
    std::string names;
    for (auto& n : e.SceneNames()) names += " " + n;
    return Fail("citybreak: unknown scene " + engine::MessageText::Quote(sceneName) + " (scenes:" + names + ")");
  }
  // From here on an early return destroys this writer, which removes its temporary file, so the
  // failure paths below need no clean-up for the dump.
  DumpWriter dump;
  if (!options_.dumpFile.empty()) {
    std::string err;
    if (!dump.Open(options_.dumpFile, err)) return Fail(err);
  }
  recorder_ = std::make_unique<InputRecorder>();
  InputRecorder& recorder = *recorder_;
  if (!options_.recordFile.empty()) {
    std::error_code same;
    // Comparing the files and not their spellings catches "./a" against "a", or a link. When the
    // record file does not exist yet, the call returns false instead of throwing, and the run goes
    // on.
    if (!options_.inputFile.empty() && fs::equivalent(options_.inputFile, options_.recordFile, same))
      return Fail("citybreak: --record " + engine::MessageText::Quote(options_.recordFile, 4096) +
                  " would overwrite the --input it replays");
    std::string err;
    if (!recorder.Open(options_.recordFile, err)) return Fail(err);
  }

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec)
    return Fail("citybreak: cannot use the data folder " + engine::MessageText::Quote(dataDir.string(), 4096) + ": " +
                ec.message());
  // The run goes ahead: caches may be read and written from here on.
  engine::WarmUp::Start(e);
  // A problem with the save goes to the log once, from the store; the game shows it as a notice.
  if (replay.isRecording()) {
    // A replay starts from the recorded progress in a save of its own and leaves the player's be.
    std::string tmpl = (fs::temp_directory_path() / "citybreak-replay-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so tmpl then holds the real folder name. replaySave_
    // is set after success only, because the destructor deletes whatever folder it names.
    if (!::mkdtemp(tmpl.data()))
      return Fail("citybreak: cannot make a folder for the replay's save: " + std::string(std::strerror(errno)));
    replaySave_ = tmpl;
    engine::Prefs::OpenFile(replaySave_ / "prefs.db");
    // The new store has to be open before the recorded progress can go into it.
    Replay::RestorePrefs(replay.header()["prefs"]);
  } else {
    engine::Prefs::OpenFile(dataDir / "prefs.db");
  }
  if (options_.host == "dev")
    game::SDKManager::InstallHost(
        std::make_shared<game::DevHost>(((replaySave_.empty() ? dataDir : replaySave_) / "host.log").string()));
  else
    game::SDKManager::InstallHost(game::MakeAndroidHost());

  if (auto* in = e.GetModule<engine::InputModule>()) in->SetTouchMode(options_.touch);
  std::unique_ptr<WindowedHost> window;
  if (!options_.headless) {
    window = std::make_unique<WindowedHost>(options_);
    std::string err;
    if (!window->Start(e, err)) return Fail(err);
    // A player at a window may play with a gamepad.
    if (auto* input = e.GetModule<engine::InputModule>()) e.AddModule<engine::GamepadModule>(*input);
  }

  auto* input = e.GetModule<engine::InputModule>();
  if (replay.isRecording() && options_.headless && input)
    input->SetScreenSize(replay.header()["screen"][0].get<int>(), replay.header()["screen"][1].get<int>());
  if (!options_.recordFile.empty()) {
    // Put together before LoadScene, so the progress it holds is what the scene starts from.
    // ordered_json keeps the keys in the order they are set here.
    nlohmann::ordered_json header;
    header["version"] = kGameVersion;
    header["seed"] = cfg.seed;
    header["scene"] = sceneName;
    header["dt"] = cfg.fixedFrameTime > 0.0f ? nlohmann::ordered_json(cfg.fixedFrameTime) : nlohmann::ordered_json();
    header["touch"] = options_.touch;
    header["host"] = options_.host;
    header["screen"] = {input ? input->screenWidth() : 0, input ? input->screenHeight() : 0};
    if (cfg.fixedFrameTime <= 0.0f)
      header["note"] = "no --dt: the frames follow the real clock, so every frame's time is recorded and replayed";
    if (options_.dumpEvery > 0) header["stateEvery"] = options_.dumpEvery;
    header["prefs"] = nlohmann::ordered_json::parse(Replay::SavedPrefs().dump());
    recorder.Start(e, script_, header, options_.dumpEvery);
  }

  e.LoadScene(sceneName);

  // -1 means no limit; 0 is a real limit and runs no frame.
  long long maxFrames = -1;
  if (options_.frames) maxFrames = *options_.frames;
  if (options_.seconds && cfg.fixedFrameTime > 0.0f) {
    // A part of a frame counts as a whole one: 1 second at 0.3 is 3.33 frames, so 4 are run.
    // Taking off 1e-9 first absorbs a tiny rounding excess above a whole number. If --frames is
    // given too, the smaller limit wins.
    long long f = static_cast<long long>(std::ceil(*options_.seconds / cfg.fixedFrameTime - 1e-9));
    maxFrames = maxFrames < 0 ? f : std::min(maxFrames, f);
  }
  if (replay.isRecording() && !options_.frames && !options_.seconds) {
    bool ended = false;
    maxFrames = replay.RecordedFrames(cfg.fixedFrameTime, ended);
    if (!ended)
      std::cerr << "citybreak: the recording has no end line (its run stopped before it exited): replaying its "
                << maxFrames << " frames\n";
  }

  int code = 0;
  for (long long i = 0; maxFrames < 0 || i < maxFrames; ++i) {
    if (auto dt = replay.FrameTime(i)) e.Frame(*dt);
    else e.Frame();
    // A failed script ends the run before this frame reaches the recorder, the replay check or the
    // dump.
    if (script_->failed()) {
      code = Fail("citybreak: " + script_->error());
      break;
    }
    recorder.EndFrame();
    replay.CheckFrame(e);
    // The test for dumpEvery above zero has to come before the remainder, which would otherwise
    // divide by zero. With 30, the states at frames 30, 60 and 90 are written.
    if (dump.open() && options_.dumpEvery > 0 && e.time().frameCount % static_cast<uint64_t>(options_.dumpEvery) == 0)
      dump.WriteRecord(e);
    // Tested after recording and dumping, so the frame that asked to quit is still captured.
    if (e.quitRequested()) break;
    if (window) {
      window->Pace();
      // On the real clock no frame count can be worked out from --seconds beforehand, so the
      // elapsed unscaled time is checked instead.
      if (options_.seconds && cfg.fixedFrameTime <= 0.0f && e.time().unscaledTime >= *options_.seconds) break;
    }
  }

  if (code == 0 && window) {
    std::string err;
    if (!window->Finish(err)) code = Fail(err);
  }
  if (code != 0) {
    dump.Discard();
    recorder.Discard();
    return code;
  }
  if (!options_.recordFile.empty()) {
    std::string err;
    if (!recorder.Finish(err)) return Fail(err);
    std::cout << "record: " << recorder.eventLines() << " events to "
              << engine::MessageText::Quote(options_.recordFile, 4096) << ", state at frame "
              << recorder.lastState()["frame"] << " " << recorder.lastState()["hash"].get<std::string>() << "\n";
  }
  if (replay.isRecording()) {
    std::string summary;
    const std::string differs = replay.CheckEnd(e, summary);
    if (!differs.empty()) {
      std::cerr << differs << "\n";
      // Code 3 sets a replay that diverged apart from the failures that give 2. The dump below is
      // still written, and a new recording has already been finished.
      code = 3;
    } else {
      std::cout << "replay: " << summary << "\n";
    }
  }
  if (dump.open()) {
    // Adds the final state unless the loop has just written it: with --dump-every 30, a run ending
    // at frame 90 adds nothing and one ending at 100 adds a record for 100. Without a series this
    // is the dump's one record.
    if (options_.dumpEvery <= 0 || e.time().frameCount % static_cast<uint64_t>(options_.dumpEvery) != 0)
      dump.WriteRecord(e);
    std::string err;
    if (!dump.Finish(err)) return Fail(err);
  }
  return code;
}

}  // namespace app
