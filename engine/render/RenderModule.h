#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Console.h"
#include "engine/core/EngineModule.h"
#include "engine/render/FramePlan.h"
#include "engine/render/FramePlanner.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Engine;
class Camera;
class Light;
class LineRenderer;
class MeshRenderer;
class Overlay2D;
class ParticleSystem;
class TextMesh;
class Window;
class GlRenderer;

// The render subsystem: knows every live camera, light, renderer, particle system, line and 3D
// text, simulates particles every frame (also headless) and, once a window is attached, culls,
// batches and draws the main camera's view with the sun's shadow, hemisphere ambient and fog.
// Headless it touches neither SDL video nor GL. Console commands: "screenshot FILE", "quality [N]",
// "skinning [instanced|single] [shadows METRES]", "lights [on|off]".
class RenderModule : public EngineModule {
 public:
  explicit RenderModule(Engine& engine);
  ~RenderModule() override;
  RenderModule(const RenderModule&) = delete;
  RenderModule& operator=(const RenderModule&) = delete;

  // The render module of the current engine, or null.
  static RenderModule* Current();

  RenderSettings settings;

  int qualityLevel() const { return quality_; }
  void SetQualityLevel(int level);

  // ---- the live components (they add and remove themselves on enable and disable) ----
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  void Add(LineRenderer* l);
  void Remove(LineRenderer* l);
  void Add(TextMesh* t);
  void Remove(TextMesh* t);
  const std::vector<MeshRenderer*>& meshRenderers() const { return renderers_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  const std::vector<LineRenderer*>& lineRenderers() const { return lines_; }
  const std::vector<TextMesh*>& textMeshes() const { return texts_; }
  Camera* mainCamera() const;
  Light* sun() const;
  // A fresh seed for a particle system that has none, counted per engine so runs repeat.
  uint32_t NextParticleSeed() { return 0x51a7u + 7919u * ++particleSeeds_; }

  // ---- frames ----
  void Render() override;
  // Culls and batches the view of a camera without drawing: exactly what the window would draw.
  const FramePlan& PlanFrame(const Camera& camera);
  const FramePlan& lastPlan() const { return plan_; }
  // GL draw calls of the last drawn frame (0 headless).
  int drawCallsLastFrame() const { return drawCalls_; }
  // A plan's draw calls and batches as the dump shows them.
  static nlohmann::json PlanStats(const FramePlan& plan);

  // ---- the window ----
  // From here on frames are drawn into the window's GL context and presented. False with a
  // message if the context cannot run our shaders.
  bool AttachWindow(Window& window, std::string& error);
  void DetachWindow();
  bool hasWindow() const { return window_ != nullptr; }

  // Writes a PNG of this frame once it is drawn (a console command runs before drawing). False
  // with a message headless or when the file cannot be written.
  bool RequestScreenshot(const std::string& path, std::string& error);
  // The last drawn frame's pixels, RGBA, bottom row first (so (x, y) is a screen point). False
  // before the first frame or headless.
  bool ReadLastFrame(int& width, int& height, std::vector<uint8_t>& rgba) const;
  // Writes the last drawn frame now (the app's --screenshot at exit).
  bool SaveLastFrame(const std::string& path, std::string& error);
  // A screenshot that failed after its request (e.g. the disk filled up); empty when all went well.
  const std::string& screenshotError() const { return screenshotError_; }

  // ---- passes others add (the UI, the console) ----
  // Drawn over the finished frame in order; GL state: default framebuffer, no depth, alpha blending.
  using OverlayFn = std::function<void(Overlay2D&)>;
  int AddOverlay(OverlayFn fn, int order = 0);
  // Drawn after opaque surfaces and before transparent ones, with the frame's matrices.
  using WorldPassFn = std::function<void(const FramePlan&)>;
  int AddWorldPass(WorldPassFn fn, int order = 0);
  void RemovePass(int id);

 private:
  template <class T>
  void AddTo(std::vector<T*>& list, T* item);
  template <class T>
  void RemoveFrom(std::vector<T*>& list, T* item);
  Console::Result SkinningCommand(const std::vector<std::string>& args);
  Console::Result LightsCommand(const std::vector<std::string>& args);
  void SimulateParticles(float dt);
  void DrawToWindow();
  void TakeScreenshot();

  struct Pass {
    int id;
    int order;
    OverlayFn overlay;
    WorldPassFn world;
  };

  Engine& engine_;
  int quality_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  std::vector<LineRenderer*> lines_;
  std::vector<TextMesh*> texts_;
  uint32_t particleSeeds_ = 0;
  FramePlanner planner_;
  FramePlan plan_;
  int drawCalls_ = 0;
  Window* window_ = nullptr;
  std::unique_ptr<GlRenderer> gl_;
  std::string screenshotPath_;
  std::string screenshotError_;
  int AddPass(Pass p);
  std::vector<Pass> passes_;  // by order
  Overlay2D overlay_{0, 0};
  int nextPassId_ = 1;
};

}  // namespace engine
