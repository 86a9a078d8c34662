#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;

// A UTF-8 text in its rectangle: size in canvas units, colour, alignment, wrapping, and an
// outline or shadow that keeps it legible over the bright city. Labels do not catch pointers
// unless asked (raycastTarget starts false), so a floating text never blocks a camera drag.
class Text : public Graphic {
 public:
  enum class Effect { None, Shadow, Outline };

  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 32.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;       // break lines at the rectangle's width; off: one line per paragraph
  bool truncate = false;  // drop lines that do not fit the rectangle's height
  float lineSpacing = 1.0f;
  Effect effect = Effect::None;
  glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec2 effectDistance{2.0f, -2.0f};  // canvas units; the outline uses both signs

  // The lines as set in the rectangle now (recomputed when the text or its settings change).
  const TextLayout& layout();
  // One unbroken line's width, and the height at the rectangle's width: what a layout needs.
  float preferredWidth();
  float preferredHeight();
  // The font texts draw with: the UI module's, else the shared default; null when none loads.
  static Font* DefaultFont();

  void Populate(UiDrawContext& ctx) override;

 private:
  void Refresh(Font& font);

  std::string cachedText_;
  std::u32string cps_;
  TextSettings cachedSettings_;
  UiRect cachedRect_;
  const Font* cachedFont_ = nullptr;
  bool valid_ = false;
  TextLayout layout_;
};

}  // namespace engine
