#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "game/core/IUpdate.h"

namespace game {

// Base of the model drivers: the visible model is a child of the physics object and trails it
// smoothly instead of inheriting every physics jitter.
class AnimationBase : public engine::Component, public IUpdate {
 public:
  AnimationBase();
  ~AnimationBase() override;

  bool smoothFollow = true;
  float smoothFollowSpeed = 20.0f;
  bool animatePhysics = false;
  glm::vec3 lastPosition{0.0f};
  glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};

  void OnUpdate() override;
  virtual glm::vec3 GetPivotPoint() const;
  virtual bool animationGrounded() const { return true; }
  float GetAngleFromForward(const glm::vec3& worldDirection) const;

  void Start() override;
  void LateUpdate() override;
  // Off (in the pool, say) it leaves the frame registry; back on, it rejoins.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  virtual void StartSetup();
  virtual void AfterFrame();
  void SmoothFollow();
  void Register();
  void Unregister();

 private:
  bool registered_ = false;
};

}  // namespace game
