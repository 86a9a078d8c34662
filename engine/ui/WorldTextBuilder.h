#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/UiGlDrawer.h"

namespace engine {

class Font;
class TextMesh;

// Quads of the 3D texts (mission markers, floating numbers) in world space, drawn with the UI's
// glyph pages in the renderer's world pass. No GL here.
class WorldTextBuilder {
 public:
  // `cameraRight` and `cameraUp` turn billboards towards the camera.
  static void Build(const std::vector<const TextMesh*>& texts, const glm::vec3& cameraRight, const glm::vec3& cameraUp,
                    Font& font, std::vector<UiGlDrawer::WorldVertex>& vertices,
                    std::vector<UiGlDrawer::WorldCommand>& commands);
};

}  // namespace engine
