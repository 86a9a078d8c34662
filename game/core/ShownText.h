#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace game {

// Keeps its object's text in the current language: the text is written in Chinese (by the layout
// or by code at any time), and before the frame is drawn it shows through UiTexts; it shows anew
// whenever the language changes.
class ShownText : public engine::Component {
 public:
  std::string key;  // the Chinese text; a new text written into the Text replaces it

  void Start() override;
  void LateUpdate() override;

  // A follower on every text under `root` that has none, but those named in `except` (texts that
  // are shown as they are, such as a language's own name).
  static void FollowAll(engine::SceneObject* root, const std::vector<const engine::Text*>& except = {});

 private:
  void Apply();
  engine::Ref<engine::Text> text_;
  std::string shown_;  // what this wrote last
  int shownVersion_ = -1;
};

}  // namespace game
