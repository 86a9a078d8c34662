// What drawing costs the CPU: 3,000 boxes in 20 materials (a city's worth of props) against an
// empty scene with only a camera and the sun. BM_PlanFrame is the GL-free part (culling, batching,
// instance matrices) and runs anywhere; BM_DrawFrame is a whole frame into a real window (run it
// under xvfb-run), with the draw calls GL received. Read the ratio of the two scene sizes.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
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

void BM_DrawFrame(benchmark::State& state) {
  std::string why;
  if (!Window::DisplayAvailable(why)) {
    state.SkipWithError(("no display (" + why + "); run under xvfb-run").c_str());
    for (auto _ : state) {
    }
    return;
  }
  auto f = std::make_unique<BoxField>(static_cast<int>(state.range(0)));
  Window window;
  std::string err;
  if (!window.Open(Window::Options{}, err) || !f->render->AttachWindow(window, err)) {
    state.SkipWithError(err.c_str());
    for (auto _ : state) {
    }
    return;
  }
  window.ConnectInput(*f->input);
  f->engine.RunFrames(3);  // uploads and target set-up out of the way
  for (auto _ : state) f->render->Render();
  state.counters["draw_calls"] = f->render->drawCallsLastFrame();
  state.counters["boxes"] = static_cast<double>(state.range(0));
  f->render->DetachWindow();
  window.Close();
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
