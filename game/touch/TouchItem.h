#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

// A touchable display object (a model shown in a menu): a two-finger pinch scales `moveobj`
// uniformly between minSize and maxSize, a mouse drag turns it about the vertical axis, and
// after 10 s of real time without a touch it goes back to its start pose (also while the game
// is paused). The scene's DoubleTouchManager hands it the fingers that land on it.
class TouchItem : public engine::Component {
 public:
  static constexpr float kRecoverSeconds = 10.0f;

  glm::vec2 oldPos1{0.0f};  // last position of the first finger (or the mouse)
  glm::vec2 oldPos2{0.0f};  // last position of the second finger
  std::string layer = "touchItem";  // the layer the object moves to at start
  float rotSpeed = 10.0f;
  glm::vec3 originRot{0.0f};    // moveobj's local Euler angles at start
  glm::vec3 originScale{1.0f};  // moveobj's local scale at start
  bool istouch1 = false;
  bool istouch2 = false;
  float minSize = 0.9f;
  float maxSize = 1.3f;
  engine::Ref<engine::Transform> moveobj;  // what is turned and scaled; may be empty
  float timer = 0.0f;                      // real time of the last activity
  int touch1ID = -1;
  int touch1Index = -1;
  int touch2ID = -1;

  virtual void InitData();
  virtual void Recover();
  virtual void Touch1(int i);
  virtual void Touch2(int i);
  virtual void OnMouseDownFountion();
  virtual void OnMouseFountion();
  virtual void OnMouseUpFountion();
  virtual void OnMouseWheelFountion(float value);
  virtual void SingleBeganOperation(const glm::vec2& pos);
  virtual void SingleMovedOperation(const glm::vec2& pos);
  virtual void SingleEndOperation();

  void Start() override { InitData(); }
  void Update() override { Recover(); }

 protected:
  void ClearFirst();
  void ClearBoth();
  // moveobj's local scale plus d on every axis, each clamped to the bounds.
  void AddScale(float d);
  static float Now();
};

}  // namespace game
