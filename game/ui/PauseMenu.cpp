/*
 * Switches the game between running and paused by setting the time scale, the listener's pause and
 * the panels' visibility together. TogglePage opens one page, or falls back to PauseGame when that
 * page is already showing, and CLosePanle undoes both. The state lives in the engine's globals and
 * in the UImanage passed in.
 */
#include "game/ui/PauseMenu.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/core/FacadeServices.h"
#include "game/platform/ADHelper.h"
#include "game/ui/UImanage.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (engine::SceneObject* p = o.get()) p->SetActive(on);
}

// The game and its sounds stand still together; the menus' clicks and the music do not.
void Stop() {
  engine::Time::SetTimeScale(0.0f);
  engine::AudioListener::SetPause(true);
}

void Go() {
  engine::Time::SetTimeScale(1.0f);
  engine::AudioListener::SetPause(false);
}

}  // namespace

void PauseMenu::Run() { Go(); }

namespace {

void Save(UImanage& ui) {
  if (FacadeServices* f = ui.facade.get()) f->userData.SaveUserData();
}

}  // namespace

engine::SceneObject* PauseMenu::PageObject(UImanage& ui, Page page) {
  switch (page) {
    case Page::Upgrade: return ui.UpgradePanel.get();
    case Page::Settings: return ui.SettingsPanel.get();
    case Page::Quest: return ui.QuestPanel.get();
  }
  return nullptr;
}

bool PauseMenu::TogglePage(UImanage& ui, Page page) {
  engine::SceneObject* mine = PageObject(ui, page);
  // The hierarchy is asked, not a flag, so a page left active under a hidden parent still counts
  // as closed and gets opened.
  if (mine && mine->activeInHierarchy()) {
    PauseGame(ui);
    return false;
  }
  Stop();
  Show(ui.gamePanel, false);
  Show(ui.PausePanel, true);
  // Going through every page hides the one that was open before.
  for (Page p : {Page::Upgrade, Page::Settings, Page::Quest})
    if (engine::SceneObject* o = PageObject(ui, p)) o->SetActive(p == page);
  return true;
}

void PauseMenu::PauseGame(UImanage& ui) {
  FacadeServices* f = ui.facade.get();
  // Checked before anything changes, so a refused pause does not stop time, save or call
  // ShowInter.
  if (f && f->hiddenAttack) return;
  Stop();
  Show(ui.gamePanel, false);
  Show(ui.PausePanel, true);
  Show(ui.UpgradePanel, false);
  Show(ui.SettingsPanel, false);
  Show(ui.QuestPanel, false);
  Save(ui);
  // The callback is optional and is skipped when unset.
  if (ui.showMaxMap) ui.showMaxMap();
  ADHelper::ShowInter();
}

void PauseMenu::CLosePanle(UImanage& ui) {
  // Unlike PauseGame, resuming has no hiddenAttack check.
  Go();
  Show(ui.gamePanel, true);
  Show(ui.PausePanel, false);
  Show(ui.UpgradePanel, false);
  Show(ui.SettingsPanel, false);
  Show(ui.QuestPanel, false);
  Save(ui);
}

void PauseMenu::Legend(UImanage& ui, bool show) {
  // Recorded even when there is no legend object to move.
  ui.legendShown = show;
  if (engine::RectTransform* r = ui.legend.get()) r->SetAnchoredPosition(show ? glm::vec2(0.0f) : glm::vec2(338.0f, 0.0f));
}

}  // namespace game
