#pragma once
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

struct Sprite;

// A picture or a plain colour filling its rectangle. Filled images show a part of the picture
// (fillAmount 0..1): bars fill horizontally or vertically, cool-downs radially. A bar whose
// picture has edges is drawn sliced into its filled part, so its rounded end follows the fill.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // fillOrigin: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right,
  // 2 top, 3 left.

  const Sprite* sprite = nullptr;  // null draws the plain colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool fillCenter = true;       // sliced: draw the middle too
  bool preserveAspect = false;  // shrink to the picture's proportions inside the rectangle

  // The picture named `spriteName` of the atlas at `atlasPath`; false (the picture unchanged)
  // when either is unknown.
  bool SetSprite(std::string_view atlasPath, std::string_view spriteName);

  void Populate(UiDrawContext& ctx) override;
};

}  // namespace engine
