#include "game/missions/TaskDialog.h"

#include "game/core/UiTexts.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/FacadeServices.h"

namespace game {

TaskDialog::TaskDialog() = default;
TaskDialog::~TaskDialog() = default;

void TaskDialog::Start() {
  if (engine::Text* t = exitText.get()) t->text = ExitButtonText;
  if (engine::Text* t = enterText.get()) t->text = EnterButtonText;
  if (wired_) return;
  wired_ = true;
  engine::Ref<TaskDialog> self(this);
  if (engine::Button* b = enterButton.get()) b->onClick.AddListener([self] {
      if (TaskDialog* d = self.get()) d->OnEnterDialog();
    });
  if (engine::Button* b = exitButton.get()) b->onClick.AddListener([self] {
      if (TaskDialog* d = self.get()) d->OnExitDialog();
    });
}

bool TaskDialog::IsOpen() const {
  engine::SceneObject* p = panel.get();
  return p && p->activeSelf();
}

// The dialogue types its lines out character by character, so it shows them in the current
// language itself, whole lines at a time, rather than leaving it to a follower of its texts.
void TaskDialog::SetLine(const std::string& s) {
  if (engine::Text* t = contentText.get()) t->text = s;
}

void TaskDialog::SetEnterLabel(const std::string& s) {
  if (engine::Text* t = enterText.get()) t->text = UiTexts::Show(s);
}

void TaskDialog::SetText(const std::string& title, const std::vector<std::string>& content,
                         std::function<void()> callBack) {
  action = std::move(callBack);
  contents = content.empty() ? std::vector<std::string>{std::string()} : content;
  for (std::string& line : contents) line = UiTexts::Show(line);
  titleName = title;
  textIndex = 0;
  textContinue = false;
  if (engine::SceneObject* p = panel.get()) p->SetActive(true);
  if (engine::Text* t = titleText.get()) t->text = UiTexts::Show(title);
  // A single line is accepted at the first press: it reads "接受" from the start.
  SetEnterLabel(contents.size() > 1 ? "继续" : EnterButtonText);
  SetLine("");
  if (typingLive_) StopRoutine(typing_);
  typingLive_ = true;
  typing_ = StartRoutine(PrintText(0));
}

engine::Routine TaskDialog::PrintText(int index) {
  co_await engine::Seconds(0.1f);
  // SetText stops this routine before it changes the lines, so the line stays put while it types.
  const std::string& line = contents[static_cast<size_t>(index)];
  // Room for the whole line up front: typing a character allocates nothing.
  if (engine::Text* t = contentText.get()) t->text.reserve(line.size());
  size_t shown = 0;
  while (shown < line.size()) {
    co_await engine::Seconds(printTextSpeed);
    // One whole UTF-8 character more: past its lead byte and its continuation bytes.
    do {
      ++shown;
    } while (shown < line.size() && (static_cast<unsigned char>(line[shown]) & 0xC0) == 0x80);
    if (engine::Text* t = contentText.get()) t->text.assign(line, 0, shown);
  }
  textContinue = true;
  typingLive_ = false;
}

engine::Routine TaskDialog::Squeeze() {
  engine::Button* b = enterButton.get();
  if (!b) co_return;
  engine::Ref<engine::SceneObject> obj(b->gameObject());
  obj->transform()->SetLocalScale(glm::vec3(0.8f));
  co_await engine::Seconds(0.1f);
  if (engine::SceneObject* o = obj.get()) o->transform()->SetLocalScale(glm::vec3(1.0f));
}

void TaskDialog::OnEnterDialog() {
  if (!IsOpen() || contents.empty()) return;
  const int last = static_cast<int>(contents.size()) - 1;
  if (textIndex >= last) {
    if (typingLive_) StopRoutine(typing_);
    typingLive_ = false;
    auto accept = std::move(action);
    action = nullptr;
    if (engine::SceneObject* p = panel.get()) p->SetActive(false);
    if (accept) accept();
    return;
  }
  if (!textContinue) {
    if (typingLive_) StopRoutine(typing_);
    typingLive_ = false;
    SetLine(contents[static_cast<size_t>(textIndex)]);
    textContinue = true;
    return;
  }
  if (engine::Text* t = titleText.get()) {
    const std::string speaker = UiTexts::Show(titleName);
    t->text = t->text == speaker ? UiTexts::Show("我") : speaker;
  }
  if (FacadeServices* f = FacadeServices::Instance()) f->PlayUiSound("ui/menuChange");
  textIndex += 1;
  if (textIndex < last) {
    SetEnterLabel("继续");
    StartRoutine(Squeeze());
  } else {
    SetEnterLabel("接受");
  }
  SetLine("");
  textContinue = false;
  typingLive_ = true;
  typing_ = StartRoutine(PrintText(textIndex));
}

void TaskDialog::OnExitDialog() {
  if (typingLive_) StopRoutine(typing_);
  typingLive_ = false;
  action = nullptr;
  if (engine::SceneObject* p = panel.get()) p->SetActive(false);
}

}  // namespace game
