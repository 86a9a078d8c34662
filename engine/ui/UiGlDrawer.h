#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class UiDrawList;
class UiTexture;

// Draws UI draw lists and world-space text quads with OpenGL 3.3 core (the GL ES 3.0 subset).
// Only a window's renderer calls it, with its context current; it creates its GL objects on the
// first draw, uploads a texture page when its version changes, and puts back the GL state it
// changed.
class UiGlDrawer {
 public:
  struct WorldVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::u8vec4 color;
  };
  struct WorldCommand {
    const UiTexture* texture = nullptr;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
  };

  UiGlDrawer() = default;
  ~UiGlDrawer();
  UiGlDrawer(const UiGlDrawer&) = delete;
  UiGlDrawer& operator=(const UiGlDrawer&) = delete;

  // The list over the whole framebuffer of width x height pixels: no depth, alpha blending,
  // scissored masks. False with a message when the shaders do not build.
  bool Draw(const UiDrawList& list, int width, int height, std::string& error);
  // Quads in the world (3D texts): depth tested against the scene, not written.
  bool DrawWorld(const std::vector<WorldVertex>& vertices, const std::vector<WorldCommand>& commands,
                 const glm::mat4& viewProjection, std::string& error);

  // Deletes the GL objects (the context must be current).
  void Release();
  // Forgets the GL objects without a GL call (the context is gone).
  void Abandon();
  int drawCallsLastFrame() const { return drawCalls_; }

 private:
  bool Init(std::string& error);
  unsigned TextureFor(const UiTexture* t);
  void EnsureIndices(size_t quads);

  bool ready_ = false;
  bool failed_ = false;
  std::string failure_;
  unsigned program_ = 0, vao2_ = 0, vbo2_ = 0, vao3_ = 0, vbo3_ = 0, ebo_ = 0;
  int uMvp_ = -1, uAlphaOnly_ = -1, uTex_ = -1;
  size_t indexQuads_ = 0;
  struct Tex {
    unsigned name = 0;
    uint64_t version = 0;
  };
  std::unordered_map<uint64_t, Tex> textures_;
  int drawCalls_ = 0;
};

}  // namespace engine
