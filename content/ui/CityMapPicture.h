#pragma once
#include <glm/glm.hpp>

namespace engine {
struct Sprite;
class UiModule;
}  // namespace engine

namespace content {

namespace city {
class CityLayout;
}

// The picture the two maps show: the city seen from above (streets, pavements, parks, buildings,
// water), painted from the layout onto its own atlas "Images/ui/cityMap" with the ground slab's
// centre in the middle and its x and z extent across the picture, north (+z) up.
class CityMapPicture {
 public:
  static constexpr const char* kAtlasPath = "Images/ui/cityMap";
  static constexpr const char* kSprite = "city map";
  static constexpr int kSize = 512;

  // Paints and registers the picture; null without a ground slab or a UI module.
  static const engine::Sprite* Make(engine::UiModule& ui, const city::CityLayout& layout);
};

}  // namespace content
