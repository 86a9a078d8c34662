#pragma once

namespace engine {
class Engine;
}

namespace app {

// The development console's `navmesh` command: shows or hides the baked navigation mesh (its
// boundary edges as low red walls, inner edges as thin green strips) in the current scene.
void InstallNavDebugView(engine::Engine& e);

}  // namespace app
