#pragma once
#include <string>

#include "content/humanoid/HumanoidLook.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace content {

// Builds the humanoid model: an object with one child object per bone (named after the bone, in
// the skeleton's hierarchy), grip points "LeftHandGrip" and "RightHandGrip" in the palms (+Z along
// the fingers, where a held weapon's barrel points), an Animator on the humanoid skeleton, a
// SkinnedMeshRenderer with the look's mesh, and a HumanoidModel that feeds the renderer the bone
// matrices after each frame's animation. The animator gets no controller: the character that owns
// the model brings its own.
class Humanoid {
 public:
  static engine::SceneObject* Build(engine::Scene& scene, HumanoidLook look, engine::SceneObject* parent = nullptr,
                                    const std::string& name = "Model");
};

}  // namespace content
