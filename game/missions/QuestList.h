#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace game {

class FacadeServices;
class TaskManager;

// The list of running missions, in the order they were accepted, and their cancelling.
class QuestList {
 public:
  static std::vector<std::string> Titles(const FacadeServices& f);
  // Cancels the running mission titled name: the player is told, the mission leaves the saved
  // list, and the first giver with that mission stops tracking it and offers it again. False (and
  // nothing changes) when no running mission has that title.
  static bool CloseTask(FacadeServices& f, const std::vector<engine::Ref<TaskManager>>& givers,
                        const std::string& name);
};

}  // namespace game
