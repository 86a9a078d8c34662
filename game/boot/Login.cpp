#include "game/boot/Login.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

namespace {

std::string Percent(float value) { return std::to_string(engine::Mathf::RoundHalfEven(value)) + "%"; }

void Show(engine::Component* c) {
  if (c) c->gameObject()->SetActive(true);
}

}  // namespace

void Login::Start() {
  if (engine::SceneObject* panel = sliderObj.get()) panel->SetActive(false);
  login = false;
  processBar = nullptr;
  processBar2 = load;
  perent = loadText;
}

void Login::GameStart() {
  if (login) return;
  if (engine::SceneObject* panel = sliderObj.get()) panel->SetActive(true);
  OnLoadScene(kPlayScene, 1.0f);
  login = true;
}

void Login::OnLoadScene(const std::string& seneName, float ready) {
  readyPerent = ready;
  nowProcess = 0.0f;
  perentR = (100.0f - ready) / 100.0f;
  toProcess = 0;
  if (engine::Text* t = perent.get()) t->text = Percent(ready);
  ShowFill(ready / 100.0f);
  Show(processBar.get());
  Show(processBar2.get());
  loadScene = true;
  StartRoutine(LoadRoutine(seneName));
}

void Login::SetSlider(engine::Text* text, engine::Slider* slider, engine::Image* image) {
  perent = text;
  processBar2 = slider;
  processBar = image;
}

void Login::ShowFill(float fraction) {
  if (engine::Image* img = processBar.get()) img->fillAmount = fraction;
  if (engine::Slider* s = processBar2.get()) s->SetValue(fraction);
}

engine::Routine Login::LoadRoutine(std::string seneName) {
  // A short breath first, so the panel is seen at its starting value before the load begins.
  co_await engine::Seconds(0.5f);
  engine::Engine* e = engine::Engine::Current();
  std::shared_ptr<engine::SceneLoad> l = e ? e->LoadSceneAsync(seneName) : nullptr;
  if (!l) {
    // The bar stays where it is, as with a load that never gets going.
    engine::Log::Error("Login: no scene named " + seneName);
    co_return;
  }
  l->allowSceneActivation = false;
  async = l;
  // Polled rather than awaited with a predicate: a capturing predicate left in a routine that is
  // destroyed mid-wait (the scene switch does that) is released twice by our compiler.
  while (!l->isDone()) co_await engine::NextFrame();
}

void Login::Update() {
  if (!loadScene || !async) return;
  float progress = async->progress();
  // The engine parks a held load at 0.9: from there on the rest of the bar is ours to count.
  toProcess = progress >= 0.9f ? 100 : static_cast<int>(progress * 100.0f);
  if (nowProcess < static_cast<float>(toProcess)) nowProcess += 1.0f;
  if (engine::Text* t = perent.get()) t->text = Percent(nowProcess * perentR + readyPerent);
  ShowFill((readyPerent + perentR * nowProcess) / 100.0f);
  if (nowProcess == 100.0f && autoLoadScene) {
    loadScene = false;
    async->allowSceneActivation = true;
  }
}

}  // namespace game
