#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class LineRenderer;
}

namespace game {

// A straight two-point line (a tracer, a tether) on an object with a line renderer.
class LineRenders : public engine::Component {
 public:
  engine::Ref<engine::LineRenderer> _lineRender;
  std::vector<glm::vec3> _linePosList;

  void Awake() override;
  // The line becomes exactly these two points.
  void SetPos(const glm::vec3& startPos, const glm::vec3& endPos);
};

}  // namespace game
