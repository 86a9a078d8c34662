/*
 * Shows the running missions as rows built from QuestList's titles, with no copy of the list kept
 * between rebuilds. A press on a row's button runs RecordItem's CloseTask, which calls back into
 * the panel's CloseTask; that hands the title to the closeTask function set from outside and then
 * rebuilds the rows. The row that was pressed is therefore destroyed during its own click.
 */
#include "game/missions/QuestPanel.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/FacadeServices.h"
#include "game/missions/QuestList.h"
#include "game/missions/RecordItem.h"
#include "game/core/UiTexts.h"

namespace game {

bool QuestPanel::IsOpen() const {
  engine::SceneObject* p = panel.get();
  return p && p->activeSelf();
}

void QuestPanel::QuestSet() {
  if (IsOpen())
    Close();
  else
    Open();
}

void QuestPanel::Open() {
  if (engine::SceneObject* p = panel.get()) p->SetActive(true);
  Rebuild();
}

void QuestPanel::Close() {
  if (engine::SceneObject* p = panel.get()) p->SetActive(false);
}

int QuestPanel::RecordCount() const {
  engine::SceneObject* list = taskList.get();
  if (!list) return 0;
  int n = 0;
  // A row given to Destroy can still be among the children, so destroyed ones are left out of the
  // count.
  for (engine::Transform* c : list->transform()->children())
    if (c->gameObject()->GetComponent<RecordItem>() && !c->gameObject()->destroyed()) ++n;
  return n;
}

void QuestPanel::CloseTask(const std::string& name) {
  if (closeTask) closeTask(name);
  if (IsOpen()) Rebuild();
}

void QuestPanel::Rebuild() {
  engine::SceneObject* list = taskList.get();
  FacadeServices* f = FacadeServices::Instance();
  if (!list) return;
  // Rows are gathered first and destroyed afterwards, so the child list isn't walked while rows
  // are being removed.
  std::vector<RecordItem*> old;
  for (engine::Transform* c : list->transform()->children())
    if (RecordItem* r = c->gameObject()->GetComponent<RecordItem>()) old.push_back(r);
  for (RecordItem* r : old) r->DestroySelf();
  if (!f) return;
  engine::Ref<QuestPanel> self(this);
  int index = 0;
  for (const std::string& title : QuestList::Titles(*f)) {
    engine::UiPlacement at;
    at.size = {900.0f, 90.0f};
    engine::RectTransform* row = engine::UiFactory::CreateRect(list, "Record", at);
    auto* item = row->gameObject()->AddComponent<RecordItem>();
    auto* size = row->gameObject()->AddComponent<engine::LayoutElement>();
    size->preferredHeight = 90.0f;
    // In a row 900 wide the title spans 20 to 660 and the cancel button 690 to 890, so they don't
    // overlap.
    engine::UiPlacement name;
    name.anchor = {0.0f, 0.5f};
    name.pivot = {0.0f, 0.5f};
    name.position = {20.0f, 0.0f};
    name.size = {640.0f, 80.0f};
    // The untranslated title is kept for cancelling, because the saved list is matched against it
    // and not against the text shown.
    item->title = title;
    item->recordName = engine::UiFactory::CreateText(row->gameObject(), "recordName", name, UiTexts::Show(title), 40.0f);
    engine::UiPlacement cancel;
    cancel.anchor = {1.0f, 0.5f};
    cancel.pivot = {1.0f, 0.5f};
    cancel.position = {-10.0f, 0.0f};
    cancel.size = {200.0f, 72.0f};
    engine::Button* b = engine::UiFactory::CreateButton(row->gameObject(), "recordCancel" + std::to_string(index++), cancel,
                                                      UiTexts::Show("取消任务"));
    item->closeTask = [self](const std::string& t) {
      if (QuestPanel* q = self.get()) q->CloseTask(t);
    };
    engine::Ref<RecordItem> entry(item);
    b->onClick.AddListener([entry] {
      if (RecordItem* r = entry.get()) r->CloseTask();
    });
  }
}

}  // namespace game
