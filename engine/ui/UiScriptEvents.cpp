/*
 * Lets an input script press UI objects by name. One parser serves both callbacks: the check runs
 * it alone and so touches no UI, while the play runs it again for the name and action and hands
 * them to ScriptPress.
 */
#include "engine/ui/UiScriptEvents.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {

// The whole line, when the script is read; whether the object exists is for the play to say.
bool ParseUiEvent(const nlohmann::json& e, std::string& name, std::string& action, std::string& error) {
  auto ui = e.find("ui");
  if (ui == e.end() || !ui->is_string() || ui->get<std::string>().empty()) {
    error = "\"ui\" must name a UI object";
    return false;
  }
  name = ui->get<std::string>();
  action = "click";
  auto a = e.find("action");
  if (a != e.end()) {
    if (!a->is_string() || (*a != "down" && *a != "up" && *a != "click")) {
      error = "\"action\" must be \"down\", \"up\" or \"click\"";
      return false;
    }
    action = a->get<std::string>();
  }
  return true;
}

}  // namespace

void InstallUiScriptEvents(Engine& engine) {
  Engine::ScriptEventKind kind;
  kind.fields = {"action"};
  kind.check = [](const nlohmann::json& e, std::string& error) {
    std::string name, action;
    return ParseUiEvent(e, name, action, error);
  };
  // The module is looked up at each play, so the event can be registered before the UI module
  // exists. The engine is captured by reference and must outlive this callback.
  kind.play = [&engine](const nlohmann::json& e, std::string& error) {
    std::string name, action;
    if (!ParseUiEvent(e, name, action, error)) return false;
    UiModule* ui = engine.GetModule<UiModule>();
    if (!ui) {
      error = "a ui event needs the UI module";
      return false;
    }
    return ui->ScriptPress(name, action, error);
  };
  engine.RegisterScriptEvent("ui", std::move(kind));
}

}  // namespace engine
