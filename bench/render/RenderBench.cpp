// What drawing costs the CPU: 3,000 boxes in 20 materials (a city's worth of props) against an
// empty scene with only a camera and the sun. BM_PlanFrame is the GL-free part (culling, batching,
// instance matrices) and runs anywhere; BM_DrawFrame is a whole frame into a real window (run it
// under xvfb-run), with the draw calls GL received. Read the ratio of the two scene sizes.
//
// BM_PlanCrowd and BM_DrawCrowd: N walking humanoids of the eight looks in view of a street's
// worth of props. Each iteration takes three frames of the same view: without the crowd (the
// baseline), with it instanced, and with it one by one (a draw call per figure and pass, as skinned
// meshes drew before). The counters are ratios of those times (in a window also of this thread's
// processor time, "_thread") and the draw calls of each.
#include <time.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/dev/FigureCrowd.h"
#include "engine/anim/AnimModule.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Window.h"

namespace {

using namespace engine;

struct BoxField {
  Engine engine;
  InputModule* input = engine.AddModule<InputModule>(engine);
  RenderModule* render = engine.AddModule<RenderModule>(engine);
  Camera* camera = nullptr;

  explicit BoxField(int boxes) {
    Scene& s = engine.scene();
    SceneObject* cam = s.CreateObject("camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 40, -40});
    cam->transform()->LookAt({0, 0, 40});
    camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 200.0f;
    s.CreateObject("sun")->AddComponent<Light>()->transform()->SetEulerAngles({45, 30, 0});
    auto box = Mesh::Box();
    std::vector<MaterialPtr> mats;
    for (int i = 0; i < 20; ++i) mats.push_back(Material::Create({0.3f + 0.03f * i, 0.5f, 0.7f - 0.02f * i, 1.0f}));
    // 60 x 50 boxes of varied heights, all in view.
    for (int i = 0; i < boxes; ++i) {
      SceneObject* o = s.CreateObject("box");
      float h = 1.0f + static_cast<float>((i * 7) % 5);
      o->transform()->SetPosition({static_cast<float>(i % 60) * 1.6f - 48.0f, h * 0.5f, static_cast<float>(i / 60) * 1.6f});
      o->transform()->SetLocalScale({1.0f, h, 1.0f});
      o->AddComponent<MeshRenderer>(box, mats[static_cast<size_t>(i % 20)]);
    }
  }
};

void BM_PlanFrame(benchmark::State& state) {
  BoxField f(static_cast<int>(state.range(0)));
  int calls = 0;
  for (auto _ : state) {
    const FramePlan& p = f.render->PlanFrame(*f.camera);
    calls = p.DrawCalls();
    benchmark::DoNotOptimize(&p);
  }
  state.counters["draw_calls"] = calls;
  state.counters["boxes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PlanFrame)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);

// A window for the field's renderer, its first frames drawn (uploads and target set-up out of the
// way); false, with the benchmark marked skipped, when there is no display or no context.
template <class Field>
bool DrawInAWindow(benchmark::State& state, Field& f, Window& window) {
  std::string err;
  if (!window.Open(Window::Options{}, err) || !f.render->AttachWindow(window, err)) {
    state.SkipWithError(err.c_str());
    for (auto _ : state) {
    }
    return false;
  }
  window.ConnectInput(*f.input);
  f.engine.RunFrames(3);
  return true;
}

bool DisplayOrSkip(benchmark::State& state) {
  std::string why;
  if (Window::DisplayAvailable(why)) return true;
  state.SkipWithError(("no display (" + why + "); run under xvfb-run").c_str());
  for (auto _ : state) {
  }
  return false;
}

void BM_DrawFrame(benchmark::State& state) {
  if (!DisplayOrSkip(state)) return;
  auto f = std::make_unique<BoxField>(static_cast<int>(state.range(0)));
  Window window;
  if (!DrawInAWindow(state, *f, window)) return;
  for (auto _ : state) f->render->Render();
  state.counters["draw_calls"] = f->render->drawCallsLastFrame();
  state.counters["boxes"] = static_cast<double>(state.range(0));
  f->render->DetachWindow();
  window.Close();
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond);

struct CrowdField {
  Engine engine;
  InputModule* input = engine.AddModule<InputModule>(engine);
  RenderModule* render = engine.AddModule<RenderModule>(engine);
  AnimModule* anim = engine.AddModule<AnimModule>();
  Camera* camera = nullptr;
  std::vector<SkinnedMeshRenderer*> figures;

  explicit CrowdField(int n) {
    Scene& s = engine.scene();
    SceneObject* cam = s.CreateObject("camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 10, -10});
    cam->transform()->LookAt({0, 0, 20});
    camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 300.0f;
    s.CreateObject("sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});
    s.CreateObject("floor")->AddComponent<MeshRenderer>(Mesh::Plane(300, 300), Material::Create({0.6f, 0.6f, 0.6f, 1}));
    // Props along both sides and beyond: 600 boxes in 20 materials.
    auto box = Mesh::Box();
    std::vector<MaterialPtr> mats;
    for (int i = 0; i < 20; ++i) mats.push_back(Material::Create({0.3f + 0.03f * i, 0.5f, 0.7f - 0.02f * i, 1.0f}));
    for (int i = 0; i < 600; ++i) {
      SceneObject* o = s.CreateObject("prop");
      float h = 1.0f + static_cast<float>((i * 7) % 5) * 2.0f;
      float side = i % 2 ? 1.0f : -1.0f;
      o->transform()->SetPosition({side * (12.0f + static_cast<float>(i % 6) * 3.0f), h * 0.5f, static_cast<float>(i / 6) * 1.5f});
      o->transform()->SetLocalScale({2.0f, h, 1.2f});
      o->AddComponent<MeshRenderer>(box, mats[static_cast<size_t>(i % 20)]);
    }
    // Ten to a row from 6 m past the origin, facing the camera.
    Transform* from = s.CreateObject("crowd origin")->transform();
    Transform* root = content::FigureCrowd::Place(s, *from, n, -1);
    for (Transform* t : root->children()) figures.push_back(t->gameObject()->GetComponent<SkinnedMeshRenderer>());
    engine.RunFrames(3);  // poses, bones, and in a window the uploads
  }
  void ShowCrowd(bool on) {
    for (SkinnedMeshRenderer* f : figures) f->SetEnabled(on);
  }
};

// This thread's processor time: in a window the software rasteriser's own threads do the pixels,
// so this is what submitting the frame costs the game's thread.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double WallSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Runs `frame` for the baseline, the instanced crowd and the one-by-one crowd in turn, timing each
// part on its own so drift in machine load hits all three alike.
template <class Frame, class Calls>
void CrowdRatios(benchmark::State& state, CrowdField& f, Frame frame, Calls calls, bool threadTimes) {
  enum { kBase, kInstanced, kSingle, kParts };
  double wall[kParts] = {}, cpu[kParts] = {};
  int drawCalls[kParts] = {};
  for (auto _ : state) {
    for (int part = 0; part < kParts; ++part) {
      f.ShowCrowd(part != kBase);
      f.render->settings.instanceSkinnedMeshes = part != kSingle;
      const double w0 = WallSeconds(), c0 = ThreadSeconds();
      frame();
      cpu[part] += ThreadSeconds() - c0;
      wall[part] += WallSeconds() - w0;
      drawCalls[part] = calls();
    }
  }
  const double n = static_cast<double>(state.range(0));
  auto ratios = [&](const double* t, const std::string& suffix) {
    state.counters["instanced_over_base" + suffix] = t[kInstanced] / t[kBase];
    state.counters["single_over_base" + suffix] = t[kSingle] / t[kBase];
    state.counters["instanced_over_single" + suffix] = t[kInstanced] / t[kSingle];
    // What one more character costs, in baselines (the whole frame without the crowd).
    state.counters["per_char_instanced" + suffix] = (t[kInstanced] - t[kBase]) / t[kBase] / n;
    state.counters["per_char_single" + suffix] = (t[kSingle] - t[kBase]) / t[kBase] / n;
  };
  ratios(wall, "");
  if (threadTimes) ratios(cpu, "_thread");
  state.counters["characters"] = n;
  state.counters["calls_base"] = drawCalls[kBase];
  state.counters["calls_instanced"] = drawCalls[kInstanced];
  state.counters["calls_single"] = drawCalls[kSingle];
}

void BM_PlanCrowd(benchmark::State& state) {
  CrowdField f(static_cast<int>(state.range(0)));
  const FramePlan* last = nullptr;
  CrowdRatios(
      state, f, [&] { last = &f.render->PlanFrame(*f.camera); }, [&] { return last->DrawCalls(); }, false);
  state.counters["in_view"] = last ? last->skinnedInstances : 0;
}
BENCHMARK(BM_PlanCrowd)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_DrawCrowd(benchmark::State& state) {
  if (!DisplayOrSkip(state)) return;
  auto f = std::make_unique<CrowdField>(static_cast<int>(state.range(0)));
  Window window;
  if (!DrawInAWindow(state, *f, window)) return;
  CrowdRatios(
      state, *f, [&] { f->render->Render(); }, [&] { return f->render->drawCallsLastFrame(); }, true);
  f->render->DetachWindow();
  window.Close();
}
BENCHMARK(BM_DrawCrowd)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
