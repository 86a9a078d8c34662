/*
 * Uploads UI vertices and textures and issues one indexed draw call per command, through a single
 * shader program shared by screen and world quads. Draw and DrawWorld follow the same path: save
 * the GL state, build the GL objects if needed, set the pass state, fill the vertex buffer, then
 * bind a texture and draw for each command. The two vertex layouts have their own vertex arrays
 * but share one index buffer, which only grows. Release and Abandon both return the drawer to its
 * unbuilt state, so a later draw can create everything again.
 */
#include "engine/ui/UiGlDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTexture.h"

namespace engine {

namespace {

// The position is a vec3 although screen vertices supply only x and y; GL fills a missing z with
// 0. The version line is absent because Compile() puts it in front.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Alpha8 textures are uploaded as one red channel, so red is read as coverage over white. A sample
// of 0.5 with a vertex alpha of 0.8 gives alpha 0.4 and leaves the vertex colour unchanged.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaOnly;
out vec4 oColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uAlphaOnly == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  oColor = vColor * t;
}
)";

bool Compile(GLuint shader, const char* src, std::string& error) {
  // The same shaders on a desktop core context and on GL ES 3.0 (phones).
  const char* header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
  // GLSL wants the version directive before any other code, so the header is the first of the two
  // strings; null lengths mean both are zero-terminated.
  const char* parts[2] = {header, src};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  char log[1024] = {0};
  glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
  error = std::string("UI shader: ") + log;
  return false;
}

// The GL state the UI passes change, put back afterwards so the renderer's next pass is not
// surprised.
struct SavedState {
  GLint program, vao, arrayBuffer, activeTexture, texture, viewport[4], scissorBox[4];
  GLint blendSrcRgb, blendDstRgb, blendSrcA, blendDstA;
  GLboolean blend, scissor, depth, cull, depthMask;
  SavedState() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // The 2D texture binding belongs to the active unit, so unit 0, the one the passes use, is
    // selected before it is read. The caller's unit was recorded just above.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcA);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstA);
    blend = glIsEnabled(GL_BLEND);
    scissor = glIsEnabled(GL_SCISSOR_TEST);
    depth = glIsEnabled(GL_DEPTH_TEST);
    cull = glIsEnabled(GL_CULL_FACE);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  }
  ~SavedState() {
    glUseProgram(static_cast<GLuint>(program));
    // The index buffer binding is part of the vertex array object, so restoring the array restores
    // it too and it needs no field here.
    glBindVertexArray(static_cast<GLuint>(vao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    // Unit 0 is still active at this point, so the texture returns to the unit it was read from.
    // Selecting the caller's unit first would bind it to the wrong one.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                        static_cast<GLenum>(blendSrcA), static_cast<GLenum>(blendDstA));
    auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    set(GL_BLEND, blend);
    set(GL_SCISSOR_TEST, scissor);
    set(GL_DEPTH_TEST, depth);
    set(GL_CULL_FACE, cull);
    glDepthMask(depthMask);
  }
};

}  // namespace

UiGlDrawer::~UiGlDrawer() = default;  // GL objects go with the context; Release() frees them early

// Builds the program, index buffer and both vertex arrays once. A failure is remembered along with
// its message, so later draws report it again without recompiling.
bool UiGlDrawer::Init(std::string& error) {
  if (ready_) return true;
  if (failed_) {
    error = failure_;
    return false;
  }
  GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
  bool ok = Compile(vs, kVertex, error) && Compile(fs, kFragment, error);
  if (ok) {
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
      char log[1024] = {0};
      glGetProgramInfoLog(program_, sizeof(log) - 1, nullptr, log);
      error = std::string("UI shader link: ") + log;
      ok = false;
    }
  }
  // A linked program no longer needs its shader objects; GL keeps attached ones until the program
  // itself is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!ok) {
    failed_ = true;
    failure_ = error;
    return false;
  }
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  uAlphaOnly_ = glGetUniformLocation(program_, "uAlphaOnly");
  uTex_ = glGetUniformLocation(program_, "uTex");

  glGenBuffers(1, &ebo_);
  // Needs ebo_ to exist already. The attribute pointers capture the array buffer bound when they
  // are set, and the index buffer is recorded in the bound vertex array, so both bindings happen
  // before the array is unbound.
  auto makeVao = [&](GLuint& vao, GLuint& vbo, int posComponents, GLsizei stride, size_t uvOffset, size_t colOffset) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, posComponents, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(uvOffset));
    glEnableVertexAttribArray(2);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(colOffset));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBindVertexArray(0);
  };
  makeVao(vao2_, vbo2_, 2, sizeof(UiVertex), offsetof(UiVertex, uv), offsetof(UiVertex, color));
  makeVao(vao3_, vbo3_, 3, sizeof(WorldVertex), offsetof(WorldVertex, uv), offsetof(WorldVertex, color));
  ready_ = true;
  return true;
}

// Makes the index buffer cover at least `quads` quads. It at least doubles, with a floor of 1024,
// so growth is rare: from 1024, a request for 1500 gives 2048. The caller binds its vertex array
// first, because binding an index buffer changes whichever array is current.
void UiGlDrawer::EnsureIndices(size_t quads) {
  if (quads <= indexQuads_) return;
  size_t n = std::max<size_t>(quads, indexQuads_ * 2);
  n = std::max<size_t>(n, 1024);
  std::vector<uint32_t> idx;
  idx.reserve(n * 6);
  for (uint32_t q = 0; q < n; ++q) {
    const uint32_t b = q * 4;
    // Two triangles that share the diagonal from corner 0 to corner 2; quad 2 uses vertices 8, 9,
    // 10 and 8, 10, 11. The pattern does not depend on the vertex data, so old indices never need
    // rewriting for a new frame.
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  indexQuads_ = n;
}

// Leaves the texture bound on the active unit, which the draw loops rely on while ignoring the
// returned name. Entries are keyed by the texture's id and stay until Release() or Abandon().
unsigned UiGlDrawer::TextureFor(const UiTexture* t) {
  Tex& tex = textures_[t->id()];
  if (!tex.name) {
    glGenTextures(1, &tex.name);
    glBindTexture(GL_TEXTURE_2D, tex.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, tex.name);
  if (tex.version != t->version()) {
    const bool alpha = t->format() == UiTexture::Format::Alpha8;
    // Makes GL read rows back to back. With the default alignment of 4, an Alpha8 row 5 pixels
    // wide would be taken as 8 bytes and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0, alpha ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, t->pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    tex.version = t->version();
  }
  return tex.name;
}

bool UiGlDrawer::Draw(const UiDrawList& list, int width, int height, std::string& error) {
  drawCalls_ = 0;
  if (list.commands().empty() || width <= 0 || height <= 0) return true;
  // Constructed before Init(), which itself changes the buffer and vertex array bindings, and
  // destroyed on every return below, including the failing one.
  SavedState saved;
  if (!Init(error)) return false;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Colour blends by source alpha, but alpha itself accumulates: 0.5 over 0.5 gives 0.5 + 0.5 *
  // 0.5 = 0.75. Using source alpha for both would give only 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  // Maps pixels with a bottom-left origin to clip space: (0, 0) lands on (-1, -1) and (width,
  // height) on (1, 1).
  const glm::mat4 mvp = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
  glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao2_);
  EnsureIndices(list.quadCount());
  glBindBuffer(GL_ARRAY_BUFFER, vbo2_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
               list.vertices().data(), GL_STREAM_DRAW);
  bool scissorOn = false;
  for (const UiDrawCommand& c : list.commands()) {
    if (c.clip.enabled != scissorOn) {
      scissorOn = c.clip.enabled;
      scissorOn ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    }
    if (scissorOn) {
      // Rounds outward so partly covered edge pixels survive: 10.3..20.2 becomes 10..21, a width
      // of 11. The size is held at 0 or more because GL rejects a negative one.
      const int x0 = static_cast<int>(std::floor(c.clip.rect.xMin())), y0 = static_cast<int>(std::floor(c.clip.rect.yMin()));
      const int x1 = static_cast<int>(std::ceil(c.clip.rect.xMax())), y1 = static_cast<int>(std::ceil(c.clip.rect.yMax()));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }
    TextureFor(c.texture);
    glUniform1i(uAlphaOnly_, c.texture->format() == UiTexture::Format::Alpha8 ? 1 : 0);
    // The last argument is a byte offset into the index buffer: firstQuad 3 starts at 3 * 6 * 4 =
    // 72.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(c.firstQuad) * 6 * sizeof(uint32_t)));
    ++drawCalls_;
  }
  return true;
}

// Expects four vertices per quad in the same corner order as the draw list, as both use the same
// indices. It leaves drawCalls_ alone, so that count covers the screen list only.
bool UiGlDrawer::DrawWorld(const std::vector<WorldVertex>& vertices, const std::vector<WorldCommand>& commands,
                           const glm::mat4& viewProjection, std::string& error) {
  if (commands.empty()) return true;
  SavedState saved;
  if (!Init(error)) return false;
  glEnable(GL_DEPTH_TEST);
  // Without this, the transparent parts of a text quad would also fill the depth buffer and hide
  // whatever is drawn behind them later.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao3_);
  EnsureIndices(vertices.size() / 4);
  glBindBuffer(GL_ARRAY_BUFFER, vbo3_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(WorldVertex)), vertices.data(),
               GL_STREAM_DRAW);
  for (const WorldCommand& c : commands) {
    TextureFor(c.texture);
    glUniform1i(uAlphaOnly_, c.texture->format() == UiTexture::Format::Alpha8 ? 1 : 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(c.firstQuad) * 6 * sizeof(uint32_t)));
  }
  return true;
}

// Ends in Abandon(), which forgets the deleted names, so a second call finds nothing to delete.
void UiGlDrawer::Release() {
  if (ready_) {
    glDeleteProgram(program_);
    glDeleteBuffers(1, &vbo2_);
    glDeleteBuffers(1, &vbo3_);
    glDeleteBuffers(1, &ebo_);
    glDeleteVertexArrays(1, &vao2_);
    glDeleteVertexArrays(1, &vao3_);
  }
  for (auto& [id, t] : textures_)
    if (t.name) glDeleteTextures(1, &t.name);
  Abandon();
}

// Clearing indexQuads_ makes the next EnsureIndices() fill the new index buffer, and clearing
// textures_ makes each texture upload again; with stale values, a new context would draw from
// empty objects.
void UiGlDrawer::Abandon() {
  textures_.clear();
  ready_ = false;
  program_ = vao2_ = vbo2_ = vao3_ = vbo3_ = ebo_ = 0;
  indexQuads_ = 0;
}

}  // namespace engine
