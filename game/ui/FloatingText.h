#pragma once
#include <string>

#include <glm/glm.hpp>

namespace engine {
class SceneObject;
}

namespace game {

class FacadeServices;

// A short text at a point of the world, written in Chinese and shown in the current language: a label borrowed from the pool ("showText"), put under the
// canvas at the point's screen position and handed back after its time of game time.
class FloatingText {
 public:
  // The label shown, or null when the pool has none free.
  static engine::SceneObject* Show(FacadeServices& facade, engine::SceneObject* canvas, const glm::vec3& pos,
                                   const std::string& showT, float showTime);
};

}  // namespace game
