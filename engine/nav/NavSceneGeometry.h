#pragma once
#include <cstdint>

#include "engine/nav/NavInputGeometry.h"

namespace engine {

class Scene;

// Gathers the scene's static colliders (active, not triggers, no rigid body) as bake input: boxes
// stay solid boxes, mesh colliders become surfaces. Runs on the main thread; the bake itself can
// then go to a worker with the collected copy. Returns how many colliders were added.
int CollectStaticColliders(const Scene& scene, std::uint32_t walkableMask, std::uint32_t obstacleMask,
                           NavInputGeometry& out);

}  // namespace engine
