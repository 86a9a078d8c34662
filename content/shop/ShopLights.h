#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace content {

// The gun shop's lamps, placed from the shop's markers so they follow the building: a spot light
// over each display spot on the counter (the weapon on show is the brightest thing in the view), a
// cool light in front of each rack, and two warm ceiling lights over the customers' side. Under the
// roof the sun does not reach; without these the shop is lit by the sky's ambient alone.
class ShopLights {
 public:
  static constexpr const char* kLights = "ShopLights";

  // Adds the lights under `shop` (the object holding the shop's markers); how many were added, 0
  // when the markers are missing or the lights are already there.
  static int Build(engine::Scene& s, engine::SceneObject* shop);
};

}  // namespace content
