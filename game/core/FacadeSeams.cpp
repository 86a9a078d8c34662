/*
 * Defines the static hooks through which the facade calls optional pieces; they start out empty,
 * so a caller tests a hook before calling it and supplies its own fallback.
 */
#include "game/core/FacadeSeams.h"

namespace game {

std::function<bool(const glm::vec2&)> FacadeSeams::pointerOverUI;
std::function<bool(engine::SceneObject&, glm::vec3&)> FacadeSeams::colliderBoundsSize;
std::function<void(PlayerInfo&)> FacadeSeams::restoreRagdoll;
std::function<bool()> FacadeSeams::showGameAttack;
std::function<engine::Component*(engine::SceneObject&)> FacadeSeams::findCameraFraming;
std::function<float(engine::Component&)> FacadeSeams::cameraDistance;
std::function<void(PlayerInfo&, const FacadeSeams::CameraHandOver&)> FacadeSeams::setCamera;

// Calling an empty std::function throws, so callers must keep testing after this.
void FacadeSeams::Reset() {
  pointerOverUI = nullptr;
  colliderBoundsSize = nullptr;
  restoreRagdoll = nullptr;
  showGameAttack = nullptr;
  findCameraFraming = nullptr;
  cameraDistance = nullptr;
  setCamera = nullptr;
}

}  // namespace game
