/*
 * Reads running missions straight from the saved title list and cancels one by title. Cancelling
 * touches two records in turn: first the saved list, then the giver that offers the title.
 */
#include "game/missions/QuestList.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"
#include "game/missions/TaskManager.h"

namespace game {

std::vector<std::string> QuestList::Titles(const FacadeServices& f) { return f.userData.nowTaskTitle; }

bool QuestList::CloseTask(FacadeServices& f, const std::vector<engine::Ref<TaskManager>>& givers,
                          const std::string& name) {
  const std::vector<std::string>& titles = f.userData.nowTaskTitle;
  if (std::find(titles.begin(), titles.end(), name) == titles.end()) return false;
  PlayerInfo* p = f.MainPlayer.get();
  f.ShowTextUi(p ? p->transform()->position() : glm::vec3(0.0f), "取消了任务" + name, 3.5f);
  f.userData.OverTask(name);
  // The search ends at the first giver holding the title, so a later giver with the same title is
  // left alone. A giver now on another mission keeps it and only gets ShowTask.
  for (const engine::Ref<TaskManager>& g : givers) {
    TaskManager* t = g.get();
    if (!t) continue;
    bool has = false;
    for (const std::string& title : t->titleMessages) has = has || title == name;
    if (!has) continue;
    // The giver stops its checks too, so a cancelled mission can neither pay nor time out.
    if (t->TitleOf(t->nowTaskIndex) == name)
      t->CancelTask();
    else
      t->ShowTask();
    break;
  }
  return true;
}

}  // namespace game
