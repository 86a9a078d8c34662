#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RenderModule;

// A strip through points, turned to face the camera, its width and colour blending from start to
// end. Points are in world space unless useWorldSpace is off (then in the object's space).
class LineRenderer : public Component {
 public:
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  bool useWorldSpace = true;
  bool loop = false;      // joins the last point back to the first
  bool additive = false;  // glows (beams) rather than covers

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with copies of the last point (or the origin), shrinks from the end.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (reads give the origin).
  void SetPosition(int index, const glm::vec3& p);
  glm::vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<glm::vec3>& points) { positions_ = points; }
  const std::vector<glm::vec3>& positions() const { return positions_; }
  glm::vec3 WorldPosition(int index) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderModule;
  std::vector<glm::vec3> positions_;
  int slot_ = -1;
  RenderModule* module_ = nullptr;
};

}  // namespace engine
