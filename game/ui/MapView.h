#pragma once
#include <glm/glm.hpp>

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

// The two maps. A map image is laid out with the ground object's position at its anchor point and
// the ground's x and z extent across its width and height, so a point of the city is a fraction
// of the image: sliding the image by minus that fraction of its size puts the point under the
// image's anchor, where the player's marker sits.
class MapView {
 public:
  // The target's position relative to the ground (localPos) as fractions of the ground's extent;
  // a ground without an extent leaves the target at the origin.
  static glm::vec2 Fraction(const glm::vec3& groundPos, float groundx, float groundz, const glm::vec3& target,
                            glm::vec3* localPos = nullptr);
  // The fraction in units of the map image's size.
  static glm::vec2 OnMap(const engine::SceneObject* map, const glm::vec2& fraction);
  // The minimap slid under the fixed marker, the marker turned with the target's heading.
  static void PlaceMini(engine::SceneObject* miniMap, engine::SceneObject* icon, const glm::vec2& onMap,
                        const engine::Transform& target);
  // The full map slid the same way; its marker moves onto the player's spot instead.
  static void PlaceMax(engine::SceneObject* maxMap, engine::SceneObject* icon, const glm::vec2& onMap,
                       const engine::Transform& player);
  // A marker laid on a map image (its child, anchored at the map's middle) over the spot onMap;
  // without a spot the marker hides.
  static void PlaceMark(engine::SceneObject* mark, const glm::vec2* onMap);
};

}  // namespace game
