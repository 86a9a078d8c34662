#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextMesh;
}

namespace game {

// Keeps a label in the world (its object's 3D text) in the current language, as ShownText does for
// the canvas: the label is written in Chinese, at any time, and shows through UiTexts.
class ShownLabel : public engine::Component {
 public:
  void Start() override;
  void LateUpdate() override;

 private:
  void Apply();
  engine::Ref<engine::TextMesh> text_;
  std::string key_;    // the Chinese text
  std::string shown_;  // what this wrote last
  int shownVersion_ = -1;
};

}  // namespace game
