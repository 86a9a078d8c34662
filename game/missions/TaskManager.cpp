/*
 * Drives one giver's chain of missions with nowTaskIndex as the mission and nowLeavel as its
 * counter, whose meaning shifts with the mission type. SetTask comes first: it fills facade,
 * without which accepting, progress and payout return at once, and it restores what was saved. A
 * new mission then goes from OnTriggerEnter through the dialogue's callback to AcceptTask,
 * TaskInit and TaskContinue. Progress arrives through TaskContinue, through TaskContinue2 for
 * kills, or through OnUpdate for the wanted level and the clock, and a completed mission ends in
 * TaskOver. TaskInit closes the zone and ShowTask opens it again, so no second mission is offered
 * in between.
 */
#include "game/missions/TaskManager.h"

#include <charconv>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"
#include "game/missions/ActTask.h"
#include "game/missions/TaskDialog.h"

namespace game {

namespace {

// The per-mission arrays can differ in length. A negative index or one past the end yields the
// fallback, so a short array reads as a default.
template <class T>
T At(const std::vector<T>& v, int i, T fallback) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : fallback;
}

// Accepts a string only if all of it is a non-negative int: "12" passes, while "", "-1", "12x" and
// a number too large for int fail. A failed parse may still have written out ("12x" leaves 12), so
// out counts only when this returns true.
bool ParseCount(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

// "a^b" gives two lines, "a^" gives "a" and an empty one, and an empty text gives one empty line,
// so the result has at least one entry.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (true) {
    size_t at = text.find('^', from);
    lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return lines;
}

// The ragdoll's bones sit on this layer; a character is counted once, through its capsule.
constexpr int kPuppetLayer = 3;

}  // namespace

TaskManager::TaskManager() = default;
TaskManager::~TaskManager() = default;

// These fallbacks describe a mission with missing entries: type 目标点移动, goal 0 and an empty title.
AnimatorStates::TaskType TaskManager::TypeOf(int m) const { return At(taskType, m, TaskType::目标点移动); }
int TaskManager::GoalOf(int m) const { return At(leavel, m, 0); }
std::string TaskManager::TitleOf(int m) const { return At(titleMessages, m, std::string()); }

bool TaskManager::Running() const {
  FacadeServices* f = facade.get();
  if (!f) return false;
  const std::string title = TitleOf(nowTaskIndex);
  for (const std::string& t : f->userData.nowTaskTitle)
    if (t == title) return true;
  return false;
}

int TaskManager::Progress() const {
  if (!Running()) return 0;
  switch (TypeOf(nowTaskIndex)) {
    case TaskType::目标点移动:
      return nowLeavel > 0 ? nowLeavel - 1 : 0;  // the counter runs one past the point shown
    case TaskType::犯罪星级: {
      FacadeServices* f = facade.get();
      // The small addend keeps a quotient that rounding left at 2.99999 from being cut to 2.
      return f ? static_cast<int>(f->userData.star / AnimatorStates::addSp + 1e-4f) : 0;
    }
    // The points hold the delivered count, since the giver's own counter runs one ahead. With
    // several points the highest count is taken, not the sum.
    case TaskType::驾车到指定点: {
      int delivered = 0;
      for (const engine::Ref<ActTask>& a : actTaskList)
        if (ActTask* p = a.get()) delivered = std::max(delivered, p->nowLeavel);
      return delivered;
    }
    default:
      return nowLeavel;
  }
}

float TaskManager::TimeLeft() const {
  if (!timePropsTask) return -1.0f;
  return std::max(0.0f, At(taskTime, nowTaskIndex, 0.0f) - tTime);
}

glm::vec3 TaskManager::Position() const { return transform()->position(); }

// Without a main player the giver's own position is used, so a message still has a place to
// appear.
glm::vec3 TaskManager::PlayerPosition() const {
  FacadeServices* f = facade.get();
  PlayerInfo* p = f ? f->MainPlayer.get() : nullptr;
  return p ? p->transform()->position() : Position();
}

void TaskManager::ShowText(const glm::vec3& at, const std::string& text, float seconds) {
  if (FacadeServices* f = facade.get()) f->ShowTextUi(at, text, seconds);
}

// ---- set-up ----

void TaskManager::SetTask() {
  facade = FacadeServices::Instance();
  if (!taskDialog)
    if (engine::Scene* s = scene()) taskDialog = s->FindObjectOfType<TaskDialog>(true);
  if (!taskCollider) taskCollider = gameObject()->GetComponent<engine::Collider>();
  star = false;
  // Points are hidden before anything is restored, because Restore switches the current one back
  // on. A point that already has a taskManager keeps it here; TaskInit claims it when its mission
  // starts.
  for (const engine::Ref<engine::SceneObject>& o : movePos)
    if (engine::SceneObject* obj = o.get()) {
      obj->SetActive(false);
      if (ActTask* a = obj->GetComponent<ActTask>(); a && !a->taskManager) a->taskManager = this;
    }
  FacadeServices* f = facade.get();
  if (!f) return;
  f->AddUpdate(this);
  // Once per giver: a second set-up would stack the restored points.
  if (setUp_) return;
  setUp_ = true;
  const UserData& d = f->userData;
  // The step and index lists may be shorter than the titles. A missing entry is passed as an empty
  // string, which ParseCount rejects: a missing step restarts the mission at 0, a missing index
  // only logs a warning.
  const std::vector<std::string> titles = d.nowTaskTitle, steps = d.nowLeavel, indices = d.nowTaskIndex;
  for (size_t i = 0; i < titles.size(); ++i)
    Restore(titles[i], i < steps.size() ? steps[i] : std::string(), i < indices.size() ? indices[i] : std::string());
}

void TaskManager::Restore(const std::string& title, const std::string& savedStep, const std::string& savedIndex) {
  int m = -1;
  for (int i = 0; i < MissionCount(); ++i)
    if (titleMessages[static_cast<size_t>(i)] == title) m = i;
  // The whole saved list is passed in, so a title that is not in this chain is normal and is
  // skipped without a warning.
  if (m < 0) return;
  int p = 0, index = m;
  if (!ParseCount(savedStep, p)) {
    engine::Log::Warning("missions: the saved step '" + savedStep + "' of '" + title + "' is not a count; it starts over");
    p = 0;
  }
  // The title is the mission's identity: an index that disagrees (the chain was edited) yields.
  if (!ParseCount(savedIndex, index) || index != m)
    engine::Log::Warning("missions: '" + title + "' was saved as mission " + savedIndex + "; it is mission " +
                         std::to_string(m) + " of " + npcName);
  nowTaskIndex = m;
  actTask.reset();
  if (TypeOf(m) == TaskType::目标点移动) {
    const int goal = GoalOf(m);
    // A goal of 0 would make the clamp below give p = -1, which would pass the size check and then
    // index far outside the list.
    if (goal <= 0) return;
    // With goal 3, a saved 5 is cut to 2, the last point. A saved 1 shows list entry 1 and sets
    // the counter to 2, so the next TaskContinue shows entry 2.
    p = std::min(p, goal - 1);
    // The saved step is the index of the point that was shown; the counter stands one past it, so
    // touching that point leads on to the next one.
    nowLeavel = p + 1;
    TaskInit();
    if (p < static_cast<int>(actTaskList.size())) {
      actTask = actTaskList[static_cast<size_t>(p)];
      if (ActTask* a = actTask.get()) a->gameObject()->SetActive(true);
    }
    return;
  }
  // Set before TaskInit, which derives the driving points' count from it. Elapsed time is not
  // saved, so a restored timed mission keeps its items but gets its whole time limit again.
  nowLeavel = p;
  TaskInit();
}

void TaskManager::TaskInit() {
  const int m = nowTaskIndex;
  // Built afresh: a second init (a restore after a restore) must not list a point twice.
  actTaskList.clear();
  switch (TypeOf(m)) {
    case TaskType::目标点移动:
      k = 0;
      // The list runs to the end of movePos, so it can include points of later missions; the goal
      // is what stops TaskContinue. Starting at 2 among six matching points lists four, numbered 1
      // to 4, and a goal of 3 uses the first three.
      for (int i = std::max(0, At(movePosIndex, m, 0)); i < static_cast<int>(movePos.size()); ++i) {
        engine::SceneObject* obj = movePos[static_cast<size_t>(i)].get();
        ActTask* a = obj ? obj->GetComponent<ActTask>() : nullptr;
        if (!a || a->taskType != TaskType::目标点移动) continue;
        k += 1;
        actTaskList.push_back(a);
        a->taskManager = this;
        a->nowLeavel = k;
        a->SetLabel("触碰移动点" + std::to_string(k));
        a->leavel = GoalOf(m);
      }
      break;
    case TaskType::犯罪星级:
      star = true;
      break;
    case TaskType::驾车到指定点:
      for (const engine::Ref<engine::SceneObject>& o : movePos) {
        engine::SceneObject* obj = o.get();
        ActTask* a = obj ? obj->GetComponent<ActTask>() : nullptr;
        if (!a || a->taskType != TaskType::驾车到指定点) continue;
        actTaskList.push_back(a);
        a->taskManager = this;
        a->car = At(car, m, CarIndex::Ferrari);
        a->leavel = GoalOf(m);
        // The point counts this mission's cars: none on accept, the saved ones after a restart
        // (the giver's own count runs one ahead, accepting counts one).
        a->nowLeavel = std::max(0, nowLeavel - 1);
        a->taskEnter = false;
        a->SetLabel(TitleOf(m));
        obj->SetActive(true);
      }
      break;
    case TaskType::限时击杀掉道具:
      timePropsTask = true;
      tTime = 0.0f;
      break;
    default:
      break;
  }
  // Reached for every type, so a mission that was accepted or restored closes the zone while it
  // runs.
  HiddenTask();
}

void TaskManager::HiddenTask() {
  if (engine::Collider* c = taskCollider.get()) c->SetEnabled(false);
  if (engine::SceneObject* o = taskObj.get()) o->SetActive(false);
}

void TaskManager::ShowTask() {
  // Whatever stands in the zone reports itself again once the zone is back.
  taskEnter = false;
  if (engine::Collider* c = taskCollider.get()) c->SetEnabled(true);
  if (engine::SceneObject* o = taskObj.get()) o->SetActive(true);
}

// ---- the zone ----

void TaskManager::OnTriggerEnter(engine::Collider* other) {
  if (!other || other->gameObject()->layer() == kPuppetLayer) return;
  if (taskEnter) return;
  taskEnter = true;
  // The collider may sit on a child of the character, so the search climbs to its parents. Other
  // characters get no dialogue.
  PlayerInfo* p = other->gameObject()->GetComponentInParent<PlayerInfo>(true);
  FacadeServices* f = facade.get();
  if (!p || !f || p != f->MainPlayer.get()) return;
  player = p;
  if (TaskDialog* dialog = taskDialog.get()) {
    // The callback runs only when the player accepts, so it reaches the giver through a Ref and
    // checks it at that moment.
    engine::Ref<TaskManager> self(this);
    dialog->SetText(npcName, SplitLines(At(messages, nowTaskIndex, std::string())), [self] {
      if (TaskManager* t = self.get()) t->AcceptTask();
    });
  }
}

void TaskManager::OnTriggerExit(engine::Collider* other) {
  if (!other || other->gameObject()->layer() == kPuppetLayer) return;
  taskEnter = false;
}

// ---- running ----

void TaskManager::AcceptTask() {
  FacadeServices* f = facade.get();
  if (!f || MissionCount() == 0) return;
  const int m = nowTaskIndex;
  // Old progress is cleared before TaskInit: a leftover nowLeavel of 4 would start a driving
  // mission with 3 cars already delivered.
  actTaskList.clear();
  nowLeavel = 0;
  actTask.reset();
  f->PlayUiSound("ui/Qwest Complete Sound");
  // Running looks for the title in the saved list, so the mission is saved before any progress.
  // TaskContinue saves again at once for the point and driving types; the others keep this 0 until
  // their first progress.
  f->userData.SaveTask(TitleOf(m), "0", std::to_string(m));
  ShowText(Position(), "已接受任务" + TitleOf(m), 3.5f);
  TaskInit();
  TaskContinue();
}

// Moves a point or driving mission on by one step, the first being taken on accept. Once nowLeavel
// has reached the goal it changes nothing, and it does not complete the mission.
void TaskManager::TaskContinue() {
  FacadeServices* f = facade.get();
  if (!f) return;
  const int m = nowTaskIndex;
  const int goal = GoalOf(m);
  switch (TypeOf(m)) {
    case TaskType::目标点移动:
      if (nowLeavel < goal) {
        if (nowLeavel < static_cast<int>(actTaskList.size())) {
          actTask = actTaskList[static_cast<size_t>(nowLeavel)];
          if (ActTask* a = actTask.get()) a->gameObject()->SetActive(true);
        }
        // The index of the point shown is saved before the counter moves on: with goal 3 the calls
        // save 0, 1 and 2 and leave nowLeavel at 3. Restore relies on this order.
        f->userData.SaveTask(TitleOf(m), std::to_string(nowLeavel), std::to_string(m));
        nowLeavel += 1;
      }
      break;
    case TaskType::驾车到指定点:
      if (nowLeavel < goal) {
        // Here the counter moves before the save, so accepting stores 1 with no car delivered.
        // TaskInit takes that one off again after a restart.
        nowLeavel += 1;
        f->userData.SaveTask(TitleOf(m), std::to_string(nowLeavel), std::to_string(m));
      }
      break;
    default:
      break;
  }
}

void TaskManager::TaskContinue2(RoleType rType) {
  FacadeServices* f = facade.get();
  if (!f) return;
  const int m = nowTaskIndex;
  const int goal = GoalOf(m);
  // A kill counts only if its group is the mission's own; a missing roleType entry reads as 主角.
  if (rType != At(roleType, m, RoleType::主角)) return;
  switch (TypeOf(m)) {
    case TaskType::杀敌数量:
      // With goal 5 the third kill saves 3 and reports 2 to go, while the fifth goes straight to
      // TaskOver.
      nowLeavel += 1;
      if (nowLeavel < goal) {
        ShowText(PlayerPosition(), "还差" + std::to_string(goal - nowLeavel) + "个目标", 3.5f);
        f->userData.SaveTask(TitleOf(m), std::to_string(nowLeavel), std::to_string(m));
      } else {
        TaskOver();
      }
      break;
    case TaskType::限时击杀掉道具:
      // Only while the clock runs: in the second between the last item and the reward, another
      // kill must not schedule a second reward.
      if (!timePropsTask) return;
      // With an even draw, 0.15 out of 0.99 means that about 15 kills in 100 yield an item.
      if (engine::Random::Global().Range(0.0f, 0.99f) < 0.15f) {
        nowLeavel += 1;
        if (nowLeavel < goal) {
          f->userData.SaveTask(TitleOf(m), std::to_string(nowLeavel), std::to_string(m));
          ShowText(PlayerPosition(),
                   "你获得了" + std::to_string(nowLeavel) + "个" +
                       std::string(AnimatorStates::Name(At(taskProps, m, TaskProp::证据))),
                   3.5f);
        } else {
          // The clock stops here so that OnUpdate cannot fail the mission in the second before the
          // reward. The last item is not saved, so a restart within that second comes back one
          // item short.
          tTime = 0.0f;
          timePropsTask = false;
          DotimeTaskOver();
        }
      }
      break;
    default:
      break;
  }
}

void TaskManager::DotimeTaskOver() {
  engine::Ref<TaskManager> self(this);
  Invoke("DotimeTaskOver", 1.0f, [self] {
    if (TaskManager* t = self.get()) t->TaskOver();
  });
}

void TaskManager::OnUpdate() {
  FacadeServices* f = facade.get();
  if (!f) return;
  const int m = nowTaskIndex;
  // The tolerance absorbs rounding: a goal of 3 is met at 3 times addSp even if the sum fell a
  // hair below it.
  if (star && f->userData.star + 1e-4f >= static_cast<float>(GoalOf(m)) * AnimatorStates::addSp) {
    star = false;
    // The wanted level is cleared with the mission, so the police stand down.
    f->userData.star = 0.0f;
    TaskOver();
  }
  if (timePropsTask) {
    tTime += engine::Time::deltaTime();
    // Landing exactly on the limit is still in time. On failure nowTaskIndex stays, so the same
    // mission is offered again, and there are no points to hide because TaskInit lists none for
    // this type.
    if (tTime > At(taskTime, m, 0.0f)) {
      tTime = 0.0f;
      timePropsTask = false;
      ShowText(PlayerPosition(), TitleOf(m) + "----任务超时，失败", 7.0f);
      f->userData.OverTask(TitleOf(m));
      nowLeavel = 0;
      ShowTask();
    }
  }
}

void TaskManager::TaskOver() {
  FacadeServices* f = facade.get();
  // Pays once: a mission that is no longer running (paid, timed out or cancelled) pays nothing.
  if (!f || !Running()) return;
  // Title and reward are read before nowTaskIndex moves on; later they would be the next
  // mission's.
  const int m = nowTaskIndex;
  const std::string title = TitleOf(m);
  const int reward = At(moneys, m, 0);
  nowLeavel = 0;
  f->userData.Moneys += reward;
  f->PlayUiSound("ui/win");
  ShowText(PlayerPosition(), title + "任务完成，现金增加+" + std::to_string(reward), 3.0f);
  f->userData.OverTask(title);
  HideAllPoints();
  star = false;
  timePropsTask = false;
  // The index stops at the last mission: a chain of three goes 0, 1, 2 and stays at 2, so the last
  // one is offered again.
  if (m < MissionCount() - 1) nowTaskIndex = m + 1;
  ShowTask();
}

// Points are switched off before the list is cleared, since it is what tells this mission's points
// from the rest of movePos.
void TaskManager::HideAllPoints() {
  for (const engine::Ref<ActTask>& a : actTaskList)
    if (ActTask* p = a.get()) p->gameObject()->SetActive(false);
  actTaskList.clear();
  actTask.reset();
}

// Leaves the saved lists alone, so Running answers as before until the caller has removed the
// title.
void TaskManager::CancelTask() {
  // The name must match the one given to Invoke. If the delayed call survived, cancelling and
  // accepting again within that second would let it pay the new run, because Running would be true
  // again.
  CancelInvoke("DotimeTaskOver");
  star = false;
  timePropsTask = false;
  tTime = 0.0f;
  nowLeavel = 0;
  HideAllPoints();
  ShowTask();
}

}  // namespace game
