/*
 * Forwards static input calls to the input module of the current engine. The module is looked up
 * on each call, so gameplay code holds no pointer to it and follows a change of engine. Calls that
 * set something do nothing when there is no module.
 */
#include "engine/input/Input.h"

#include "engine/input/InputModule.h"

namespace engine {

namespace {
// May be null, which is why the callers test it before use.
InputModule* M() { return InputModule::Current(); }
}  // namespace

bool Input::GetKey(KeyCode key) { return M() && M()->GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return M() && M()->GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return M() && M()->GetKeyUp(key); }
// The name forms go through KeyFromName and then the KeyCode overloads, so both share one null
// test.
bool Input::GetKey(std::string_view name) { return GetKey(KeyFromName(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(KeyFromName(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(KeyFromName(name)); }
bool Input::anyKey() { return M() && M()->anyKey(); }
bool Input::anyKeyDown() { return M() && M()->anyKeyDown(); }

float Input::GetAxis(std::string_view name) { return M() ? M()->GetAxis(name) : 0.0f; }
float Input::GetAxisRaw(std::string_view name) { return M() ? M()->GetAxisRaw(name) : 0.0f; }
void Input::ResetInputAxes() {
  if (M()) M()->ResetInputAxes();
}

bool Input::GetMouseButton(int button) { return M() && M()->GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return M() && M()->GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return M() && M()->GetMouseButtonUp(button); }
glm::vec3 Input::mousePosition() { return M() ? glm::vec3(M()->mousePosition(), 0.0f) : glm::vec3(0.0f); }
glm::vec2 Input::mouseScrollDelta() { return M() ? glm::vec2(0.0f, M()->mouseWheel()) : glm::vec2(0.0f); }

int Input::touchCount() { return M() ? M()->touchCount() : 0; }
Touch Input::GetTouch(int index) { return M() ? M()->GetTouch(index) : Touch{}; }
const std::vector<Touch>& Input::touches() {
  // The function returns a reference, so the empty answer needs a vector that outlives the call.
  static const std::vector<Touch> none;
  return M() ? M()->touches() : none;
}
bool Input::multiTouchEnabled() { return M() ? M()->multiTouchEnabled : true; }
void Input::SetMultiTouchEnabled(bool on) {
  if (M()) M()->multiTouchEnabled = on;
}
bool Input::touchMode() { return M() && M()->touchMode(); }

}  // namespace engine
