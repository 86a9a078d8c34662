#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// A fixed label of a panel, shown in the current language: its text follows UiTexts whenever
// the language changes.
class ShownText : public engine::Component {
 public:
  std::string key;  // the Chinese text

  void Start() override;
  void LateUpdate() override;

 private:
  void Apply();
  int shownVersion_ = -1;
};

}  // namespace game
