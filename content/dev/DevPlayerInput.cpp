#include "content/dev/DevPlayerInput.h"

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/UpdateOrder.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/character/PlayerInfo.h"
#include "game/facade/GameFacade.h"
#include "game/touch/ScrollCircle.h"

namespace content {

DevPlayerInput::DevPlayerInput() {
  // Before the facade's frame step, which runs the locomotion.
  order = engine::UpdateOrder::kInput;
}

void DevPlayerInput::Update() {
  auto* p = gameObject()->GetComponent<game::PlayerInfo>();
  if (!p) return;
  game::State& st = p->state;
  using engine::Input;
  using engine::KeyCode;

  float h = Input::GetAxisRaw("Horizontal");
  float v = Input::GetAxisRaw("Vertical");
  // In touch play the walking joystick steers (its length is 1 at full deflection).
  if (Input::touchMode())
    if (game::GameFacade* f = game::GameFacade::Instance(); f && f->mainSc) {
      h = f->mainSc->inputValue.x;
      v = f->mainSc->inputValue.y;
    }
  st.inputValue = {h, v};

  // The view the player sees: the rig when there is one, else the scene's camera.
  engine::Transform* view = nullptr;
  if (game::GameFacade* f = game::GameFacade::Instance(); f && f->VirtualCamera) view = f->VirtualCamera->transform();
  if (!view)
    if (engine::Camera* cam = engine::Camera::main()) view = cam->transform();
  glm::vec3 fwd = view ? view->forward() : transform()->forward();
  fwd.y = 0.0f;
  fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
  const glm::vec3 right(fwd.z, 0.0f, -fwd.x);

  st.sprint = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  glm::vec3 dir = right * h + fwd * v;
  st.move = glm::length(dir) > 1e-4f ? glm::normalize(dir) * (st.sprint ? sprintLength : runLength) : glm::vec3(0.0f);
  st.jump = Input::GetKey(KeyCode::Space);
  st.lookPos = transform()->position() + glm::vec3(0.0f, 1.5f, 0.0f) + fwd * 10.0f;

  // In touch play the mouse is a finger on the joystick, not a camera drag.
  p->mouseDown = !Input::touchMode() && Input::GetMouseButton(0);
  // Dragging up looks up, which is a negative pitch.
  st.mouseLook = p->mouseDown ? glm::vec2(Input::GetAxis("Mouse X"), -Input::GetAxis("Mouse Y")) : glm::vec2(0.0f);
}

}  // namespace content
