#include "content/character/CharacterTemplate.h"

#include <glm/gtc/matrix_transform.hpp>

#include "content/character/CharacterAnimator.h"
#include "content/humanoid/Humanoid.h"
#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FullBodyIK.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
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

// ---- what the role's actions find at set-up ----

// A four-sided point along +Z on a short shaft, so "look at the target" points it there.
engine::MeshPtr ArrowMesh() {
  static const engine::MeshPtr shared = [] {
    auto head = std::make_shared<engine::Mesh>();
    const glm::vec3 tip(0.0f, 0.0f, 0.3f), c[4] = {{-0.14f, 0.0f, 0.0f}, {0.0f, 0.14f, 0.0f}, {0.14f, 0.0f, 0.0f}, {0.0f, -0.14f, 0.0f}};
    auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 d) {
      const uint32_t i = static_cast<uint32_t>(head->vertices.size());
      head->vertices.insert(head->vertices.end(), {a, b, d});
      head->indices.insert(head->indices.end(), {i, i + 1, i + 2});
    };
    for (int k = 0; k < 4; ++k) tri(c[k], c[(k + 1) % 4], tip);
    tri(c[0], c[3], c[2]);
    tri(c[0], c[2], c[1]);
    head->RecalculateNormals();
    head->RecalculateBounds();
    engine::Mesh::Part shaft{engine::Mesh::Box({0.07f, 0.07f, 0.3f}), glm::translate(glm::mat4(1.0f), {0, 0, -0.15f})};
    return engine::Mesh::Merge({shaft, {head, glm::mat4(1.0f)}}, "QuestArrow");
  }();
  return shared;
}

// On the role's own object (the one with the body): the flight collider (the body stretched out
// forward), the flight effect (a glowing trail off the back) and, for the player, the quest arrow
// over the head; the aim IK on the model. Hands and feet on a vehicle's controls need no part of
// their own: the animator's layer 2 and its IK pass hold them.
void AddActionParts(engine::Scene& s, engine::SceneObject* model, game::PlayerInfo* info, bool isPlayer) {
  engine::SceneObject* role = info->gameObject();
  engine::SceneObject* flyBody = s.CreateObject("FlyCollider", role);
  auto* fly = flyBody->AddComponent<engine::CapsuleCollider>();
  fly->SetDirection(2);
  fly->SetRadius(0.35f);
  fly->SetHeight(1.9f);
  fly->SetCenter({0.0f, 0.9f, 0.35f});
  fly->SetEnabled(false);
  info->FlyCollider = fly;

  engine::SceneObject* effect = s.CreateObject("FlyEffect", role);
  effect->transform()->SetLocalPositionAndRotation({0.0f, 0.9f, -0.5f}, engine::Mathf::Euler(0.0f, 180.0f, 0.0f));
  auto* trail = effect->AddComponent<engine::ParticleSystem>();
  trail->startLifetime = {0.4f, 0.7f};
  trail->startSpeed = {1.5f, 3.0f};
  trail->startSize = {0.12f, 0.25f};
  trail->startColor = glm::vec4(0.55f, 0.85f, 1.0f, 0.9f);
  trail->colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
  trail->sizeOverLifetime = 0.2f;
  trail->rateOverTime = 60.0f;
  trail->shapeAngle = 12.0f;
  trail->shapeRadius = 0.25f;
  trail->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  trail->additive = true;
  effect->SetActive(false);
  info->Effect = effect;

  info->aimSolver = model->AddComponent<engine::AimIK>();

  if (!isPlayer) return;
  engine::SceneObject* arrow = s.CreateObject("QuestArrow", role);
  arrow->transform()->SetLocalPosition({0.0f, CharacterTemplate::kHeight + 0.55f, 0.0f});
  auto glow = engine::Material::Create(glm::vec4(1.0f, 0.82f, 0.15f, 1.0f), "quest_arrow");
  glow->unlit = true;
  auto* r = arrow->AddComponent<engine::MeshRenderer>(ArrowMesh(), glow);
  r->castShadows = false;
  arrow->SetActive(false);
  info->QuestArrow = arrow;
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
  AddActionParts(s, model, info, isPlayer);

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
