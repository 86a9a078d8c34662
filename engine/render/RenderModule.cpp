/*
 * Keeps raw pointers to the live render components, turns them into a frame plan for one camera,
 * and draws that plan when a window is attached. Components enter and leave through Add and
 * Remove, which also set their module_ and slot_ fields. Render steps the particles first, with or
 * without a window, then DrawToWindow plans the main camera, runs the scene, world passes and
 * overlays, and presents. plan_ is shared: drawing, the render dump and the lights command all
 * rebuild it. Four console commands and the dump section, set up in the constructor, read and
 * change the same state.
 */
#include "engine/render/RenderModule.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePlanner.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Window.h"

namespace engine {

namespace {

// Remembers the last lookup of Current(), so repeated calls with the same engine skip GetModule.
// It owns neither pointer; the constructor and destructor clear it so that it never outlives the
// module it names.
struct CurrentCache {
  Engine* engine = nullptr;
  RenderModule* module = nullptr;
};
CurrentCache g_cache;

}  // namespace

RenderModule::RenderModule(Engine& engine) : engine_(engine), quality_(QualitySettings::kDefaultLevel) {
  // A new engine may sit at the address of an earlier one, and then comparing engine pointers
  // alone would not notice the change. Clearing here makes the next Current() look the module up
  // again.
  g_cache = {};
  engine_.console().Register("screenshot", "screenshot FILE: writes a PNG of this frame (windowed runs)", Console::Args{1, 1},
                             [this](const std::vector<std::string>& a) {
                               if (a.size() != 1) return Console::Result{false, "usage: screenshot FILE"};
                               // Headless counts as success, so a script with this command gives
                               // the same result with and without a window. RequestScreenshot
                               // itself would report an error here.
                               if (!hasWindow())
                                 return Console::Result{true, "screenshot: no picture in a headless run, skipped"};
                               std::string err;
                               if (!RequestScreenshot(a[0], err)) return Console::Result{false, err};
                               return Console::Result{true, "screenshot " + a[0]};
                             });
  engine_.console().Register("quality", "quality [0|1|2]: shows or sets the graphics quality level", Console::Args{0, 1},
                             [this](const std::vector<std::string>& a) {
                               if (a.empty())
                                 return Console::Result{true, "quality " + std::to_string(quality_) + " (" +
                                                                  QualitySettings::names()[static_cast<size_t>(quality_)] + ")"};
                               // The length test comes before the character test, so "10" and "-1"
                               // are refused, not read by their first character. The digit then
                               // becomes the level by subtraction: '2' - '0' is 2.
                               if (a.size() != 1 || a[0].size() != 1 || a[0][0] < '0' || a[0][0] > '2')
                                 return Console::Result{false, "quality: give a level 0, 1 or 2"};
                               SetQualityLevel(a[0][0] - '0');
                               return Console::Result{true, "quality " + a[0]};
                             });
  engine_.console().Register(
      "skinning", "skinning [instanced|single] [shadows METRES]: shows or sets how skinned meshes draw and how far characters cast shadows",
      Console::Args{0, 3}, [this](const std::vector<std::string>& a) { return SkinningCommand(a); });
  engine_.console().Register("lights", "lights [on|off]: shows the point and spot lights, or switches them all on or off",
                             Console::Args{0, 1}, [this](const std::vector<std::string>& a) { return LightsCommand(a); });
  // The section is built anew at each dump from the live lists. Planning a view here replaces
  // plan_, so lastPlan() afterwards shows this plan and not the one last drawn.
  engine_.RegisterDumpSection("render", [this] {
    nlohmann::json j;
    j["quality"] = quality_;
    Camera* cam = mainCamera();
    // Without a camera this value and "frame" are null, which tells "no view" apart from a view
    // with nothing in it.
    j["viewDistance"] = cam ? nlohmann::json(cam->farClipPlane) : nlohmann::json(nullptr);
    int playing = 0;
    for (ParticleSystem* p : particles_) playing += p->isPlaying() ? 1 : 0;
    j["particleSystemsPlaying"] = playing;
    int points = 0, spots = 0;
    for (const Light* l : lights_) {
      points += l->type == LightType::Point ? 1 : 0;
      spots += l->type == LightType::Spot ? 1 : 0;
    }
    j["pointLights"] = points;
    j["spotLights"] = spots;
    j["localLightsOn"] = settings.localLights;
    // What GL got in the last drawn frame (0 headless), and the main camera's view planned now, so
    // a headless run shows the draw calls a window would take.
    j["drawCalls"] = drawCalls_;
    // Which GL the window drew with: "gl" (desktop core), "gles" (ES 3.0, as on a phone), or none.
    j["context"] = window_ ? (window_->isGles() ? "gles" : "gl") : "none";
    j["skinnedInstancing"] = settings.instanceSkinnedMeshes;
    j["characterShadowDistance"] = settings.characterShadowDistance;
    j["frame"] = cam ? PlanStats(PlanFrame(*cam)) : nlohmann::json(nullptr);
    return j;
  });
}

// Reads only the plan it is given and touches no module state, so it can describe a plan that was
// never drawn.
nlohmann::json RenderModule::PlanStats(const FramePlan& p) {
  nlohmann::json j;
  j["drawCalls"] = p.DrawCalls();
  j["visibleRenderers"] = p.visibleRenderers;
  j["culledRenderers"] = p.culledRenderers;
  j["opaqueBatches"] = p.opaque.size();
  j["transparentBatches"] = p.transparent.size();
  // Casters count only when the plan has shadows on, whatever the list holds.
  j["shadowBatches"] = p.shadows ? p.shadowCasters.size() : 0;
  int skinnedBatches = 0;
  for (const DrawBatch& b : p.opaque) skinnedBatches += b.skinned ? 1 : 0;
  j["skinnedInstances"] = p.skinnedInstances;
  j["skinnedBatches"] = skinnedBatches;
  j["skinnedShadowsDropped"] = p.skinnedShadowsDropped;
  j["localLights"] = p.localLightCount;
  j["localLightsDropped"] = p.localLightsDropped;
  return j;
}

// Works on local copies and stores both settings after the last word has been accepted. With no
// words the loop does nothing, and the reply shows the current state. "single shadows 25" turns
// instancing off and sets 25 m; if a word is repeated, the last one wins.
Console::Result RenderModule::SkinningCommand(const std::vector<std::string>& a) {
  const char* usage = "usage: skinning [instanced|single] [shadows METRES]";
  // Read the whole line before changing anything: a bad word leaves the settings as they were.
  bool instanced = settings.instanceSkinnedMeshes;
  float shadows = settings.characterShadowDistance;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "instanced" || a[i] == "single") {
      instanced = a[i] == "instanced";
    } else if (a[i] == "shadows") {
      // The distance must follow as its own word; the increment below consumes it, so the loop
      // does not take it for an option.
      if (i + 1 >= a.size()) return {false, usage};
      const std::string& v = a[++i];
      // from_chars stops at the first character it cannot use, so the end check is what refuses
      // "40m". It also accepts "inf" and "nan", which the isfinite test turns away.
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), shadows);
      if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(shadows) || shadows < 0.0f)
        return {false, "skinning: shadows takes a distance in metres, 0 or more (not '" + v + "')"};
    } else {
      return {false, std::string("skinning: unknown '") + a[i] + "'; " + usage};
    }
  }
  settings.instanceSkinnedMeshes = instanced;
  settings.characterShadowDistance = shadows;
  char distance[32];
  // %g drops trailing zeros: 40.0f reads "40" and 12.5f reads "12.5".
  std::snprintf(distance, sizeof distance, "%g", settings.characterShadowDistance);
  return {true, std::string("skinning ") + (settings.instanceSkinnedMeshes ? "instanced" : "single") + ", character shadows to " +
                    distance + " m"};
}

// Sets the switch first and plans afterwards, so the reply already reflects the new state. The
// point and spot totals cover the registered lights even when they are switched off.
Console::Result RenderModule::LightsCommand(const std::vector<std::string>& a) {
  if (!a.empty()) {
    if (a[0] != "on" && a[0] != "off") return {false, "lights: give on or off (not '" + a[0] + "')"};
    settings.localLights = a[0] == "on";
  }
  int points = 0, spots = 0;
  for (const Light* l : lights_) {
    points += l->type == LightType::Point ? 1 : 0;
    spots += l->type == LightType::Spot ? 1 : 0;
  }
  std::string reply = "lights " + std::string(settings.localLights ? "on" : "off") + ": " + std::to_string(points) + " point, " +
                      std::to_string(spots) + " spot";
  if (Camera* cam = mainCamera()) {
    // This is a reference to plan_, good only until the next plan is built; the numbers are copied
    // into the reply at once.
    const FramePlan& p = PlanFrame(*cam);
    reply += ", " + std::to_string(p.localLightCount) + " lighting the view";
    if (p.localLightsDropped) reply += " (" + std::to_string(p.localLightsDropped) + " more left out)";
  }
  return {true, reply};
}

// The renderer goes first, while the lists are still whole. Clearing module_ then makes a later
// OnDisable, such as TextMesh's, find no module to call.
RenderModule::~RenderModule() {
  DetachWindow();
  // Components outliving us (they should not) must not call back into freed memory.
  for (auto* r : renderers_) r->module_ = nullptr, r->slot_ = -1;
  for (auto* c : cameras_) c->module_ = nullptr, c->slot_ = -1;
  for (auto* l : lights_) l->module_ = nullptr, l->slot_ = -1;
  for (auto* p : particles_) p->module_ = nullptr, p->slot_ = -1;
  for (auto* l : lines_) l->module_ = nullptr, l->slot_ = -1;
  for (auto* t : texts_) t->module_ = nullptr, t->slot_ = -1;
  // The cache may already name another engine's module, and that entry must stay.
  if (g_cache.module == this) g_cache = {};
}

// Returns null without a current engine. A null module is not treated as a cached answer, so a
// module added after a failed lookup is still found.
RenderModule* RenderModule::Current() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (g_cache.engine != e || !g_cache.module) g_cache = {e, e->GetModule<RenderModule>()};
  return g_cache.module;
}

// Out-of-range levels are pulled to the nearest valid one. The quality command and dump rely on
// this range, since the command indexes the name table with quality_ unchecked.
void RenderModule::SetQualityLevel(int level) { quality_ = std::clamp(level, 0, QualitySettings::kLevels - 1); }

// ---- registry ----

template <class T>
void RenderModule::AddTo(std::vector<T*>& list, T* item) {
  // A set module_ marks the item as registered, so adding it twice leaves a single entry.
  if (item->module_) return;
  item->module_ = this;
  item->slot_ = static_cast<int>(list.size());
  list.push_back(item);
}

template <class T>
void RenderModule::RemoveFrom(std::vector<T*>& list, T* item) {
  // Removing an item that was never added, was already removed or belongs to another module does
  // nothing.
  if (item->module_ != this || item->slot_ < 0) return;
  size_t i = static_cast<size_t>(item->slot_);
  assert(i < list.size() && list[i] == item);
  // Swap-remove keeps removal O(1); drawing order comes from sorting, not from this list.
  list[i] = list.back();
  // The moved item must learn its new place before the fields of the removed one are reset. If the
  // item was last, both are the same object, and the -1 below has to be the final write. Removing
  // slot 1 of four moves the item from slot 3 to slot 1.
  list[i]->slot_ = static_cast<int>(i);
  list.pop_back();
  item->slot_ = -1;
  item->module_ = nullptr;
}

void RenderModule::Add(MeshRenderer* r) { AddTo(renderers_, r); }
void RenderModule::Remove(MeshRenderer* r) { RemoveFrom(renderers_, r); }
void RenderModule::Add(Light* l) { AddTo(lights_, l); }
void RenderModule::Remove(Light* l) { RemoveFrom(lights_, l); }
void RenderModule::Add(ParticleSystem* p) { AddTo(particles_, p); }
void RenderModule::Remove(ParticleSystem* p) { RemoveFrom(particles_, p); }
void RenderModule::Add(LineRenderer* l) { AddTo(lines_, l); }
void RenderModule::Remove(LineRenderer* l) { RemoveFrom(lines_, l); }
void RenderModule::Add(TextMesh* t) { AddTo(texts_, t); }
void RenderModule::Remove(TextMesh* t) { RemoveFrom(texts_, t); }

// Cameras keep their enabling order: "the first camera" must not change when another goes.
void RenderModule::Add(Camera* c) {
  if (c->module_) return;
  c->module_ = this;
  cameras_.push_back(c);
  for (size_t i = 0; i < cameras_.size(); ++i) cameras_[i]->slot_ = static_cast<int>(i);
}

// Erasing shifts the later cameras down, so every slot is numbered again: with A, B and C,
// removing A leaves B at 0 and C at 1.
void RenderModule::Remove(Camera* c) {
  if (c->module_ != this) return;
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
  for (size_t i = 0; i < cameras_.size(); ++i) cameras_[i]->slot_ = static_cast<int>(i);
  c->slot_ = -1;
  c->module_ = nullptr;
}

// The first camera tagged "MainCamera" in enabling order wins; without a tagged one it is the
// first enabled camera, and null if there is none.
Camera* RenderModule::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->gameObject()->tag == "MainCamera") return c;
  return cameras_.empty() ? nullptr : cameras_.front();
}

// The light chosen in the settings counts only while it is active and directional. Otherwise the
// search falls back to the registered lights, so switching the chosen sun off can hand its role to
// another light. Callers must expect null.
Light* RenderModule::sun() const {
  if (Light* l = settings.sun.get())
    if (l->isActiveAndEnabled() && l->type == LightType::Directional) return l;
  for (Light* l : lights_)
    if (l->type == LightType::Directional) return l;
  return nullptr;
}

// ---- frames ----

void RenderModule::SimulateParticles(float dt) {
  // A system may deactivate others from nowhere here, but copy anyway: Simulate touches no lists.
  for (size_t i = 0; i < particles_.size(); ++i) particles_[i]->Simulate(dt);
}

// The result lives in plan_ and is overwritten by the next call or drawn frame; copy it to keep
// it.
const FramePlan& RenderModule::PlanFrame(const Camera& camera) {
  planner_.Build(*this, camera, plan_);
  return plan_;
}

void RenderModule::Render() {
  SimulateParticles(engine_.time().deltaTime);
  // The particles have already moved on by now, so a headless run keeps the same simulation as one
  // with a window.
  if (!gl_) return;
  DrawToWindow();
}

void RenderModule::DrawToWindow() {
  Camera* cam = mainCamera();
  if (cam) {
    planner_.Build(*this, *cam, plan_);
  } else {
    // Without a camera the plan left from an earlier frame must not be drawn again. The empty plan
    // still carries the window size, and the overlays below are drawn as usual.
    plan_.Clear();
    plan_.width = window_->drawableWidth();
    plan_.height = window_->drawableHeight();
  }
  // The passes are kept in their order (AddPass); one overlay canvas serves them all.
  gl_->BeginFrame(window_->drawableWidth(), window_->drawableHeight(), plan_.msaaSamples, plan_.shadows ? plan_.shadowMapSize : 0);
  // The world passes go in as a callback because they belong in the middle of the scene, between
  // opaque and transparent surfaces. A pass made by AddOverlay has an empty world function and is
  // skipped.
  gl_->DrawScene(plan_, settings, [&] {
    for (size_t i = 0; i < passes_.size(); ++i)
      if (passes_[i].world) passes_[i].world(plan_);
  });
  gl_->EndScene();
  for (size_t i = 0; i < passes_.size(); ++i) {
    if (!passes_[i].overlay) continue;
    // The canvas is emptied for each pass and drawn before the next pass fills it, so later
    // overlays land on top of earlier ones.
    overlay_.Reset(window_->drawableWidth(), window_->drawableHeight());
    passes_[i].overlay(overlay_);
    gl_->DrawOverlay(overlay_);
  }
  drawCalls_ = gl_->drawCalls();
  // Comes after the overlays and before the frame is presented, so a request made by a command is
  // met by the same frame.
  if (!screenshotPath_.empty()) TakeScreenshot();
  gl_->Present();
  window_->SwapBuffers();
}

// Any earlier window is let go first. The new renderer is stored only after Init succeeds, so a
// failure leaves the module headless with gl_ and window_ both null. The window is not owned: it
// must stay alive, with its context, until DetachWindow.
bool RenderModule::AttachWindow(Window& window, std::string& error) {
  DetachWindow();
  auto gl = std::make_unique<GlRenderer>(window.isGles());
  if (!gl->Init(error)) return false;
  gl_ = std::move(gl);
  window_ = &window;
  return true;
}

void RenderModule::DetachWindow() {
  gl_.reset();  // GL objects go while the context still exists
  window_ = nullptr;
}

// ---- screenshots ----

bool RenderModule::RequestScreenshot(const std::string& path, std::string& error) {
  if (!hasWindow()) {
    error = "screenshot: there is no window to take a picture of (headless run)";
    return false;
  }
  // Find out now, while the command can still fail, whether the file can be written.
  std::error_code ec;
  // The probe below creates a missing file, so whether it existed has to be asked first. Append
  // mode leaves the contents of an existing file alone.
  bool existed = std::filesystem::exists(path, ec);
  {
    std::ofstream probe(path, std::ios::binary | std::ios::app);
    if (!probe) {
      error = "screenshot: cannot write " + path;
      return false;
    }
  }
  // Only a file the probe itself made is removed; an older picture stays until the new one is
  // written.
  if (!existed) std::filesystem::remove(path, ec);
  // One path is held at a time: a second request before the frame is drawn replaces the first.
  screenshotPath_ = path;
  screenshotError_.clear();
  return true;
}

void RenderModule::TakeScreenshot() {
  std::string path;
  // Swapping with an empty string ends the request before anything can fail, so one request makes
  // one attempt and a failed write is not repeated every frame.
  path.swap(screenshotPath_);
  std::string err;
  if (!SaveLastFrame(path, err)) {
    screenshotError_ = err;
    Log::Error(err);
  }
}

// False without a renderer, or when the renderer has no pixels to give.
bool RenderModule::ReadLastFrame(int& width, int& height, std::vector<uint8_t>& rgba) const {
  return gl_ && gl_->ReadPixels(width, height, rgba);
}

// Serves both a pending request and a direct call, and writes whatever frame was drawn last
// without drawing a new one.
bool RenderModule::SaveLastFrame(const std::string& path, std::string& error) {
  if (!gl_) {
    error = "screenshot: there is no window to take a picture of (headless run)";
    return false;
  }
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (!ReadLastFrame(w, h, rgba)) {
    error = "screenshot: no frame has been drawn yet";
    return false;
  }
  if (!Screenshot::WritePng(path, w, h, rgba, error)) return false;
  Log::Info("screenshot " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  return true;
}

// ---- passes ----

int RenderModule::AddOverlay(OverlayFn fn, int order) { return AddPass(Pass{nextPassId_, order, std::move(fn), nullptr}); }

// The pass takes the current nextPassId_, and AddPass returns that same id before counting on.
// Overlays and world passes therefore share one id sequence, and RemovePass works for both.
int RenderModule::AddWorldPass(WorldPassFn fn, int order) { return AddPass(Pass{nextPassId_, order, nullptr, std::move(fn)}); }

int RenderModule::AddPass(Pass p) {
  // After every pass of the same order: equal orders draw in the order they were added.
  auto at = std::upper_bound(passes_.begin(), passes_.end(), p.order,
                             [](int order, const Pass& q) { return order < q.order; });
  // With orders 0, 0 and 5, a new pass of order 0 goes in at index 2, behind its equals and before
  // the 5.
  passes_.insert(at, std::move(p));
  return nextPassId_++;
}

// An id that is unknown or already removed changes nothing. Ids are not used again, so a stale one
// cannot hit a newer pass.
void RenderModule::RemovePass(int id) {
  passes_.erase(std::remove_if(passes_.begin(), passes_.end(), [id](const Pass& p) { return p.id == id; }), passes_.end());
}

}  // namespace engine
