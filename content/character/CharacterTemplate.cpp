#include "content/character/CharacterTemplate.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "content/character/CharacterAnimator.h"
#include "content/combat/WeaponModels.h"
#include "content/humanoid/Humanoid.h"
#include "content/humanoid/HumanoidSkeleton.h"
#include "engine/anim/AimIK.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FullBodyIK.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ragdoll/RagdollController.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/ai/RoleAI.h"
#include "game/character/AnimationThirdPerson.h"
#include "game/character/AnimationThirdPersonIK.h"
#include "game/character/PlayerController.h"
#include "game/character/PlayerInfo.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"

namespace content {

namespace {

using game::AnimatorStates;
using WT = AnimatorStates::WeaponType;
using RT = AnimatorStates::RoleType;

// What each kind of character is made of. Civilians run from a fight with their fists, the police
// carry a baton and a pistol, soldiers are tough and carry rifles; each gang has its own pair.
const std::array<CharacterTemplate::RoleKind, AnimatorStates::kRoleTypeCount> kKinds = {{
    {RT::主角, 100.0f, WT::格洛克手枪, WT::拳头},  // maxHp comes from the save
    {RT::红色_乡下人, 100.0f, WT::霰弹猎枪, WT::球棒},
    {RT::蓝色_警察, 120.0f, WT::格洛克手枪, WT::接力棒},
    {RT::黄色_歹徒, 90.0f, WT::UZI微冲, WT::刀},
    {RT::绿色_军人, 200.0f, WT::M4A1步枪, WT::小刀},
    {RT::灰色_平民, 60.0f, WT::拳头, WT::拳头},
    {RT::紫色_匪徒, 110.0f, WT::沙漠之鹰, WT::撬棍},
    {RT::黑色_黑手党, 150.0f, WT::AK47, WT::高尔夫球棒},
}};

engine::SceneObject* FindBelow(engine::SceneObject* o, std::string_view name) {
  for (engine::Transform* c : o->transform()->children()) {
    if (c->gameObject()->name == name) return c->gameObject();
    if (engine::SceneObject* f = FindBelow(c->gameObject(), name)) return f;
  }
  return nullptr;
}

// One object per hand-held weapon type in the right hand, and the kicking foot on the right foot:
// the places a role's weapons hang.
void AddWeaponMounts(engine::Scene& s, engine::SceneObject* model) {
  engine::SceneObject* grip = FindBelow(model, "RightHandGrip");
  const auto& skel = HumanoidSkeleton::Get();
  const int footBone = skel->humanBone(engine::HumanBone::RightFoot);
  engine::SceneObject* foot = footBone >= 0 ? FindBelow(model, skel->bone(footBone).name) : nullptr;
  if (!grip || !foot) return;
  engine::SceneObject* hand = s.CreateObject(CharacterTemplate::kWeaponsName, grip);
  for (int t = 0; t < AnimatorStates::kWeaponTypeCount; ++t) {
    const auto type = static_cast<WT>(t);
    if (!CharacterTemplate::IsHandHeld(type)) continue;
    const bool kick = type == WT::脚;
    engine::SceneObject* mount = s.CreateObject(std::string(AnimatorStates::Name(type)), kick ? foot : hand);
    // The kick strikes from the toe.
    if (kick) mount->transform()->SetLocalPosition(HumanoidSkeleton::kToe);
    WeaponModels::Arm(s, mount, type);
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

const CharacterTemplate::RoleKind& CharacterTemplate::Kind(AnimatorStates::RoleType type) {
  const int i = static_cast<int>(type);
  return kKinds[static_cast<size_t>(i >= 0 && i < AnimatorStates::kRoleTypeCount ? i : 0)];
}

bool CharacterTemplate::IsHandHeld(AnimatorStates::WeaponType type) {
  const int t = static_cast<int>(type);
  return (t >= 0 && t <= 24) || type == WT::拳头;
}

engine::SceneObject* CharacterTemplate::Build(engine::Scene& s, AnimatorStates::RoleType type, const std::string& name) {
  engine::Scene::BuildScope scope(s);
  const bool isPlayer = type == RT::主角;
  const RoleKind& kind = Kind(type);
  const HumanoidLook look = HumanoidLooks::ForRoleType(static_cast<int>(type));

  // The root is what the pool lends and the spawners place; the role walks about below it, and the
  // ragdoll sits beside the role so its bodies never ride along with it.
  engine::SceneObject* root = s.CreateObject(name);
  engine::SceneObject* roleObj = s.CreateObject(kRoleName, root);

  auto* capsule = roleObj->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(kRadius);
  capsule->SetHeight(kHeight);
  capsule->SetCenter({0.0f, kHeight * 0.5f, 0.0f});
  auto* body = roleObj->AddComponent<engine::Rigidbody>();
  body->SetMass(kMass);
  body->SetFreezeRotation(true);

  auto* info = roleObj->AddComponent<game::PlayerInfo>();
  auto* pc = roleObj->AddComponent<game::PlayerController>();
  // The brain: computer roles live by it; the player's walks it to a car door.
  auto* brain = roleObj->AddComponent<game::RoleAI>();
  // Gang members pick fights with rival gangs they meet; everyone else only answers.
  const bool gang = type == RT::红色_乡下人 || type == RT::黄色_歹徒 || type == RT::紫色_匪徒 || type == RT::黑色_黑手党;
  brain->feudRange = gang ? 15.0f : 0.0f;
  // Wider than a running character's turning circle (about 0.45 m), or it circles a path corner
  // or a car door for ever instead of reaching it.
  brain->cornerRadius = 0.5f;
  // Everything solid in the city stands on the default layer; cars can be stood on too.
  pc->groundLayers = (1u << AnimatorStates::default_layer) | (1u << AnimatorStates::car_layer);
  pc->wallRunLayers = 1u << AnimatorStates::default_layer;
  pc->doubleJumpEnabled = isPlayer;

  // Shots without a target, blows and kicks start at the chest and go straight ahead.
  engine::SceneObject* shootFrom = s.CreateObject("EffectPos", roleObj);
  shootFrom->transform()->SetLocalPosition({0.0f, 1.35f, 0.0f});
  info->effectPos = shootFrom;

  engine::SceneObject* cameraRoot = s.CreateObject("PlayerCameraRoot", roleObj);
  cameraRoot->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});

  engine::SceneObject* model = Humanoid::Build(s, look, roleObj, "Model");
  auto* animator = model->GetComponent<engine::Animator>();
  animator->SetController(CharacterAnimator::Controller());
  animator->applyRootMotion = true;
  if (isPlayer) {
    model->AddComponent<engine::FullBodyIK>();
    model->AddComponent<game::AnimationThirdPersonIK>();
  } else {
    model->AddComponent<game::AnimationThirdPerson>();
  }
  AddWeaponMounts(s, model);

  info->mainRole = isPlayer;
  info->roleType = type;
  info->maxHp = kind.maxHp;
  info->hp = kind.maxHp;
  info->farweaponType = kind.farweaponType;
  info->nearWeaponType = kind.nearWeaponType;
  info->AIOff = !isPlayer;
  info->rootTransform = root;
  info->PlayerCameraRoot = cameraRoot;
  info->PlayerC = pc;
  info->Anim = animator;
  info->Rgbody = body;
  info->RoleCollider = capsule;
  AddActionParts(s, model, info, isPlayer);

  root->SetLayerRecursively(AnimatorStates::GroupLayer(type));

  // The ragdoll's bodies take the ragdoll layer; it starts switched off and the role's set-up
  // brings it in for its first two seconds.
  engine::SceneObject* puppetObj = s.CreateObject(kPuppetName, root);
  auto* puppet = puppetObj->AddComponent<engine::RagdollController>();
  puppet->layer = AnimatorStates::pup_layer;
  puppet->totalMass = kMass;
  puppet->Build(animator);
  puppet->SetEnabled(false);
  info->puppet = puppet;
  return root;
}

void CharacterTemplate::Register(engine::Engine& e) {
  e.RegisterTemplate(kPlayerPath, [](engine::Scene& s) { return Build(s, RT::主角, "Player"); });
  for (int t = 1; t < AnimatorStates::kRoleTypeCount; ++t) {
    auto type = static_cast<RT>(t);
    const std::string& key = game::ResoucePool::RoleTemplateKey(type);
    if (key.empty()) continue;
    std::string name = key.substr(key.rfind('/') + 1);
    e.RegisterTemplate(game::ResoucePool::PREFIX_PREFAB + key,
                       [type, name](engine::Scene& s) { return Build(s, type, name); });
  }
}

}  // namespace content
