#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

// The quest list: while open, one RecordItem per running mission, in the order they were
// accepted, each with a button that cancels its mission. Rebuilt each time it opens and after
// every cancel.
class QuestPanel : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> panel;     // shown while open
  engine::Ref<engine::SceneObject> taskList;  // the entries' container (a vertical list)
  // Cancels the mission with that title (the facade's CloseTask); false when none runs.
  std::function<bool(const std::string&)> closeTask;

  // Opens the list, or closes it when it is open.
  void QuestSet();
  void Open();
  void Close();
  bool IsOpen() const;
  // Cancels from the list and shows what still runs.
  void CloseTask(const std::string& name);
  int RecordCount() const;

 private:
  void Rebuild();
};

}  // namespace game
