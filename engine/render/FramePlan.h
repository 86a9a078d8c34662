#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Mesh;
class Material;
class TextMesh;

// One draw call's worth: a mesh with a material at a run of instance matrices.
struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;  // null in the shadow pass
  uint32_t firstInstance = 0;
  uint32_t instanceCount = 0;
  bool receiveShadows = true;
  // Bent by bones: each instance's palette is named by FramePlan::instanceBones.
  bool skinned = false;
};

// A corner of a camera-facing quad (particles and lines), in world space. uvk.z tells the shape:
// 0 a round soft sprite, 1 a strip with soft edges.
struct SpriteVertex {
  glm::vec3 position{0.0f};
  glm::vec4 color{1.0f};
  glm::vec3 uvk{0.0f};
};

// A point or spot light as the shaders take it. A point light has the widest cone (cosines below
// -1), so one formula serves both.
struct LocalLight {
  glm::vec3 position{0.0f};
  float range = 1.0f;
  glm::vec3 color{0.0f};  // linear, times intensity
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  float cosOuter = -2.0f;  // no light outside this cone
  float cosInner = -1.5f;  // full light inside this one
};

// Everything a frame draws, culled and batched, with no GL in it: the window's renderer draws it,
// tests and benchmarks read it.
struct FramePlan {
  bool hasCamera = false;
  int width = 0, height = 0;
  glm::mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  float nearClip = 0.3f, farClip = 1000.0f;

  bool sun = false;
  glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};
  glm::vec3 sunColor{1.0f};  // linear, times intensity
  bool shadows = false;
  glm::mat4 lightViewProjection{1.0f};
  int shadowMapSize = 1024;
  int shadowTaps = 4;
  float shadowStrength = 1.0f;
  float shadowBias = 0.0f;  // in shadow-map depth (0..1)
  float shadowNormalBias = 0.04f;  // metres
  float shadowDistance = 70.0f;
  int msaaSamples = 0;

  // The point and spot lights of this frame: those whose reach touches the view, nearest the
  // camera first, at most kMaxLocalLights (the shaders loop over a fixed array).
  static constexpr int kMaxLocalLights = 8;
  std::array<LocalLight, kMaxLocalLights> localLights{};
  int localLightCount = 0;
  int localLightsDropped = 0;  // in view, but beyond the first kMaxLocalLights

  std::vector<glm::mat4> instances;
  // Beside each instance: where its bones start in bonePalette and how many it has (0 0 unskinned).
  std::vector<glm::uvec2> instanceBones;
  // Every skinned instance's bone matrices, written once per renderer however many passes draw it:
  // three vec4 per bone, the rows of its affine matrix (the last row is always 0 0 0 1).
  std::vector<glm::vec4> bonePalette;
  std::vector<DrawBatch> opaque;       // sorted by material, then mesh
  std::vector<DrawBatch> transparent;  // back to front
  std::vector<DrawBatch> shadowCasters;  // by mesh; material plays no part in depth
  std::vector<SpriteVertex> alphaQuads;     // four corners per quad
  std::vector<SpriteVertex> additiveQuads;
  std::vector<const TextMesh*> texts;

  int visibleRenderers = 0;
  int culledRenderers = 0;
  int skinnedInstances = 0;        // skinned renderers drawn in view
  int skinnedShadowsDropped = 0;   // skinned casters beyond the character shadow distance

  // The GL draw calls this plan takes: sky, batches, the shadow pass and the two sprite passes.
  int DrawCalls() const {
    int n = hasCamera ? 1 : 0;
    n += static_cast<int>(opaque.size() + transparent.size());
    if (shadows) n += static_cast<int>(shadowCasters.size());
    n += alphaQuads.empty() ? 0 : 1;
    n += additiveQuads.empty() ? 0 : 1;
    return n;
  }
  void Clear();
};

}  // namespace engine
