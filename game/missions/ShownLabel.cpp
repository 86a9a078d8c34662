/*
 * Compares the label's text with its own last output after each frame's updates. A difference
 * means someone wrote new text, which becomes the key; a new UiTexts version alone translates the
 * existing key again.
 */
#include "game/missions/ShownLabel.h"

#include "engine/core/SceneObject.h"
#include "engine/render/TextMesh.h"
#include "game/core/UiTexts.h"

namespace game {

void ShownLabel::Start() {
  text_ = gameObject()->GetComponent<engine::TextMesh>();
  if (engine::TextMesh* t = text_.get()) key_ = t->text;
  Apply();
}

void ShownLabel::LateUpdate() {
  engine::TextMesh* t = text_.get();
  if (!t) return;
  if (t->text != shown_) {
    key_ = t->text;
    Apply();
  } else if (shownVersion_ != UiTexts::Version()) {
    Apply();
  }
}

void ShownLabel::Apply() {
  shownVersion_ = UiTexts::Version();
  engine::TextMesh* t = text_.get();
  if (!t) return;
  t->text = UiTexts::Show(key_);
  shown_ = t->text;
}

}  // namespace game
