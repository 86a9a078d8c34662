#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RenderModule;

// A label in the world (mission markers, floating numbers). The render module lists the live ones;
// the UI's world pass draws them with its font atlas.
class TextMesh : public Component {
 public:
  enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
  enum class Alignment { Left, Center, Right };

  std::string text;  // UTF-8
  glm::vec4 color{1.0f};
  float characterSize = 0.5f;  // height of one line in metres
  int fontSize = 32;           // pixels per line in the glyph atlas: sharpness, not size
  Anchor anchor = Anchor::MiddleCenter;
  Alignment alignment = Alignment::Center;
  // Turned to face the camera every frame, or fixed in its object's orientation (reading along +X,
  // facing -Z).
  bool billboard = true;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderModule;
  int slot_ = -1;
  RenderModule* module_ = nullptr;
};

}  // namespace engine
