#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {


// The common part of buttons, sliders and toggles: whether it takes input (its own flag and the
// transparency groups above it), which pointers press it and hover over it (each finger counts
// on its own), and the colour tint of its target graphic for each state.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Disabled };
  struct ColorBlock {
    glm::vec4 normal{1.0f};
    glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable = true;
  // Tinted by state; found on the same object when not set.
  Ref<Graphic> targetGraphic;
  bool tintTarget = true;
  ColorBlock colors;

  // The own flag and every transparency group above.
  bool IsInteractable() const;
  bool IsPressed() const { return !pressers_.empty(); }
  bool IsHighlighted() const { return !hoverers_.empty(); }
  State state() const;
  // Writes the state's colour into the target graphic's tint (the UI module calls it each pass).
  void ApplyTint();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<int> pressers_, hoverers_;
};

}  // namespace engine
