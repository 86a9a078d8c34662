/*
 * Writes the text for key into the Text on the same object at start, and again only when
 * UiTexts::Version() differs from the version last applied.
 */
#include "game/ui/ShownText.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/ui/UiTexts.h"

namespace game {

void ShownText::Start() { Apply(); }

void ShownText::LateUpdate() {
  if (shownVersion_ != UiTexts::Version()) Apply();
}

void ShownText::Apply() {
  shownVersion_ = UiTexts::Version();
  if (auto* t = gameObject()->GetComponent<engine::Text>()) t->text = UiTexts::Get(key);
}

}  // namespace game
