#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
}  // namespace engine

namespace game {

// The laser gun's beam: a jagged, lightning-like line from the muzzle to the point the weapon last
// hit, redrawn every frame while the beam object shows. The weapon deals the damage; the beam only
// draws it. Sits on the pooled beam object with a line renderer.
class Beam : public engine::Component {
 public:
  float detail = 1.0f;         // displacement below which a segment is not split again
  float displacement = 15.0f;  // random displacement at the first split
  glm::vec3 target{0.0f};      // world end point, written by the weapon on every beam tick
  engine::Ref<engine::SceneObject> start;  // the muzzle, set by the weapon when the beam starts
  float yOffset = 0.0f;    // both ends raised by this along world up
  float endOffset = 0.0f;  // the end effect's distance from the end, along its own forward axis
  engine::Ref<engine::LineRenderer> _lineRender;
  std::vector<glm::vec3> _linePosList;
  engine::Ref<engine::ParticleSystem> startParticleS;
  engine::Ref<engine::ParticleSystem> endParticleS;

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  // Splits a..b in two at a randomly displaced midpoint until the displacement falls below detail;
  // appends every point but the last end.
  void CollectLinPos(const glm::vec3& startPos, const glm::vec3& destPos, float displace);
  // One frame of drawing (what LateUpdate does while the game runs).
  void Draw();
};

}  // namespace game
