/*
 * Draws a FramePlan with desktop GL or GL ES. After Init, a frame runs BeginFrame, which sizes the
 * targets, DrawScene, EndScene, which resolves multisampling into final_, DrawOverlay on top, and
 * Present, which copies final_ to the window. DrawScene uploads the plan's instances and bones
 * once, and its passes pick their batches out of those buffers. Meshes are uploaded when first
 * drawn, again when their version changes, and dropped after a while unused. The methods share GL
 * state, so the order of binds matters, and texture unit 0 is left active between them.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/FramePlan.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

namespace {

// The attribute sizes and the memcpy offsets in Upload must add up to this: 3 + 3 + 2 + 4 + 4 + 4
// floats, an 80 byte stride.
constexpr int kVertexFloats = 20;  // position 3, normal 3, uv 2, colour 4, bone index 4, bone weight 4

}  // namespace

GlRenderer::GlRenderer(bool gles) : gles_(gles) {}

// Needs the context that made the objects to be current. If Init stopped before the shaders there
// is nothing to free.
GlRenderer::~GlRenderer() {
  if (!ready_) return;
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (unsigned p : {litProgram_, litSkinnedProgram_, depthProgram_, depthSkinnedProgram_, skyProgram_, spriteProgram_, overlayProgram_})
    if (p) glDeleteProgram(p);
  unsigned buffers[] = {instanceVbo_, instanceBonesVbo_, spriteVbo_, spriteIbo_, overlayVbo_};
  glDeleteBuffers(5, buffers);
  if (paletteTex_) glDeleteTextures(1, &paletteTex_);
  unsigned vaos[] = {emptyVao_, spriteVao_, overlayVao_};
  glDeleteVertexArrays(3, vaos);
  FreeTarget(msaa_);
  FreeTarget(final_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

// Looks a uniform up once per program and name. A name the shader lacks is kept as -1, which the
// glUniform calls ignore, so a missing uniform costs no further lookups and raises no error.
int GlRenderer::U(unsigned program, const char* name) {
  auto& table = uniforms_[program];
  auto it = table.find(name);
  if (it != table.end()) return it->second;
  int loc = glGetUniformLocation(program, name);
  table.emplace(name, loc);
  return loc;
}

bool GlRenderer::Init(std::string& error) {
  // The shading language follows the kind of context: asking the wrong one would fail on every
  // shader with a message that names none of this.
  const bool contextEs = !epoxy_is_desktop_gl();
  if (contextEs != gles_) {
    error = std::string("the context is ") + (contextEs ? "GL ES" : "desktop GL") + " but the shaders were chosen for " +
            (gles_ ? "GL ES" : "desktop GL");
    return false;
  }
  // epoxy packs the version as major * 10 + minor: a 3.2 context gives 32, falls short of 33 on
  // desktop, and prints as 3.2.
  int version = epoxy_gl_version();
  if (gles_ ? version < 30 : version < 33) {
    error = std::string("the GL context is version ") + std::to_string(version / 10) + "." + std::to_string(version % 10) +
            (gles_ ? " (ES); GL ES 3.0 is needed" : "; GL 3.3 is needed");
    return false;
  }
  // The result is held back until ready_ is set, so that programs built before a failing one are
  // still freed.
  const bool built = BuildPrograms(error);
  ready_ = true;  // from here the destructor frees what exists
  if (!built) return false;

  // The sky has no vertex data, but a core profile draws nothing without a vertex array bound.
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenBuffers(1, &instanceBonesVbo_);
  glGenTextures(1, &paletteTex_);

  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteVbo_);
  glGenBuffers(1, &spriteIbo_);
  // The vertex array remembers the attribute layout and the index buffer binding, so drawing later
  // needs only this one bind.
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteIbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(offsetof(SpriteVertex, uvk)));

  glGenVertexArrays(1, &overlayVao_);
  glGenBuffers(1, &overlayVbo_);
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Overlay2D::Vertex),
                        reinterpret_cast<void*>(offsetof(Overlay2D::Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Overlay2D::Vertex), reinterpret_cast<void*>(offsetof(Overlay2D::Vertex, color)));
  glBindVertexArray(0);

  // The framebuffer must exist before MakeShadowMap, which attaches its texture to it.
  glGenFramebuffers(1, &shadowFbo_);
  MakeShadowMap(1);  // a valid depth texture is always bound, shadows or not
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "GL error " + std::to_string(err) + " while setting up";
    return false;
  }
  return true;
}

// ---- targets ----

void GlRenderer::FreeTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteRenderbuffers(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Cleared names make MakeTarget build anew, and an empty msaa_ tells DrawScene and EndScene that
  // multisampling is off.
  t = Target{};
}

void GlRenderer::MakeTarget(Target& t, int w, int h, int samples) {
  if (t.fbo && t.width == w && t.height == h && t.samples == samples) return;
  FreeTarget(t);
  t.width = w;
  t.height = h;
  t.samples = samples;
  glGenFramebuffers(1, &t.fbo);
  glGenRenderbuffers(1, &t.color);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  // With samples at 0 this makes plain storage, so one path serves final_ and msaa_. Colour and
  // depth must have equal sample counts or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
}

void GlRenderer::MakeShadowMap(int size) {
  if (shadowTex_ && shadowSize_ == size) return;
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  shadowSize_ = size;
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A lookup now compares a given depth with the stored one and returns the outcome instead of the
  // depth; with linear filtering the neighbouring outcomes can be blended.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // A framebuffer with no colour attachment has to say that it draws and reads none. glDrawBuffers
  // exists in both kinds of GL, while GL ES has no glDrawBuffer.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::BeginFrame(int width, int height, int msaaSamples, int shadowMapSize) {
  // Counted up before anything is drawn, so Upload stamps meshes with this frame's number.
  ++frame_;
  drawCalls_ = 0;
  width = std::max(1, width);
  height = std::max(1, height);
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A request for 8 samples on a context that offers 4 gives 4. With 0 or 1 msaa_ is freed and the
  // scene goes straight into final_.
  int samples = std::min(msaaSamples, static_cast<int>(maxSamples));
  MakeTarget(final_, width, height, 0);
  if (samples > 1) MakeTarget(msaa_, width, height, samples);
  else FreeTarget(msaa_);
  if (shadowMapSize > 0) MakeShadowMap(shadowMapSize);
  if (frame_ % 300 == 0) EvictUnused();
}

// ---- meshes ----

GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.id()];
  // Stamped before the early return, or a mesh that does not change would be evicted while still
  // in use.
  g.lastFrame = frame_;
  if (g.vao && g.version == mesh.version()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const GLsizei stride = kVertexFloats * sizeof(float);
    const int sizes[] = {3, 3, 2, 4, 4, 4};
    size_t offset = 0;
    for (int a = 0; a < 6; ++a) {
      glEnableVertexAttribArray(static_cast<GLuint>(a));
      glVertexAttribPointer(static_cast<GLuint>(a), sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
      offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    // Attributes 6 to 9 take the columns of the instance matrix and 10 the bone range. A divisor
    // of 1 moves them on per instance, not per vertex; BindInstances sets their pointers before
    // each draw.
    for (GLuint a = 6; a <= 10; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  }
  std::vector<float> data(mesh.vertices.size() * kVertexFloats);
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    float* v = &data[i * kVertexFloats];
    std::memcpy(v, &mesh.vertices[i], 12);
    // Attribute arrays shorter than the vertices are filled up: normals point up, uv is 0, colour
    // is white.
    glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    std::memcpy(v + 3, &n, 12);
    glm::vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : glm::vec2(0.0f);
    std::memcpy(v + 6, &uv, 8);
    glm::vec4 c = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.0f);
    std::memcpy(v + 8, &c, 16);
    glm::vec4 bi = mesh.skinned() ? mesh.boneIndices[i] : glm::vec4(0.0f);
    glm::vec4 bw = mesh.skinned() && i < mesh.boneWeights.size() ? mesh.boneWeights[i] : glm::vec4(1, 0, 0, 0);
    // Bounds the indices by the same kMaxBones that caps a renderer's run in the palette.
    bi = glm::clamp(bi, glm::vec4(0.0f), glm::vec4(static_cast<float>(SkinnedMeshRenderer::kMaxBones - 1)));
    std::memcpy(v + 12, &bi, 16);
    std::memcpy(v + 16, &bw, 16);
  }
  // Bound before the index buffer, because that binding is stored in whichever vertex array is
  // current.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  g.indexCount = static_cast<int>(mesh.indices.size());
  g.version = mesh.version();
  return g;
}

void GlRenderer::EvictUnused() {
  // Meshes nobody drew for 300 frames are most likely gone; a returning one uploads again.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // As this runs every 300 frames, a mesh goes 301 to 600 frames after its last draw: last drawn
    // in frame 299 it goes at 600, in frame 300 at 900.
    if (frame_ - it->second.lastFrame > 300) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// GL 3.3 and GL ES 3.0 have no draw call that starts at a given instance, so the pointers are
// moved instead. For firstInstance 3 the matrix columns start at byte 192 and the bone range at
// byte 24. The mesh's vertex array must be bound already, as it stores these pointers.
void GlRenderer::BindInstances(uint32_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t base = static_cast<size_t>(firstInstance) * sizeof(glm::mat4);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(6 + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), reinterpret_cast<void*>(base + c * sizeof(glm::vec4)));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBonesVbo_);
  glVertexAttribIPointer(10, 2, GL_UNSIGNED_INT, sizeof(glm::uvec2),
                         reinterpret_cast<void*>(static_cast<size_t>(firstInstance) * sizeof(glm::uvec2)));
}

// The instance matrices, each instance's bone range and the bone palette, once for all passes.
void GlRenderer::UploadInstances(const FramePlan& plan) {
  const size_t n = plan.instances.size();
  if (n > instanceCapacity_) instanceCapacity_ = n + n / 2 + 64;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Fresh storage lets the driver keep the old one for draws still in flight, so the upload need
  // not wait for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(glm::mat4)), nullptr, GL_STREAM_DRAW);
  if (n) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(glm::mat4)), plan.instances.data());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBonesVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(glm::uvec2)), nullptr, GL_STREAM_DRAW);
  if (n && plan.instanceBones.size() == n)
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(glm::uvec2)), plan.instanceBones.data());

  static_assert(kPaletteWidth == 1024, "the skinning shader finds a texel's row and column by shifting by 10");
  const size_t texels = plan.bonePalette.size();
  // Rounded up: 2500 texels take 3 rows. They go up as 2 full rows and then 452 texels, because a
  // third full row would read past the end of the palette.
  const int rows = static_cast<int>((texels + kPaletteWidth - 1) / kPaletteWidth);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, paletteTex_);
  if (rows > paletteRows_ || paletteRows_ == 0) {
    // Grows with room to spare, so a crowd that comes and goes does not remake it every frame.
    paletteRows_ = std::max(rows + rows / 2, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPaletteWidth, paletteRows_, 0, GL_RGBA, GL_FLOAT, nullptr);
    // Float textures filter in neither GL ES 3.0 nor here without mipmaps: nearest, one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  const size_t full = texels / kPaletteWidth, rest = texels % kPaletteWidth;
  if (full)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPaletteWidth, static_cast<GLsizei>(full), GL_RGBA, GL_FLOAT, plan.bonePalette.data());
  if (rest)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(full), static_cast<GLsizei>(rest), 1, GL_RGBA, GL_FLOAT,
                    plan.bonePalette.data() + full * kPaletteWidth);
  // MakeShadowMap binds its texture without choosing a unit, so 0 must be active again; otherwise
  // it would replace the palette on unit 1.
  glActiveTexture(GL_TEXTURE0);
}

// ---- the scene ----

void GlRenderer::DrawBatches(const FramePlan& plan, bool shadowPass, bool transparent) {
  const auto& batches = shadowPass ? plan.shadowCasters : transparent ? plan.transparent : plan.opaque;
  unsigned current = 0;
  bool culling = true;
  glEnable(GL_CULL_FACE);
  for (const DrawBatch& b : batches) {
    if (!b.mesh || b.instanceCount == 0) continue;
    unsigned prog = shadowPass ? (b.skinned ? depthSkinnedProgram_ : depthProgram_) : (b.skinned ? litSkinnedProgram_ : litProgram_);
    if (prog != current) {
      glUseProgram(prog);
      current = prog;
      glUniformMatrix4fv(U(prog, "uViewProj"), 1, GL_FALSE,
                         glm::value_ptr(shadowPass ? plan.lightViewProjection : plan.viewProjection));
    }
    if (!shadowPass && b.material) {
      const Material& m = *b.material;
      glUniform4fv(U(prog, "uColor"), 1, glm::value_ptr(m.color));
      glUniform3fv(U(prog, "uEmissive"), 1, glm::value_ptr(m.emissive));
      glUniform1i(U(prog, "uUnlit"), m.unlit ? 1 : 0);
      glUniform1f(U(prog, "uSmoothness"), glm::clamp(m.smoothness, 0.0f, 1.0f));
      glUniform2f(U(prog, "uChecker"), m.checkerSize, m.checkerContrast);
      glUniform1i(U(prog, "uReceive"), b.receiveShadows ? 1 : 0);
      bool cull = !m.doubleSided;
      if (cull != culling) {
        cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        culling = cull;
      }
    }
    if (shadowPass && culling) {
      glDisable(GL_CULL_FACE);  // thin and open meshes cast too; polygon offset handles acne
      culling = false;
    }
    // The order matters: Upload may bind other buffers and vertex arrays, and BindInstances writes
    // into the vertex array that is bound.
    GpuMesh& g = Upload(*b.mesh);
    glBindVertexArray(g.vao);
    BindInstances(b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
    ++drawCalls_;
  }
  glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawScene(const FramePlan& plan, const RenderSettings& s, const std::function<void()>& worldPasses) {
  const Target& target = msaa_.fbo ? msaa_ : final_;
  // Clears obey the scissor box and the depth mask, so both are reset before anything is cleared.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);  // our meshes wind clockwise seen from outside
  glCullFace(GL_BACK);

  UploadInstances(plan);

  // The sun's depth.
  if (plan.shadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the sun, by more on steep surfaces, so that a lit surface
    // does not shadow itself.
    glPolygonOffset(1.5f, 3.0f);
    DrawBatches(plan, true, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glViewport(0, 0, target.width, target.height);
  glm::vec3 fog = s.fogColor;
  glClearColor(fog.x, fog.y, fog.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!plan.hasCamera) return;

  // Sky first, behind everything.
  glDisable(GL_DEPTH_TEST);
  // The sky leaves the cleared depth untouched, so the meshes drawn next are not hidden by it.
  glDepthMask(GL_FALSE);
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(U(skyProgram_, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(plan.viewProjection)));
  glUniform3fv(U(skyProgram_, "uCameraPos"), 1, glm::value_ptr(plan.cameraPosition));
  glUniform3fv(U(skyProgram_, "uHorizon"), 1, glm::value_ptr(s.fog ? s.fogColor : s.ambientSkyColor));
  glUniform3fv(U(skyProgram_, "uZenith"), 1, glm::value_ptr(s.skyColor));
  glUniform1i(U(skyProgram_, "uSun"), plan.sun ? 1 : 0);
  glUniform3fv(U(skyProgram_, "uSunDir"), 1, glm::value_ptr(plan.sunDirection));
  glUniform3fv(U(skyProgram_, "uSunColor"), 1, glm::value_ptr(plan.sunColor));
  glBindVertexArray(emptyVao_);
  // Three vertices with no attributes: the shader has to place them from the vertex index alone.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  auto toLinear = [](glm::vec3 c) { return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f)); };
  const int lights = std::clamp(plan.localLightCount, 0, FramePlan::kMaxLocalLights);
  glm::vec4 lightPosRange[FramePlan::kMaxLocalLights], lightColor[FramePlan::kMaxLocalLights], lightDir[FramePlan::kMaxLocalLights];
  for (int i = 0; i < lights; ++i) {
    const LocalLight& l = plan.localLights[static_cast<size_t>(i)];
    // The w components carry the range and the two cone cosines; a point light keeps -1.5 and -2
    // there and needs no case of its own.
    lightPosRange[i] = glm::vec4(l.position, l.range);
    lightColor[i] = glm::vec4(l.color, l.cosInner);
    lightDir[i] = glm::vec4(l.direction, l.cosOuter);
  }
  // Uniforms belong to a program and outlast a switch, so setting them once here serves the opaque
  // and the transparent batches alike.
  for (unsigned prog : {litProgram_, litSkinnedProgram_}) {
    glUseProgram(prog);
    glUniform3fv(U(prog, "uCameraPos"), 1, glm::value_ptr(plan.cameraPosition));
    glUniform1i(U(prog, "uSun"), plan.sun ? 1 : 0);
    glUniform3fv(U(prog, "uSunDir"), 1, glm::value_ptr(plan.sunDirection));
    glUniform3fv(U(prog, "uSunColor"), 1, glm::value_ptr(plan.sunColor));
    glUniform3fv(U(prog, "uAmbientSky"), 1, glm::value_ptr(toLinear(s.ambientSkyColor) * s.ambientIntensity));
    glUniform3fv(U(prog, "uAmbientGround"), 1, glm::value_ptr(toLinear(s.ambientGroundColor) * s.ambientIntensity));
    glUniform1i(U(prog, "uFog"), s.fog ? 1 : 0);
    glUniform3fv(U(prog, "uFogColor"), 1, glm::value_ptr(s.fogColor));
    // A far plane of 1000 and a start of 0.3 give fog from 300 to 1000. The upper limit of 0.999
    // keeps start and end apart.
    glUniform2f(U(prog, "uFogRange"), plan.farClip * glm::clamp(s.fogStart, 0.0f, 0.999f), plan.farClip);
    glUniform1i(U(prog, "uShadows"), plan.shadows ? 1 : 0);
    glUniform1i(U(prog, "uTaps"), plan.shadowTaps);
    glUniform1f(U(prog, "uShadowDistance"), std::min(plan.shadowDistance, plan.farClip));
    glUniformMatrix4fv(U(prog, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(plan.lightViewProjection));
    glUniform4f(U(prog, "uShadowParams"), glm::clamp(plan.shadowStrength, 0.0f, 1.0f), plan.shadowBias, plan.shadowNormalBias,
                1.0f / static_cast<float>(std::max(1, shadowSize_)));
    glUniform1i(U(prog, "uShadowMap"), 0);
    glUniform1i(U(prog, "uLightCount"), lights);
    if (lights > 0) {
      glUniform4fv(U(prog, "uLightPosRange"), lights, glm::value_ptr(lightPosRange[0]));
      glUniform4fv(U(prog, "uLightColor"), lights, glm::value_ptr(lightColor[0]));
      glUniform4fv(U(prog, "uLightDir"), lights, glm::value_ptr(lightDir[0]));
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);

  DrawBatches(plan, false, false);

  // Runs after the opaque meshes and before the blended ones, so it can use the depth they left,
  // and transparent surfaces still lie over its result. It may leave other state behind, so what
  // the later passes need is set again.
  if (worldPasses) {
    worldPasses();
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.width, target.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, paletteTex_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
  }

  // Blended surfaces test depth but do not write it: opaque meshes hide them, yet they do not hide
  // one another.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawBatches(plan, false, true);
  DrawSprites(plan, s);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void GlRenderer::DrawSprites(const FramePlan& plan, const RenderSettings& s) {
  size_t quads = (plan.alphaQuads.size() + plan.additiveQuads.size()) / 4;
  if (quads == 0) return;
  glBindVertexArray(spriteVao_);
  // The indices depend on the quad's number alone, so they are rebuilt only when more quads are
  // needed than there is room for. Quad 2 has vertices 8 to 11 and takes 8 9 10 and 8 10 11.
  if (quads > spriteQuadCapacity_) {
    spriteQuadCapacity_ = quads + quads / 2 + 64;
    std::vector<uint32_t> idx(spriteQuadCapacity_ * 6);
    for (size_t q = 0; q < spriteQuadCapacity_; ++q) {
      uint32_t b = static_cast<uint32_t>(q * 4);
      uint32_t* o = &idx[q * 6];
      o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b, o[4] = b + 2, o[5] = b + 3;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(SpriteVertex)), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(plan.alphaQuads.size() * sizeof(SpriteVertex)), plan.alphaQuads.data());
  // Additive quads lie right behind the alpha ones in the same buffer, so both draws share the
  // indices.
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(plan.alphaQuads.size() * sizeof(SpriteVertex)),
                  static_cast<GLsizeiptr>(plan.additiveQuads.size() * sizeof(SpriteVertex)), plan.additiveQuads.data());
  glUseProgram(spriteProgram_);
  glUniformMatrix4fv(U(spriteProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(plan.viewProjection));
  glUniform1i(U(spriteProgram_, "uFog"), s.fog ? 1 : 0);
  glUniform3fv(U(spriteProgram_, "uFogColor"), 1, glm::value_ptr(s.fogColor));
  glUniform2f(U(spriteProgram_, "uFogRange"), plan.farClip * glm::clamp(s.fogStart, 0.0f, 0.999f), plan.farClip);
  glUniform3fv(U(spriteProgram_, "uCameraPos"), 1, glm::value_ptr(plan.cameraPosition));
  glDisable(GL_CULL_FACE);
  size_t alpha = plan.alphaQuads.size() / 4;
  if (alpha) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(U(spriteProgram_, "uAdditive"), 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(alpha * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }
  size_t add = plan.additiveQuads.size() / 4;
  if (add) {
    // Adds the shader's colour as it is. Alpha does not weigh this blend, so uAdditive tells the
    // shader which of the two it is drawing for.
    glBlendFunc(GL_ONE, GL_ONE);
    glUniform1i(U(spriteProgram_, "uAdditive"), 1);
    // The offset is in bytes of the index buffer: after 10 alpha quads it is 10 * 6 * 4 = 240.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(add * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(alpha * 6 * sizeof(uint32_t)));
    ++drawCalls_;
  }
  glEnable(GL_CULL_FACE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::EndScene() {
  // Resolving a multisampled buffer needs equal rectangles, which BeginFrame ensures by giving
  // both targets one size. It has to come before DrawOverlay, or it would cover the overlay.
  if (msaa_.fbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, final_.fbo);
    glBlitFramebuffer(0, 0, msaa_.width, msaa_.height, 0, 0, final_.width, final_.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
  glViewport(0, 0, final_.width, final_.height);
  haveFrame_ = true;
}

// Drawn into final_ after the resolve, so its edges are not multisampled and ReadPixels sees it.
// The vertices come three to a triangle, and with depth testing off the later triangles cover the
// earlier ones.
void GlRenderer::DrawOverlay(const Overlay2D& o) {
  const auto& v = o.vertices();
  if (v.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
  glViewport(0, 0, final_.width, final_.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(overlayProgram_);
  glUniform2f(U(overlayProgram_, "uScreen"), static_cast<float>(final_.width), static_cast<float>(final_.height));
  glBindVertexArray(overlayVao_);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Overlay2D::Vertex)), v.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
  ++drawCalls_;
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

// Copies the picture without swapping the window's buffers, which is left to the caller. final_
// stays intact, so ReadPixels still works afterwards.
void GlRenderer::Present() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, final_.width, final_.height, 0, 0, final_.width, final_.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
  if (!haveFrame_ || !final_.fbo) return false;
  width = final_.width;
  height = final_.height;
  rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
  // Rows must be packed tight to fit the array: a width of 3 gives 12 bytes, which an alignment of
  // 8 would stretch to 16. The first row is the bottom one, as GL counts.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the picture is opaque whatever blending left in alpha
  return true;
}

}  // namespace engine
