#pragma once
#include <string>

#include <glm/glm.hpp>

namespace engine {

class UiTexture;

// A named picture on an atlas page. One unit of a canvas shows one pixel of a sprite.
struct Sprite {
  std::string name;
  const UiTexture* texture = nullptr;
  glm::vec2 uv0{0.0f};  // texture coordinates of the picture's lower-left corner
  glm::vec2 uv1{1.0f};  // and of its upper-right corner
  glm::vec2 size{0.0f};  // pixels
  // Edges kept unstretched by a sliced image: left, bottom, right, top, in pixels.
  glm::vec4 border{0.0f};

  glm::vec2 UvAt(const glm::vec2& fraction) const { return uv0 + (uv1 - uv0) * fraction; }
};

}  // namespace engine
