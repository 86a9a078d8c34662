#pragma once
#include <string>

#include <glm/glm.hpp>

namespace engine {

class Button;
class Canvas;
class Image;
class RectTransform;
class Scene;
class SceneObject;
class Slider;
class Text;
class Toggle;

// Builds the usual widget trees in a line each, as content lays out its panels and tests their
// fixtures. Positions and sizes are canvas units; `anchor` is both anchors (a point), and the
// pivot is the widget's own reference point.
struct UiPlacement {
  glm::vec2 anchor{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 position{0.0f};  // anchored position
  glm::vec2 size{100.0f};
};

class UiFactory {
 public:
  static Canvas* CreateCanvas(Scene& scene, const std::string& name, int sortingOrder = 0);
  static RectTransform* CreateRect(SceneObject* parent, const std::string& name, const UiPlacement& at);
  // A rectangle filling its parent (anchors 0..1, no margins).
  static RectTransform* CreateStretched(SceneObject* parent, const std::string& name);
  static Image* CreateImage(SceneObject* parent, const std::string& name, const UiPlacement& at,
                            const glm::vec4& color = glm::vec4(1.0f));
  static Text* CreateText(SceneObject* parent, const std::string& name, const UiPlacement& at, const std::string& text,
                          float fontSize = 32.0f);
  // A background image with a Button; a label child when `label` is not empty.
  static Button* CreateButton(SceneObject* parent, const std::string& name, const UiPlacement& at,
                              const std::string& label = "");
  // A track image, a fill area with a fill image, and a handle; the slider runs along the track.
  static Slider* CreateSlider(SceneObject* parent, const std::string& name, const UiPlacement& at);
  // A box image with a checkmark child.
  static Toggle* CreateToggle(SceneObject* parent, const std::string& name, const UiPlacement& at);
};

}  // namespace engine
