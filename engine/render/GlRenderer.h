#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct FramePlan;
struct RenderSettings;
class Mesh;
class Overlay2D;

// Draws FramePlans with OpenGL 3.3 core, keeping to what GL ES 3.0 also has (instanced arrays,
// integer attributes, depth textures with compare, float textures read with texelFetch, framebuffer
// blits): the sun's shadow map, then
// sky, opaque batches (lit by the sun, hemisphere ambient and the plan's point and spot lights), the world passes of others, transparent surfaces and sprites, into an
// off-screen target (multisampled at the high quality level) that is kept for screenshots and
// copied to the window. Needs a current context; never created headless.
class GlRenderer {
 public:
  explicit GlRenderer(bool gles);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the buffers; false with the driver's message.
  bool Init(std::string& error);
  // (Re)makes the targets for this size, sample count and shadow map size (0: no shadows).
  void BeginFrame(int width, int height, int msaaSamples, int shadowMapSize);
  void DrawScene(const FramePlan& plan, const RenderSettings& settings, const std::function<void()>& worldPasses);
  // Resolves the multisampled target; overlays draw after this.
  void EndScene();
  void DrawOverlay(const Overlay2D& overlay);
  // Copies the finished frame to the window's back buffer.
  void Present();
  // The last finished frame, bottom row first. False before the first frame.
  bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);
  int drawCalls() const { return drawCalls_; }

 private:
  // Compiles and links every program; false with the first error (what exists is kept for the
  // destructor to free).
  bool BuildPrograms(std::string& error);

  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    int indexCount = 0;
    uint64_t lastFrame = 0;
  };
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  };

  GpuMesh& Upload(const Mesh& mesh);
  void BindInstances(uint32_t firstInstance);
  void UploadInstances(const FramePlan& plan);
  void MakeTarget(Target& t, int w, int h, int samples);
  void FreeTarget(Target& t);
  void MakeShadowMap(int size);
  void DrawBatches(const FramePlan& plan, bool shadowPass, bool transparent);
  void DrawSprites(const FramePlan& plan, const RenderSettings& settings);
  void EvictUnused();

  bool gles_;
  bool ready_ = false;
  int drawCalls_ = 0;
  uint64_t frame_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  unsigned litProgram_ = 0, litSkinnedProgram_ = 0, depthProgram_ = 0, depthSkinnedProgram_ = 0;
  unsigned skyProgram_ = 0, spriteProgram_ = 0, overlayProgram_ = 0;
  unsigned emptyVao_ = 0;
  unsigned instanceVbo_ = 0, instanceBonesVbo_ = 0;
  size_t instanceCapacity_ = 0;
  // The frame's bone palette: an RGBA32F texture kPaletteWidth texels wide, three texels a bone.
  // A texture because GL ES 3.0 promises uniform blocks of only 16 KB (about 85 bones).
  static constexpr int kPaletteWidth = 1024;
  unsigned paletteTex_ = 0;
  int paletteRows_ = 0;
  unsigned spriteVao_ = 0, spriteVbo_ = 0, spriteIbo_ = 0;
  size_t spriteQuadCapacity_ = 0;
  unsigned overlayVao_ = 0, overlayVbo_ = 0;
  Target msaa_, final_;
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  bool haveFrame_ = false;
  // Uniforms that the lit programs share, by program.
  std::unordered_map<unsigned, std::unordered_map<std::string, int>> uniforms_;
  int U(unsigned program, const char* name);
};

}  // namespace engine
