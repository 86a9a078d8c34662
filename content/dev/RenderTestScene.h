#pragma once

namespace engine {
class Engine;
}

namespace content {

// "RenderTest": lit, shadowed primitives on a checkered floor fading into fog, with a glass
// sphere, a glowing beam, smoke and sparks: what the renderer can do, in one view.
void RegisterRenderTestScene(engine::Engine& engine);

}  // namespace content
