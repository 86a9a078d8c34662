#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Image;
class SceneLoad;
class Slider;
class Text;
}  // namespace engine

namespace game {

// The title screen's start button and its loading bar. The bar counts up one percent of the load
// per frame and never runs ahead of the real load, and the new scene is let in only once the
// bar shows 100 %, so even an instant load shows the whole count.
class Login : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> sliderObj;  // the loading panel, hidden until start is pressed
  engine::Ref<engine::Slider> load;
  engine::Ref<engine::Text> loadText;
  bool login = false;
  engine::Ref<engine::Image> processBar;   // optional fill-image bar
  engine::Ref<engine::Slider> processBar2; // the slider in use
  engine::Ref<engine::Text> perent;        // the percentage text in use
  bool loadScene = false;
  float readyPerent = 0.0f;
  float perentR = 0.0f;
  std::shared_ptr<engine::SceneLoad> async;
  float nowProcess = 0.0f;
  bool autoLoadScene = true;
  int toProcess = 0;

  // The play scene the start button loads.
  static constexpr const char* kPlayScene = "Game";

  void Start() override;
  void Update() override;

  // Bound to the start button; only the first press counts.
  void GameStart();
  void OnLoadScene(const std::string& seneName, float ready);
  void SetSlider(engine::Text* text, engine::Slider* slider, engine::Image* image);
  void SetAutoLoad(bool autoLoad) { autoLoadScene = autoLoad; }
  float GetNowProcess() const { return nowProcess; }

 private:
  engine::Routine LoadRoutine(std::string seneName);
  void ShowFill(float fraction);
};

}  // namespace game
