/*
 * Runs the game frame by frame and owns the modules, the scene, the console and the registries for
 * templates, scenes and dump sections. Frame moves the clock, then takes modules and scene hooks
 * through fixed phases, from input and physics steps to rendering and the freeing of destroyed
 * objects. Scene loads advance after those phases, so an asynchronous load swaps the scene between
 * frames. The static Time accessors read whichever engine is current, so they need one to exist.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/core/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// Adds the time from its construction to the end of its scope to one phase, which is why the
// phases below sit in their own blocks.
class PhaseClock {
 public:
  PhaseClock(FrameStats& s, FramePhase p) : stats_(s), phase_(p) {
    if (stats_.enabled) start_ = std::chrono::steady_clock::now();
  }
  ~PhaseClock() {
    if (!stats_.enabled) return;
    auto d = std::chrono::steady_clock::now() - start_;
    stats_.Add(phase_, std::chrono::duration<double, std::milli>(d).count());
  }

 private:
  FrameStats& stats_;
  FramePhase phase_;
  std::chrono::steady_clock::time_point start_;
};
}  // namespace

// ---- Time ----

GameTime& Time::Get() {
  assert(g_current);
  return g_current->time();
}
// Inside a fixed step this is the step length, so the same hook code works in both kinds of
// update.
float Time::deltaTime() { return Get().inFixedStep ? Get().fixedDeltaTime : Get().deltaTime; }
float Time::unscaledDeltaTime() { return Get().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Get().fixedDeltaTime; }
float Time::timeScale() { return Get().timeScale; }
void Time::SetTimeScale(float s) { Get().timeScale = std::max(0.0f, s); }
double Time::time() { return Get().time; }
double Time::unscaledTime() { return Get().unscaledTime; }
double Time::realtimeSinceStartup() { return Get().realtimeSinceStartup; }
uint64_t Time::frameCount() { return Get().frameCount; }
int Time::targetFrameRate() { return Get().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { Get().targetFrameRate = fps; }

// ---- Engine ----

Engine::Engine(EngineConfig cfg) : config_(std::move(cfg)) {
  // Engines can nest: the destructor makes the previous one current again.
  previous_ = g_current;
  g_current = this;
  scene_ = std::make_unique<Scene>();
  Random::Global().Seed(config_.seed);
  // The routine clock is shared beyond this engine, so it starts over here instead of carrying on
  // an earlier engine's time.
  RoutineClock::Get() = RoutineClock{};
  scenes_["Empty"] = SceneDef{nullptr, [](Scene&) {}};

  console_.Register("help", "lists the commands", [this](const std::vector<std::string>&) {
    std::string out;
    for (auto& n : console_.Names()) out += n + " - " + console_.Help(n) + "\n";
    if (!out.empty()) out.pop_back();
    return Console::Result{true, out};
  });
  console_.Register("timescale", "timescale S: sets the time scale (0 pauses)", Console::Args{1, 1},
                    [this](const std::vector<std::string>& a) {
                      if (a.size() != 1) return Console::Result{false, "usage: timescale S"};
                      char* end = nullptr;
                      float s = std::strtof(a[0].c_str(), &end);
                      // end at the start means nothing was parsed; a character left at end means
                      // trailing text, so "2x" is refused.
                      if (end == a[0].c_str() || *end != '\0' || s < 0.0f || s > 100.0f)
                        return Console::Result{false, "timescale: '" + a[0] + "' is not a number from 0 to 100"};
                      time_.timeScale = s;
                      return Console::Result{true, "time scale " + a[0]};
                    });
  RegisterDumpSection("allocations", [this] {
    return nlohmann::json{{"counted", AllocationCounter::hooked()},
                          {"frames", stats_.RecentFrames()},
                          {"meanPerFrame", stats_.RecentAllocationsMean()},
                          {"maxPerFrame", stats_.RecentAllocationsMax()}};
  });
  console_.Register("quit", "ends the run", [this](const std::vector<std::string>&) {
    Quit();
    return Console::Result{true, "quitting"};
  });
}

// Workers are joined first, since destroying a std::thread that is still joinable ends the
// program.
Engine::~Engine() {
  for (auto& l : loads_)
    if (l->worker_.joinable()) l->worker_.join();
  // Objects go first: their disable hooks still reach the modules.
  scene_->Clear(false);
  // Modules then go in reverse order of registration, while the Scene itself still exists.
  scene_->FreeDestroyed();
  while (!modules_.empty()) modules_.pop_back();
  scene_.reset();
  g_current = previous_;
}

Engine* Engine::Current() { return g_current; }

void Engine::UpdateClock() {
  RoutineClock& c = RoutineClock::Get();
  c.time = time_.time;
  c.realTime = time_.realtimeSinceStartup;
  c.frame = time_.frameCount;
}

void Engine::Frame() {
  if (config_.fixedFrameTime > 0.0f) {
    Frame(config_.fixedFrameTime);
    return;
  }
  auto now = std::chrono::steady_clock::now();
  // The first frame has no earlier time point to measure from, so it counts as 1/30 s.
  float dt = clockStarted_ ? std::chrono::duration<float>(now - lastFrame_).count() : 1.0f / 30.0f;
  clockStarted_ = true;
  lastFrame_ = now;
  Frame(dt);
}

// A quit request lets the running frame finish and stops before the next one.
void Engine::RunFrames(int n) {
  for (int i = 0; i < n && !quitRequested_; ++i) Frame();
}

void Engine::Frame(float realDt) {
  g_current = this;
  const uint64_t allocationsBefore = AllocationCounter::ThisThread();
  // Lives until the function returns, so the total also covers the work on scene loads.
  PhaseClock total(stats_, FramePhase::Total);
  GameTime& t = time_;
  realDt = std::max(0.0f, realDt);
  t.unscaledDeltaTime = realDt;
  // The cap applies after scaling and to scaled time alone; unscaled time takes the full duration.
  t.deltaTime = std::min(realDt * t.timeScale, t.maximumDeltaTime);
  t.time += t.deltaTime;
  t.unscaledTime += realDt;
  t.realtimeSinceStartup += realDt;
  ++t.frameCount;
  UpdateClock();
  Scene& s = *scene_;

  {
    PhaseClock pc(stats_, FramePhase::Input);
    for (auto& m : modules_) m->PollInput();
  }
  {
    PhaseClock pc(stats_, FramePhase::Physics);
    t.fixedAccumulator += t.deltaTime;
    const double step = t.fixedDeltaTime;
    // Runs as many whole steps as the saved time holds and keeps the rest. With a 0.02 s step and
    // frames of 0.033 s, the first frame runs one step and keeps 0.013, the second has 0.047, runs
    // two and keeps 0.007. The small tolerance lets a sum that rounding left just short of a step
    // still count.
    while (t.fixedAccumulator + 1e-7 >= step && step > 0.0) {
      t.fixedAccumulator -= step;
      t.inFixedStep = true;
      s.RunFixedUpdates();
      for (auto& m : modules_) m->PhysicsStep(t.fixedDeltaTime);
      t.fixedTime += step;
      // Counted before the routines of this step run, so they see the number of the step just
      // simulated.
      ++RoutineClock::Get().physicsStep;
      s.RunRoutines(true);
      t.inFixedStep = false;
    }
  }
  // While time is paused the modules get no Interpolate call.
  if (t.deltaTime > 0.0f && t.fixedDeltaTime > 0.0) {
    PhaseClock pc(stats_, FramePhase::Interpolate);
    // The clamp matters because the tolerance above can leave the accumulator slightly below zero.
    const float alpha = static_cast<float>(std::clamp(t.fixedAccumulator / t.fixedDeltaTime, 0.0, 1.0));
    for (auto& m : modules_) m->Interpolate(alpha);
  }
  {
    PhaseClock pc(stats_, FramePhase::Start);
    // Comes after physics, so a component that took a physics hook may have had its Start already,
    // through PrepareForHook.
    s.RunStarts();
  }
  {
    PhaseClock pc(stats_, FramePhase::Update);
    s.RunUpdates();
  }
  {
    PhaseClock pc(stats_, FramePhase::Routines);
    s.RunRoutines(false);
    s.RunInvokes();
  }
  {
    PhaseClock pc(stats_, FramePhase::Animate);
    for (auto& m : modules_) m->Animate(t.deltaTime);
  }
  {
    PhaseClock pc(stats_, FramePhase::LateUpdate);
    s.RunLateUpdates();
  }
  {
    PhaseClock pc(stats_, FramePhase::Render);
    for (auto& m : modules_) m->Render();
  }
  {
    PhaseClock pc(stats_, FramePhase::Destroy);
    // Freed after rendering and before EndFrame, so a module's EndFrame must not touch objects
    // destroyed during the frame.
    s.FreeDestroyed();
    for (auto& m : modules_) m->EndFrame();
  }
  AdvanceLoads();
  stats_.AddAllocations(AllocationCounter::ThisThread() - allocationsBefore);
}

bool Engine::RegisterDumpSection(const std::string& name, DumpFn fn) {
  if (dumpSections_.count(name)) {
    Log::Error("dump section '" + name + "' is registered already; the second registration is ignored");
    return false;
  }
  dumpSections_.emplace(name, std::move(fn));
  return true;
}

bool Engine::ExtendDumpSection(const std::string& name, const std::string& part, DumpFn fn) {
  // Creates the entry if needed, so a part may be added before its section is registered, or
  // without one.
  auto& parts = dumpParts_[name];
  if (parts.count(part)) {
    Log::Error("dump section '" + name + "' has a part '" + part + "' already; the second one is ignored");
    return false;
  }
  parts.emplace(part, std::move(fn));
  return true;
}

bool Engine::HasDumpPart(const std::string& name, const std::string& part) const {
  auto it = dumpParts_.find(name);
  return it != dumpParts_.end() && it->second.count(part) != 0;
}

nlohmann::json Engine::DumpSections() const {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [name, fn] : dumpSections_)
    if (fn) j[name] = fn();
  for (auto& [name, parts] : dumpParts_) {
    // A name with parts but no section starts as null here and becomes an object. A section value
    // that is not an object is replaced by the parts.
    nlohmann::json& section = j[name];
    if (!section.is_object()) section = nlohmann::json::object();
    for (auto& [part, fn] : parts) {
      if (!fn) continue;
      nlohmann::json add = fn();
      if (add.is_object())
        section.update(add);
      else
        section[part] = std::move(add);  // not an object: kept under the part's name
    }
  }
  return j;
}

// ---- templates ----

void Engine::RegisterTemplate(const std::string& path, TemplateFactory f) { templates_[path] = std::move(f); }

std::vector<std::string> Engine::TemplatePaths() const {
  std::vector<std::string> out;
  for (auto& [k, v] : templates_) out.push_back(k);
  return out;
}

SceneObject* Engine::Instantiate(const std::string& path, const glm::vec3& pos, const glm::quat& rot,
                                 SceneObject* parent) {
  auto it = templates_.find(path);
  if (it == templates_.end() || !it->second) return nullptr;
  SceneObject* root = nullptr;
  {
    Scene::BuildScope scope(*scene_);
    root = it->second(*scene_);
    if (!root) return nullptr;
    if (parent) root->transform()->SetParent(parent->transform(), false);
    root->transform()->SetPositionAndRotation(pos, rot);
  }
  // Tested after the build scope has closed, so a root destroyed by then comes back as null
  // instead of a dying object.
  return root && !root->destroyed() ? root : nullptr;
}

// ---- scenes ----

void Engine::RegisterScene(const std::string& name, SceneDef def) { scenes_[name] = std::move(def); }

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : scenes_) out.push_back(k);
  return out;
}

bool Engine::LoadScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return false;
  if (it->second.prepare)
    for (auto& job : it->second.prepare())
      if (job.work) job.work();
  Activate(name);
  return true;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  if (!scenes_.count(name)) return nullptr;
  auto l = std::make_shared<SceneLoad>(name);
  loads_.push_back(l);
  return l;
}

// The join blocks until the job ends, so this may be called before the worker is done. Clearing
// the flag marks that no job is running, which lets AdvanceLoads start the next.
void Engine::FinishWorker(SceneLoad& l) {
  if (l.worker_.joinable()) l.worker_.join();
  l.workerDone_.reset();
  ++l.jobsDone_;
}

void Engine::AdvanceLoads() {
  if (loads_.empty()) return;
  // One load at a time, in request order.
  auto l = loads_.front();
  const SceneDef& def = scenes_[l->sceneName];
  if (!l->prepared_) {
    l->prepared_ = true;
    if (def.prepare) l->jobs_ = def.prepare();
  }
  bool fixed = config_.fixedFrameTime > 0.0f;
  if (l->workerDone_) {
    // With a fixed frame time a job finishes at this frame boundary on every run.
    const bool done = l->workerDone_->load();
    // A gate overrides both rules. Without one, a fixed frame time waits for the job here, while
    // the real clock looks again next frame.
    if (loadJobGate ? loadJobGate(done) : (fixed || done)) {
      FinishWorker(*l);
      if (onLoadJobFinished) onLoadJobFinished(l->sceneName);
    }
  }
  // Also reached right after a job finished above, so the next one starts in the same frame; a
  // load never has two running.
  if (!l->workerDone_ && l->jobsDone_ < l->jobs_.size()) {
    // The thread holds its own copies of the work and the flag and does not touch the SceneLoad.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    l->workerDone_ = flag;
    auto work = l->jobs_[l->jobsDone_].work;
    l->worker_ = std::thread([work, flag] {
      if (work) work();
      flag->store(true);
    });
  }
  size_t total = l->jobs_.size();
  // With one of three jobs done this gives 0.3; the last tenth is left for activation.
  l->progress_ = total ? 0.9f * static_cast<float>(l->jobsDone_) / static_cast<float>(total) : 0.9f;
  if (l->jobsDone_ >= total && l->allowSceneActivation) {
    // Leaves the queue before activation, so a load requested while the scene is being built
    // cannot disturb this erase. done_ is set last, when the new scene is in place.
    loads_.erase(loads_.begin());
    Activate(l->sceneName);
    l->progress_ = 1.0f;
    l->done_ = true;
  }
}

// The order matters: modules hear of the change while the old objects still exist, those are freed
// before the new ones are built, and SceneChanged comes once the build scope has closed.
void Engine::Activate(const std::string& name) {
  for (auto& m : modules_) m->SceneChanging();
  scene_->Clear(true);
  scene_->FreeDestroyed();
  scene_->name = name;
  {
    Scene::BuildScope scope(*scene_);
    auto& def = scenes_[name];
    if (def.build) def.build(*scene_);
  }
  for (auto& m : modules_) m->SceneChanged();
}

}  // namespace engine
