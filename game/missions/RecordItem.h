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
  // The quest list's cancel, with this entry's title.
  std::function<void(const std::string&)> closeTask;

  void CloseTask();
  void DestroySelf();
};

}  // namespace game
