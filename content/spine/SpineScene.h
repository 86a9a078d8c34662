#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// "SpineTest": a small headless scene with a ground and the game facade, for checking the game's
// set-up (saved progress, weapon catalogue, pool) on its own.
void RegisterSpine(engine::Engine& e);
// Connects the facade to the engine and platform pieces that exist now (collider bounds, the host's
// hide-combat switch); seams that are already set are left alone. RegisterSpine calls it.
void WireSpineSeams();
// Builds the scene's objects (the ground first, the facade last); tests put their own objects around it.
void BuildSpineTest(engine::Scene& s);

}  // namespace content
