#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Font;
class RectTransform;

// What a graphic draws into.
struct UiDrawContext {
  UiDrawList* list = nullptr;
  UiClip clip;
  float alpha = 1.0f;  // the product of the transparency groups above
  Font* font = nullptr;
};

// Something a canvas draws and a pointer can hit: images and texts. Needs a RectTransform
// (added when missing). Drawn in hierarchy order: later siblings and children on top.
class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  // Pointers stop at this graphic (it counts for "over the UI" and receives events).
  bool raycastTarget = true;
  // Multiplies the colour; a button tints its target graphic with it.
  glm::vec4 tint{1.0f};

  RectTransform* rectTransform() const;

  // Emits this graphic's quads in screen pixels.
  virtual void Populate(UiDrawContext& ctx) = 0;
  // True when the screen point lies on the graphic; its rectangle by default.
  virtual bool HitTest(const glm::vec2& screen) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  glm::vec4 FinalColor(float alpha) const { return color * tint * glm::vec4(1.0f, 1.0f, 1.0f, alpha); }

 private:
  mutable Ref<RectTransform> rt_;
};

}  // namespace engine
