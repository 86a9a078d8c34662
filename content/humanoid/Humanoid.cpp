/*
 * Assembles a humanoid model as scene objects. It makes one object per skeleton bone, hangs a grip
 * from each hand, then adds animator, skinned renderer and HumanoidModel to the top object and
 * links them. The bone objects come first, because the components work on that hierarchy.
 */
#include "content/humanoid/Humanoid.h"

#include <vector>

#include "content/humanoid/HumanoidMesh.h"
#include "content/humanoid/HumanoidModel.h"
#include "content/humanoid/HumanoidSkeleton.h"
#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace content {

engine::SceneObject* Humanoid::Build(engine::Scene& scene, HumanoidLook look, engine::SceneObject* parent,
                                     const std::string& name) {
  // One scope, so the animator's enable hook finds every bone object already there.
  engine::Scene::BuildScope scope(scene);
  engine::SceneObject* model = scene.CreateObject(name, parent);
  const auto& skel = HumanoidSkeleton::Get();
  std::vector<engine::SceneObject*> bones;
  // Relies on the skeleton listing parents before children: `bones` is filled in the same order,
  // so a bone's parent index already has its object. Bones without a parent hang from the model.
  for (const engine::Bone& b : skel->bones()) {
    engine::SceneObject* p = b.parent < 0 ? model : bones[static_cast<size_t>(b.parent)];
    engine::SceneObject* o = scene.CreateObject(b.name, p);
    o->transform()->SetLocalPositionAndRotation(b.bind.position, b.bind.rotation);
    bones.push_back(o);
  }
  // Pitching by 90 degrees turns the grip's +Z to the hand's -Y, the way the fingers point.
  const glm::quat gripRot = engine::Mathf::Euler(90.0f, 0.0f, 0.0f);
  for (auto [hand, grip] :
       {std::pair{engine::HumanBone::LeftHand, "LeftHandGrip"}, {engine::HumanBone::RightHand, "RightHandGrip"}}) {
    engine::SceneObject* g = scene.CreateObject(grip, bones[static_cast<size_t>(skel->humanBone(hand))]);
    g->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f, -0.08f, 0.02f), gripRot);
  }
  auto* animator = model->AddComponent<engine::Animator>();
  animator->SetAvatar(skel);
  auto* skin = model->AddComponent<engine::SkinnedMeshRenderer>();
  skin->mesh = HumanoidMesh::RenderMesh(look);
  skin->material = HumanoidMesh::Material();
  auto* body = model->AddComponent<HumanoidModel>();
  body->look = look;
  // HumanoidModel gets the look's full mesh record, while the renderer above gets the render mesh.
  body->mesh = HumanoidMesh::Get(look);
  body->animator = animator;
  body->skin = skin;
  return model;
}

}  // namespace content
