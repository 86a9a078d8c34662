/*
 * Passes the two ends of a straight line to the line renderer found in Awake; with no renderer,
 * SetPos still updates the list.
 */
#include "game/combat/LineRenders.h"

#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"

namespace game {

void LineRenders::Awake() {
  if (!_lineRender) _lineRender = gameObject()->GetComponent<engine::LineRenderer>();
  _linePosList.clear();
}

void LineRenders::SetPos(const glm::vec3& startPos, const glm::vec3& endPos) {
  _linePosList.assign({startPos, endPos});
  if (engine::LineRenderer* line = _lineRender.get()) line->SetPositions(_linePosList);
}

}  // namespace game
