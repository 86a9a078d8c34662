#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

// How a surface looks. Colours are sRGB; lighting happens in linear space. Renderers sharing one
// material (and mesh) draw together in one instanced call.
class Material {
 public:
  Material();
  explicit Material(const glm::vec4& color, std::string name = "material");
  static MaterialPtr Create(const glm::vec4& color, std::string name = "material");

  std::string name;
  glm::vec4 color{1.0f};       // alpha counts only when transparent
  glm::vec3 emissive{0.0f};    // added after lighting, also in shadow
  bool unlit = false;          // colour as is: no sun, no ambient (fog still applies)
  bool transparent = false;    // blended, drawn after opaque surfaces, back to front, casts no shadow
  bool doubleSided = false;
  float smoothness = 0.25f;    // 0 matte .. 1 glossy highlight
  // World-space checker of this cell size in metres on the XZ plane (floors, roads); 0: none.
  float checkerSize = 0.0f;
  float checkerContrast = 0.15f;

  uint64_t id() const { return id_; }

 private:
  uint64_t id_;
};

}  // namespace engine
