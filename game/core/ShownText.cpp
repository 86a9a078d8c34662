/*
 * Translates a Text component in place and keeps the untranslated key beside it. Start takes the
 * key from the layout if none was set. LateUpdate then compares the Text with what Apply wrote
 * last, which tells a new text from its own output, and otherwise reapplies when the language
 * version has moved.
 */
#include "game/core/ShownText.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/UiTexts.h"

namespace game {

void ShownText::Start() {
  text_ = gameObject()->GetComponent<engine::Text>();
  if (key.empty())
    if (engine::Text* t = text_.get()) key = t->text;
  Apply();
}

void ShownText::LateUpdate() {
  engine::Text* t = text_.get();
  if (!t) return;
  // Someone wrote a new text: it is the new key.
  if (t->text != shown_) {
    key = t->text;
    Apply();
  } else if (shownVersion_ != UiTexts::Version()) {
    Apply();
  }
}

void ShownText::Apply() {
  shownVersion_ = UiTexts::Version();
  engine::Text* t = text_.get();
  if (!t) return;
  t->text = UiTexts::Show(key);
  shown_ = t->text;
}

// A text in except gets no follower, but its children are still visited.
void ShownText::FollowAll(engine::SceneObject* root, const std::vector<const engine::Text*>& except) {
  if (!root) return;
  engine::Text* t = root->GetComponent<engine::Text>();
  if (t && std::find(except.begin(), except.end(), t) == except.end() && !root->GetComponent<ShownText>())
    root->AddComponent<ShownText>();
  for (engine::Transform* c : root->transform()->children()) FollowAll(c->gameObject(), except);
}

}  // namespace game
