#include "game/ui/UImanage.h"

#include "engine/core/Time.h"
#include "game/character/PlayerInfo.h"
#include "game/core/FacadeServices.h"

namespace game {

void UImanage::Start() { UiReset(); }

void UImanage::UiReset() {
  FacadeServices* f = FacadeServices::Instance();
  facade = f;
  if (f) hero = f->MainPlayer.get();
  engine::Time::SetTimeScale(1.0f);
  if (engine::SceneObject* p = PausePanel.get()) p->SetActive(false);
  if (engine::SceneObject* b = roleUpButtom.get()) b->SetActive(false);
  for (engine::Image* bar : {Experience.get(), power.get(), HP.get(), star.get()})
    if (bar) bar->fillAmount = 1.0f;
  if (engine::SceneObject* d = deadPanel.get()) d->SetActive(false);
}

}  // namespace game
