/*
 * Walks the current touches each frame, finds the TouchItem under each and passes the touch's
 * index to Touch1 or Touch2. The gesture state lives in the item, and this class only reads it to
 * choose between the two.
 */
#include "game/touch/DoubleTouchManager.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiModule.h"
#include "game/touch/TouchItem.h"

namespace game {

engine::Ref<DoubleTouchManager> DoubleTouchManager::intance;

void DoubleTouchManager::Awake() {
  intance = this;
}

TouchItem* DoubleTouchManager::MouseObj() const { return _mouseObj.get(); }
void DoubleTouchManager::SetMouseObj(TouchItem* item) { _mouseObj = item; }

void DoubleTouchManager::OnDestroy() {
  // If another manager has taken the slot since, destroying this one leaves that reference alone.
  if (intance.get() == this) intance.reset();
}

TouchItem* DoubleTouchManager::RayDetection(const glm::vec2& pos) const {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return nullptr;
  const engine::Ray ray = cam->ScreenPointToRay(glm::vec3(pos, 0.0f));
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, 2147483648.0f, layer)) return nullptr;
  engine::SceneObject* obj = hit.gameObject();
  return obj ? obj->GetComponent<TouchItem>() : nullptr;
}

TouchItem* DoubleTouchManager::UiPick(const glm::vec2& pos) const {
  engine::UiModule* ui = engine::UiModule::Current();
  if (!ui) return nullptr;
  std::vector<engine::UiRaycastResult> results;
  ui->RaycastAll(pos, results);
  // Only the topmost element counts: one without a TouchItem hides an item lying beneath it.
  if (results.empty() || !results.front().gameObject) return nullptr;
  return results.front().gameObject->GetComponent<TouchItem>();
}

void DoubleTouchManager::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    engine::Log::Info("按下ESC退出");
    if (engine::Engine* e = engine::Engine::Current()) e->Quit();
    // Leaving here skips touch routing for the frame in which quitting was requested.
    return;
  }
  const int count = engine::Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const engine::Touch t = engine::Input::GetTouch(i);
    TouchItem* item = RayDetection(t.position);
    if (!item) item = UiPick(t.position);
    if (!item) continue;
    // If finger 0 already holds the item and finger 3 lands on it, finger 3 goes to Touch2, while
    // finger 0 keeps going to Touch1.
    if (item->istouch1 && item->touch1ID != t.fingerId) item->Touch2(i);
    else item->Touch1(i);
    engine::Log::Debug("检测到物体");
  }
}

}  // namespace game
