#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Camera;
class RectTransform;

// The root of a screen overlay. Its rectangle covers the screen, scaled from a reference
// resolution (1920x1080 landscape) so that layouts made for it fit any screen: the scale is the
// geometric blend of the width and height ratios by matchWidthOrHeight (0 width, 1 height).
// Canvases draw in sortingOrder (higher on top), ties in the order they were enabled. A canvas
// nested in another one is its own layer. Needs a RectTransform (added when missing).
class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  float matchWidthOrHeight = 0.5f;
  // Expand instead: the reference resolution always fits on the screen, scaled by the smaller of
  // the two ratios (by height on a screen wider than the reference, by width on a narrower one,
  // such as a 4:3 tablet); matchWidthOrHeight is not used then.
  bool expand = false;
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas rectangle in canvas units (screen size / scale).
  glm::vec2 size() const;
  RectTransform* rectTransform() const;

  // Canvas space has its origin at the screen centre, in canvas units, y up.
  glm::vec2 ScreenToCanvas(const glm::vec2& screen) const;
  glm::vec2 CanvasToScreen(const glm::vec2& canvasPoint) const;
  // Where a world point shows on this canvas; false when it is behind the camera.
  bool WorldToCanvas(const Camera& camera, const glm::vec3& world, glm::vec2& canvasPoint) const;
  // The screen point of a world point (pixels), for placing a widget with its world position;
  // false when it is behind the camera.
  static bool WorldToScreen(const Camera& camera, const glm::vec3& world, glm::vec2& screen);

  // Follows the screen size: the object's pose and its rectangle. The UI module calls it every
  // layout pass; it only writes what changed.
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float ScaleFor(int width, int height) const;
};

}  // namespace engine
