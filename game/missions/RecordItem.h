#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

// One entry of the quest list: a running mission's title and the button that cancels it.
class RecordItem : public engine::Component {
 public:
  engine::Ref<engine::Text> recordName;
  // The mission's saved title: the name shown may be in another language. Empty: the shown text.
  std::string title;
  // The quest list's cancel, with this entry's title.
  std::function<void(const std::string&)> closeTask;

  void CloseTask();
  void DestroySelf();
};

}  // namespace game
