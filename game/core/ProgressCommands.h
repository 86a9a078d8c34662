#pragma once

namespace engine {
class Engine;
}

namespace game {

// The saved progress in the state dump (section "progress") and the console commands that change
// it ("money N", "star X"). Installed once per engine; they act on whichever facade the current
// scene has.
class ProgressCommands {
 public:
  static void Install(engine::Engine& engine);
};

}  // namespace game
