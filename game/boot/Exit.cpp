/*
 * Logs the quit request, then passes it to the current engine if one exists.
 */
#include "game/boot/Exit.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {

void Exit::ExitApp() {
  engine::Log::Info("Exit: quit");
  if (engine::Engine* e = engine::Engine::Current()) e->Quit();
}

}  // namespace game
