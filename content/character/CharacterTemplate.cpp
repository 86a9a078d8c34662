#include "content/character/CharacterTemplate.h"

#include "content/character/CharacterAnimator.h"
#include "content/humanoid/Humanoid.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FullBodyIK.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/AnimationThirdPerson.h"
#include "game/character/AnimationThirdPersonIK.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"

namespace content {

namespace {

using game::AnimatorStates;

// The colour groups' layers, in RoleType order after the player.
int LayerOf(AnimatorStates::RoleType t) {
  switch (t) {
    case AnimatorStates::RoleType::红色_乡下人: return AnimatorStates::red;
    case AnimatorStates::RoleType::蓝色_警察: return AnimatorStates::blue;
    case AnimatorStates::RoleType::黄色_歹徒: return AnimatorStates::yellow;
    case AnimatorStates::RoleType::绿色_军人: return AnimatorStates::green;
    case AnimatorStates::RoleType::灰色_平民: return AnimatorStates::gray;
    case AnimatorStates::RoleType::紫色_匪徒: return AnimatorStates::purple;
    case AnimatorStates::RoleType::黑色_黑手党: return AnimatorStates::black;
    default: return AnimatorStates::player_layer;
  }
}

}  // namespace

engine::SceneObject* CharacterTemplate::Build(engine::Scene& s, AnimatorStates::RoleType type, const std::string& name) {
  const bool isPlayer = type == AnimatorStates::RoleType::主角;
  const HumanoidLook look = HumanoidLooks::ForRoleType(static_cast<int>(type));
  engine::SceneObject* root = s.CreateObject(name);

  auto* capsule = root->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(kRadius);
  capsule->SetHeight(kHeight);
  capsule->SetCenter({0.0f, kHeight * 0.5f, 0.0f});
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(kMass);
  body->SetFreezeRotation(true);

  auto* info = root->AddComponent<game::PlayerInfo>();
  auto* pc = root->AddComponent<game::PlayerController>();
  // Everything solid in the city stands on the default layer; cars can be stood on too.
  pc->groundLayers = (1u << AnimatorStates::default_layer) | (1u << AnimatorStates::car_layer);
  pc->wallRunLayers = 1u << AnimatorStates::default_layer;
  pc->doubleJumpEnabled = isPlayer;

  engine::SceneObject* cameraRoot = s.CreateObject("PlayerCameraRoot", root);
  cameraRoot->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});

  engine::SceneObject* model = Humanoid::Build(s, look, root, "Model");
  auto* animator = model->GetComponent<engine::Animator>();
  animator->SetController(CharacterAnimator::Controller());
  animator->applyRootMotion = true;
  if (isPlayer) {
    model->AddComponent<engine::FullBodyIK>();
    model->AddComponent<game::AnimationThirdPersonIK>();
  } else {
    model->AddComponent<game::AnimationThirdPerson>();
  }

  info->mainRole = isPlayer;
  info->roleType = type;
  info->rootTransform = root;
  info->PlayerCameraRoot = cameraRoot;
  info->PlayerC = pc;
  info->Anim = animator;
  info->Rgbody = body;
  info->RoleCollider = capsule;

  root->SetLayerRecursively(LayerOf(info->roleType));
  return root;
}

void CharacterTemplate::Register(engine::Engine& e) {
  e.RegisterTemplate(kPlayerPath, [](engine::Scene& s) { return Build(s, AnimatorStates::RoleType::主角, "Player"); });
  for (int t = 1; t < AnimatorStates::kRoleTypeCount; ++t) {
    auto type = static_cast<AnimatorStates::RoleType>(t);
    const std::string& key = game::ResoucePool::RoleTemplateKey(type);
    if (key.empty()) continue;
    std::string name = key.substr(key.rfind('/') + 1);
    e.RegisterTemplate(game::ResoucePool::PREFIX_PREFAB + key,
                       [type, name](engine::Scene& s) { return Build(s, type, name); });
  }
}

}  // namespace content
