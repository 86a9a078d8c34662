#include "game/missions/RecordItem.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace game {

void RecordItem::CloseTask() {
  engine::Text* t = recordName.get();
  // Copied first: the cancel rebuilds the list and this entry goes with it.
  auto call = closeTask;
  if (call && !title.empty()) call(title);
  else if (t && call) call(t->text);
}

void RecordItem::DestroySelf() {
  if (engine::Scene* s = scene()) s->Destroy(gameObject());
}

}  // namespace game
