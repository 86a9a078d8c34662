#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class LayoutElement;
class RectTransform;

// Places the active children of its object. The UI module runs every group once per layout pass,
// parents before children, so nested groups settle in one pass. Children are anchored to the
// group's upper-left corner and keep their pivots.
class LayoutGroup : public Component {
 public:
  struct Padding {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  };
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  virtual void ApplyLayout() = 0;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  struct Child {
    RectTransform* rect = nullptr;
    const LayoutElement* element = nullptr;  // live, or null
  };
  // Active children with a rectangle that do not ask to be ignored, in sibling order.
  std::vector<Child> LayoutChildren() const;
  // The size a child wants: its LayoutElement's wish, else its current size.
  static glm::vec2 PreferredSize(const Child& child);
  // Puts a child's rectangle at (x, y) from the group's upper-left corner (y downwards), size wh.
  void Place(RectTransform* child, const glm::vec2& at, const glm::vec2& size) const;
};

}  // namespace engine
