#pragma once

namespace engine {
class Engine;
}

namespace content {

// Registers every scene and template the game ships with.
void RegisterAll(engine::Engine& e);

}  // namespace content
