#include "engine/ui/UiScriptEvents.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiModule.h"

namespace engine {

void InstallUiScriptEvents(Engine& engine) {
  engine.RegisterScriptEvent("ui", [&engine](const nlohmann::json& e, std::string& error) {
    if (!e.contains("ui") || !e["ui"].is_string() || e["ui"].get<std::string>().empty()) {
      error = "\"ui\" must name a UI object";
      return false;
    }
    std::string action = "click";
    if (e.contains("action")) {
      if (!e["action"].is_string()) {
        error = "\"action\" must be \"down\", \"up\" or \"click\"";
        return false;
      }
      action = e["action"].get<std::string>();
    }
    UiModule* ui = engine.GetModule<UiModule>();
    if (!ui) {
      error = "a ui event needs the UI module";
      return false;
    }
    return ui->ScriptPress(e["ui"].get<std::string>(), action, error);
  });
}

}  // namespace engine
