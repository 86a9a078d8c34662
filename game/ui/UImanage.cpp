/*
 * Connects the canvas to the menu helpers: most handlers just pass this component on, with the
 * facade's user data where the helper needs it, while the panel references and shop state stay
 * here for all of them to share. UiReset has to come first, because it fills facade, and the
 * handlers that need user data do nothing without it. OpenPage and OpenPanel work out what is open
 * from the active objects and two flags.
 */
#include "game/ui/UImanage.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"
#include "game/platform/ADHelper.h"
#include "game/ui/DeathMenu.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsMenu.h"
#include "game/core/UiTexts.h"
#include "game/ui/UpgradeMenu.h"
#include "game/ui/WeaponShop.h"

namespace game {

void UImanage::Start() { UiReset(); }

void UImanage::UiReset() {
  FacadeServices* f = FacadeServices::Instance();
  // Stored before InitGameSet below, which reads the user data through it.
  facade = f;
  if (f) hero = f->MainPlayer.get();
  PauseMenu::Run();
  if (engine::SceneObject* p = PausePanel.get()) p->SetActive(false);
  if (engine::SceneObject* b = roleUpButtom.get()) b->SetActive(false);
  for (engine::Image* bar : {Experience.get(), power.get(), HP.get(), star.get()})
    if (bar) bar->fillAmount = 1.0f;
  if (engine::SceneObject* d = deadPanel.get()) d->SetActive(false);
  if (engine::SceneObject* l = LegendPanel.get()) legend = l->GetComponent<engine::RectTransform>();
  InitGameSet();
  // The camera distance is not in the user data, so it is taken from the slider's current value.
  SetCamera();
}

PlayerInfo* UImanage::Hero() {
  // An empty hero is looked up again on each call. The fallback to Instance() serves calls made
  // before facade is filled.
  if (!hero)
    if (FacadeServices* f = facade ? facade.get() : FacadeServices::Instance()) hero = f->MainPlayer.get();
  return hero.get();
}

std::string UImanage::OpenPage() const {
  // A page left active under a hidden parent counts as closed.
  auto shown = [](const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); };
  if (shown(UpgradePanel)) return "upgrade";
  if (shown(SettingsPanel)) return "settings";
  if (shown(QuestPanel)) return "quest";
  return "";
}

std::string UImanage::OpenPanel() const {
  // The order of the tests is the order of precedence: with the death panel up over an active
  // pause panel the answer is "dead", not "pause". The legend needs both its flag and an active
  // panel.
  if (legendShown && LegendPanel && LegendPanel->activeInHierarchy()) return "legend";
  if (deadPanel && deadPanel->activeInHierarchy()) return "dead";
  if (shopOpen) return "shop";
  if (PausePanel && PausePanel->activeInHierarchy()) {
    const std::string page = OpenPage();
    return page.empty() ? "pause" : page;
  }
  return "none";
}

// ---- pages ----

void UImanage::PauseGame() { PauseMenu::PauseGame(*this); }
void UImanage::CLosePanle() { PauseMenu::CLosePanle(*this); }

void UImanage::UpRole() {
  // The upgrade sliders are filled only when TogglePage returns true.
  if (!PauseMenu::TogglePage(*this, PauseMenu::Page::Upgrade)) return;
  if (FacadeServices* f = facade.get()) UpgradeMenu::Fill(*this, f->userData);
}

void UImanage::GameSet() {
  if (!PauseMenu::TogglePage(*this, PauseMenu::Page::Settings)) return;
  ADHelper::ShowInter2();
  // Must follow TogglePage: InitGameSet skips sliders that are not active, so before the page
  // opens they would keep their old positions.
  InitGameSet();
}

void UImanage::QuestSet() { PauseMenu::TogglePage(*this, PauseMenu::Page::Quest); }

void UImanage::LegendPanelShow() { PauseMenu::Legend(*this, true); }
void UImanage::LegendPanelClose() { PauseMenu::Legend(*this, false); }

void UImanage::UpdateSd() {
  if (FacadeServices* f = facade.get()) UpgradeMenu::UpdateSd(*this, f->userData);
}

void UImanage::AddSp(int index) {
  FacadeServices* f = facade.get();
  // A refused point ends here, with nothing redrawn and nothing saved.
  if (!f || !UpgradeMenu::AddSp(f->userData, Hero(), index)) return;
  UpdateSd();
  // Saved at once, so a spent point does not wait for a later save.
  f->userData.SaveUserData();
}

// ---- settings ----

void UImanage::ControlMainVolume(float v) { SettingsMenu::ControlMainVolume(v); }

void UImanage::ControlBgmVolume() {
  if (FacadeServices* f = facade.get()) SettingsMenu::ControlBgmVolume(*this, f->userData);
}

void UImanage::ControlSoundVolume() {
  if (FacadeServices* f = facade.get()) SettingsMenu::ControlSoundVolume(*this, f->userData);
}

void UImanage::SetViewDistance() {
  if (FacadeServices* f = facade.get()) SettingsMenu::SetViewDistance(*this, f->userData);
}

void UImanage::SetScreenSpeed() {
  if (FacadeServices* f = facade.get()) SettingsMenu::SetScreenSpeed(*this, f->userData);
}

void UImanage::SetQuality(int index) {
  if (FacadeServices* f = facade.get()) SettingsMenu::SetQuality(*this, f->userData, index);
}

void UImanage::InitGameSet() {
  if (FacadeServices* f = facade.get()) SettingsMenu::InitGameSet(*this, f->userData);
}

void UImanage::SetCamera() { SettingsMenu::SetCamera(*this); }

void UImanage::SetLanguage(const std::string& language) {
  if (FacadeServices* f = facade.get()) SettingsMenu::SetLanguage(*this, f->userData, language);
}

// ---- cash, death, quitting ----

void UImanage::AddMoney() {
  FacadeServices* f = facade.get();
  if (!f) return;
  f->PlayUiSound("ui/buttle");
  // The reward comes in a callback that may outlive this component, so both it and the facade are
  // fetched again there.
  engine::Ref<UImanage> self(this);
  ADHelper::ShowVideo([self] {
    UImanage* ui = self.get();
    FacadeServices* fs = ui ? ui->facade.get() : nullptr;
    if (!fs) return;
    // The cash is added and saved even when there is no hero; only the floating text needs one. A
    // balance of 500 becomes 1500, and the shop's text is rewritten to match.
    fs->userData.Moneys += 1000;
    if (PlayerInfo* h = ui->Hero())
      fs->ShowTextUi(h->transform()->position() + glm::vec3(0.0f, 3.0f, 0.0f), "现金+1000", 3.0f);
    fs->userData.SaveUserData();
    if (engine::Text* t = ui->shopMoney.get()) t->text = std::to_string(fs->userData.Moneys);
  });
}

void UImanage::ShowDeadPanle() { DeathMenu::ShowDeadPanle(*this); }

void UImanage::ExitApp() {
  engine::Log::Info("UImanage: quit");
  // Without a current engine the call only leaves the log line.
  if (engine::Engine* e = engine::Engine::Current()) e->Quit();
}

// ---- shop ----

void UImanage::OpenFarShop() { WeaponShop::OpenFarShop(*this); }
void UImanage::OpenNearShop() { WeaponShop::OpenNearShop(*this); }
// One function serves both directions; the sign says which way to step.
void UImanage::NextShop() { WeaponShop::Page(*this, +1); }
void UImanage::PreviousShop() { WeaponShop::Page(*this, -1); }
void UImanage::BuyWeapon() { WeaponShop::BuyWeapon(*this); }
void UImanage::CloseShop() { WeaponShop::CloseShop(*this); }
void UImanage::SetWeaponUiText() { WeaponShop::SetWeaponUiText(*this); }

}  // namespace game
