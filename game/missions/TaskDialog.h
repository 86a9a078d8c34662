#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// The mission dialogue: the giver's lines typed out one after the other, the speaker's name
// alternating between the giver and the player, and the giver called back on accept. The
// component stays on an active object (its typing runs there); `panel` is what shows and hides.
class TaskDialog : public engine::Component {
 public:
  TaskDialog();
  ~TaskDialog() override;

  engine::Ref<engine::Text> titleText;    // speaker name
  engine::Ref<engine::Text> contentText;  // the line being shown
  engine::Ref<engine::Text> exitText;     // leave button's label
  engine::Ref<engine::Text> enterText;    // continue / accept button's label
  engine::Ref<engine::Button> exitButton;
  engine::Ref<engine::Button> enterButton;
  float printTextSpeed = 0.01f;  // seconds per typed character
  std::string ExitButtonText = "离开";
  std::string EnterButtonText = "接受";
  std::function<void()> action;  // the giver's accept
  std::vector<std::string> contents;
  std::string titleName;
  bool textContinue = false;  // the current line is shown whole
  int textIndex = 0;
  engine::Ref<engine::SceneObject> panel;

  void Start() override;
  void SetText(const std::string& title, const std::vector<std::string>& content, std::function<void()> callBack);
  void OnEnterDialog();
  void OnExitDialog();
  bool IsOpen() const;

 private:
  engine::Routine PrintText(int index);
  engine::Routine Squeeze();
  void SetLine(const std::string& s);
  void SetEnterLabel(const std::string& s);
  engine::RoutineId typing_{};
  bool typingLive_ = false;
  bool wired_ = false;
};

}  // namespace game
