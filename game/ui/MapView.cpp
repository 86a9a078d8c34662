/*
 * Converts a world position into a spot on a map image and lays out the maps and markers from it.
 * Fraction comes first, OnMap scales its result to one image's size, and the Place methods take
 * that offset, so each map needs its own OnMap call.
 */
#include "game/ui/MapView.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

engine::RectTransform* Rect(const engine::SceneObject* o) {
  return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}

void Turn(engine::SceneObject* icon, const engine::Transform& by) {
  // A heading of 90 degrees becomes a z turn of -90.
  if (icon) icon->transform()->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, -by.eulerAngles().y));
}

}  // namespace

glm::vec2 MapView::Fraction(const glm::vec3& groundPos, float groundx, float groundz, const glm::vec3& target,
                            glm::vec3* localPos) {
  const glm::vec3 local = target - groundPos;
  if (localPos) *localPos = local;
  // On a ground 2000 wide, a target 500 along x gives 0.25, which OnMap turns into 256 on an image
  // 1024 wide.
  return {groundx != 0.0f ? local.x / groundx : 0.0f, groundz != 0.0f ? local.z / groundz : 0.0f};
}

glm::vec2 MapView::OnMap(const engine::SceneObject* map, const glm::vec2& fraction) {
  engine::RectTransform* rt = Rect(map);
  return rt ? rt->size() * fraction : glm::vec2(0.0f);
}

void MapView::PlaceMini(engine::SceneObject* miniMap, engine::SceneObject* icon, const glm::vec2& onMap,
                        const engine::Transform& target) {
  if (engine::RectTransform* rt = Rect(miniMap)) rt->SetAnchoredPosition(-onMap);
  Turn(icon, target);
}

void MapView::PlaceMax(engine::SceneObject* maxMap, engine::SceneObject* icon, const glm::vec2& onMap,
                       const engine::Transform& player) {
  if (engine::RectTransform* rt = Rect(maxMap)) rt->SetAnchoredPosition(-onMap);
  // The marker takes the same offset as the map with the opposite sign.
  if (engine::RectTransform* rt = Rect(icon)) rt->SetAnchoredPosition(onMap);
  Turn(icon, player);
}

void MapView::PlaceMark(engine::SceneObject* mark, const glm::vec2* onMap) {
  if (!mark) return;
  if (onMap)
    if (engine::RectTransform* rt = Rect(mark)) rt->SetAnchoredPosition(*onMap);
  // The spot is set before the marker shows, so it does not appear at its old place, and SetActive
  // is called only on a change.
  if (mark->activeSelf() != (onMap != nullptr)) mark->SetActive(onMap != nullptr);
}

}  // namespace game
