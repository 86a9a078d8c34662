#include "game/boot/Init.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TweenModule.h"
#include "game/platform/ADHelper.h"

namespace game {

namespace {

engine::CanvasGroup* BgGroup(engine::SceneObject* panel) {
  if (!panel) return nullptr;
  engine::Transform* bg = panel->transform()->Find("Bg");
  return bg ? bg->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr;
}

}  // namespace

void Init::Start() {
  // Asked once at start-up so the host sees the mode query early; the answer changes nothing here.
  (void)ADHelper::IsShowMode();

  engine::SceneObject* panel = UIHelth.get();
  engine::Ref<engine::CanvasGroup> group = BgGroup(panel);
  if (panel) panel->SetActive(true);
  if (group) group->alpha = 1.0f;

  engine::Ref<engine::SceneObject> panelRef = panel;
  // Both chains hang on the panel: if the panel goes away with its scene they end quietly. The
  // scene load therefore targets this component when there is no panel at all.
  engine::Object* target = panel ? static_cast<engine::Object*>(panel) : static_cast<engine::Object*>(this);

  if (panel) {
    engine::Tweens::Delay(2.0f, [panelRef, group] {
      engine::SceneObject* p = panelRef.get();
      if (!p) return;
      engine::Tweens::To(1.0f, 0.0f, 1.0f,
                         [group](float a) {
                           if (engine::CanvasGroup* g = group.get()) g->alpha = a;
                         })
          .SetTarget(p)
          .OnComplete([panelRef] {
            if (engine::SceneObject* q = panelRef.get()) q->SetActive(false);
          });
    }).SetTarget(panel);
  }

  engine::Tweens::Delay(1.0f, [] {
    engine::Engine* e = engine::Engine::Current();
    if (!e || !e->LoadSceneAsync(kNextScene)) engine::Log::Error(std::string("Init: no scene named ") + kNextScene);
  }).SetTarget(target);
}

}  // namespace game
