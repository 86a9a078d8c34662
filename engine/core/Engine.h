#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Console.h"
#include "engine/core/EngineModule.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

struct EngineConfig {
  bool headless = true;
  // Seconds per frame; 0 measures the real clock. Headless runs always use a fixed frame time.
  float fixedFrameTime = 1.0f / 30.0f;
  uint32_t seed = 1;
  std::string dataDir;  // empty: no files written (tests)
  // Read-only content the build generated (the city's baked navmesh); empty: none, made at start.
  std::string contentDir;
};

// Builds a template's object tree; the engine opens a build scope around it.
using TemplateFactory = std::function<SceneObject*(Scene&)>;

// Background work a scene load does before activation (e.g. baking); never touches the scene.
struct SceneJob {
  std::string label;
  std::function<void()> work;
};

struct SceneDef {
  // Lists the background jobs of a load; may be empty.
  std::function<std::vector<SceneJob>()> prepare;
  // Builds the scene's objects on the main thread at activation.
  std::function<void(Scene&)> build;
};

// An asynchronous scene load: progress stops at 0.9 while activation is held back.
class SceneLoad {
 public:
  explicit SceneLoad(std::string n) : sceneName(std::move(n)) {}
  const std::string sceneName;
  bool allowSceneActivation = true;
  float progress() const { return progress_; }
  bool isDone() const { return done_; }

 private:
  friend class Engine;
  float progress_ = 0.0f;
  bool done_ = false;
  std::vector<SceneJob> jobs_;
  size_t jobsDone_ = 0;
  bool prepared_ = false;
  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> workerDone_;
};

// The frame loop and everything that lives for the whole run.
class Engine {
 public:
  explicit Engine(EngineConfig cfg = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  const EngineConfig& config() const { return config_; }
  Scene& scene() { return *scene_; }
  GameTime& time() { return time_; }
  Console& console() { return console_; }
  FrameStats& stats() { return stats_; }

  // Modules are owned by the engine and driven in order of registration.
  template <class T, class... Args>
  T* AddModule(Args&&... args) {
    auto m = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = m.get();
    modules_.push_back(std::move(m));
    return raw;
  }
  template <class T>
  T* GetModule() const {
    for (auto& m : modules_)
      if (T* t = dynamic_cast<T*>(m.get())) return t;
    return nullptr;
  }

  // One frame of the given real duration; Frame() uses the fixed frame time or the real clock.
  void Frame(float realDt);
  void Frame();
  void RunFrames(int n);

  // Templates by asset path ("Prefab/car/Taxi").
  void RegisterTemplate(const std::string& path, TemplateFactory f);
  bool HasTemplate(const std::string& path) const { return templates_.count(path) != 0; }
  // Nothing (null) for an unknown path.
  SceneObject* Instantiate(const std::string& path, const glm::vec3& pos = glm::vec3(0.0f),
                           const glm::quat& rot = glm::quat(1, 0, 0, 0), SceneObject* parent = nullptr);
  std::vector<std::string> TemplatePaths() const;

  // Scenes by name. "Empty" is built in.
  void RegisterScene(const std::string& name, SceneDef def);
  bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  std::vector<std::string> SceneNames() const;
  // Loads now (jobs run inline); false for an unknown name.
  bool LoadScene(const std::string& name);
  // Starts a load that advances at frame boundaries; null for an unknown name.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  const std::string& sceneName() const { return scene_->name; }
  // Told each background job of a scene load as it finishes. On the real clock a job's length
  // decides the frame its scene comes in, so a recording of such a run keeps that frame.
  std::function<void(const std::string& scene)> onLoadJobFinished;
  // When set, says at each frame boundary whether the running job finishes now (waiting for it if
  // need be), in place of the clock's rule: a replay finishes them on the recorded frames.
  std::function<bool(bool workerDone)> loadJobGate;

  // Sections of the state dump; each subsystem adds its own under a name. A name is registered
  // once: a second registration is refused with an error in the log (false).
  using DumpFn = std::function<nlohmann::json()>;
  bool RegisterDumpSection(const std::string& name, DumpFn fn);
  // Adds keys to another subsystem's section: the object `fn` returns is merged into the section
  // `name` after the section's own keys (parts in name order; a part's key wins a clash). A part
  // is registered once, like a section.
  bool ExtendDumpSection(const std::string& name, const std::string& part, DumpFn fn);
  bool HasDumpSection(const std::string& name) const { return dumpSections_.count(name) != 0; }
  bool HasDumpPart(const std::string& name, const std::string& part) const;
  nlohmann::json DumpSections() const;
  // A section that rarely changes (the city's layout): a dump series writes it in its first record
  // and again only when it differs from the last one written.
  void SetDumpSectionStatic(const std::string& name) { staticDumpSections_.insert(name); }
  const std::set<std::string>& staticDumpSections() const { return staticDumpSections_; }

  // Kinds of scripted input event, by the key that names them in a script line ("key", "mouse",
  // "finger", "ui"). A handler returns false with a message for a malformed event.
  using ScriptEventFn = std::function<bool(const nlohmann::json& event, std::string& error)>;
  struct ScriptEventKind {
    // The line's fields besides "t" and the kind's own key; the script player refuses any other.
    std::vector<std::string> fields;
    // When the script is read: every field of the line, on its own (may be empty).
    ScriptEventFn check;
    // When the line plays: refuses only what depends on the state of the run then.
    ScriptEventFn play;
  };
  void RegisterScriptEvent(const std::string& key, ScriptEventKind kind) { scriptEvents_[key] = std::move(kind); }
  // A kind whose lines hold nothing but "t" and its key.
  void RegisterScriptEvent(const std::string& key, ScriptEventFn play) {
    RegisterScriptEvent(key, ScriptEventKind{{}, nullptr, std::move(play)});
  }
  const std::map<std::string, ScriptEventKind>& scriptEvents() const { return scriptEvents_; }

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  void UpdateClock();
  void AdvanceLoads();
  void Activate(const std::string& name);
  void FinishWorker(SceneLoad& l);

  EngineConfig config_;
  GameTime time_;
  Console console_;
  FrameStats stats_;
  std::unique_ptr<Scene> scene_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::map<std::string, TemplateFactory> templates_;
  std::map<std::string, SceneDef> scenes_;
  std::map<std::string, DumpFn> dumpSections_;
  std::map<std::string, std::map<std::string, DumpFn>> dumpParts_;
  std::set<std::string> staticDumpSections_;
  std::map<std::string, ScriptEventKind> scriptEvents_;
  std::vector<std::shared_ptr<SceneLoad>> loads_;
  std::chrono::steady_clock::time_point lastFrame_;
  bool clockStarted_ = false;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace engine
