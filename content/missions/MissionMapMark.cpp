/*
 * Keeps one minimap mark on the first shown point of a running mission. Start joins the facade's
 * update list and OnDestroy leaves it; in between, OnUpdate asks FirstShown for the point, turns
 * its world position into a fraction of the ground and then into a place on the minimap. last_ and
 * pointName carry over between updates.
 */
#include "content/missions/MissionMapMark.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/facade/GameFacade.h"
#include "game/missions/ActTask.h"
#include "game/missions/TaskManager.h"
#include "game/ui/MapView.h"

namespace content {

void MissionMapMark::Start() {
  if (game::FacadeServices* f = game::FacadeServices::Instance()) f->AddUpdate(this);
  OnUpdate();
}

void MissionMapMark::OnDestroy() {
  if (game::FacadeServices* f = game::FacadeServices::Instance()) f->RemoveUpdate(this);
}

game::ActTask* MissionMapMark::FirstShown() {
  game::GameFacade* f = game::GameFacade::Instance();
  if (!f) return nullptr;
  for (const engine::Ref<game::TaskManager>& r : f->taskManagers) {
    game::TaskManager* g = r.get();
    if (!g) continue;
    // Points first: asking whether the giver runs compares titles, a copy each frame.
    game::ActTask* shown = nullptr;
    if (game::ActTask* a = g->actTask.get(); a && a->Shown()) shown = a;
    // The giver's own actTask wins; the first shown list entry counts only when that one is null
    // or hidden.
    for (const engine::Ref<game::ActTask>& p : g->actTaskList)
      if (game::ActTask* a = p.get(); !shown && a && a->Shown()) shown = a;
    if (shown && g->Running()) return shown;
  }
  return nullptr;
}

void MissionMapMark::OnUpdate() {
  game::GameFacade* f = game::GameFacade::Instance();
  engine::SceneObject* ground = f ? f->ground.get() : nullptr;
  game::ActTask* shown = ground ? FirstShown() : nullptr;
  // Clearing both fields makes the next shown point build its name afresh, even if it is the same
  // one.
  if (!shown) {
    last_ = nullptr;
    pointName.clear();
    game::MapView::PlaceMark(mark.get(), nullptr);
    return;
  }
  const glm::vec2 fraction =
      game::MapView::Fraction(ground->transform()->position(), f->groundx, f->groundz, shown->transform()->position());
  const glm::vec2 onMap = game::MapView::OnMap(f->miniMap.get(), fraction);
  game::MapView::PlaceMark(mark.get(), &onMap);
  // The mark moves on every update, but the name is rebuilt only when the point changes.
  if (last_.get() == shown && !pointName.empty()) return;
  last_ = shown;
  engine::Transform* giver = shown->transform()->parent();
  pointName = (giver ? giver->gameObject()->name + "/" : std::string()) + shown->gameObject()->name;
}

}  // namespace content
