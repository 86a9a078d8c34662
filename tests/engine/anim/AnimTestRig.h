#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimModule.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace animtest {

using namespace engine;

// A plain humanoid: identity bind rotations, limbs hanging straight down, 1.8 m tall.
inline std::shared_ptr<Skeleton> MakeRig() {
  auto s = std::make_shared<Skeleton>();
  auto add = [&](const char* name, const char* parent, glm::vec3 p) {
    BoneTransform b;
    b.position = p;
    if (parent)
      s->AddBone(name, std::string_view(parent), b);
    else
      s->AddBone(name, -1, b);
  };
  add("Hips", nullptr, {0, 0.95f, 0});
  add("Spine", "Hips", {0, 0.12f, 0});
  add("Chest", "Spine", {0, 0.18f, 0});
  add("Neck", "Chest", {0, 0.22f, 0});
  add("Head", "Neck", {0, 0.08f, 0});
  add("LeftUpperArm", "Chest", {-0.19f, 0.18f, 0});
  add("LeftLowerArm", "LeftUpperArm", {0, -0.28f, 0});
  add("LeftHand", "LeftLowerArm", {0, -0.26f, 0});
  add("RightUpperArm", "Chest", {0.19f, 0.18f, 0});
  add("RightLowerArm", "RightUpperArm", {0, -0.28f, 0});
  add("RightHand", "RightLowerArm", {0, -0.26f, 0});
  add("LeftUpperLeg", "Hips", {-0.1f, -0.05f, 0});
  add("LeftLowerLeg", "LeftUpperLeg", {0, -0.42f, 0});
  add("LeftFoot", "LeftLowerLeg", {0, -0.42f, 0});
  add("RightUpperLeg", "Hips", {0.1f, -0.05f, 0});
  add("RightLowerLeg", "RightUpperLeg", {0, -0.42f, 0});
  add("RightFoot", "RightLowerLeg", {0, -0.42f, 0});
  s->MapHumanBones();
  return s;
}

// Creates bone objects below `model` mirroring the skeleton.
inline void MakeBoneObjects(Scene& scene, SceneObject* model, const Skeleton& sk) {
  std::vector<SceneObject*> objs;
  for (const Bone& b : sk.bones()) {
    SceneObject* parent = b.parent < 0 ? model : objs[static_cast<size_t>(b.parent)];
    SceneObject* o = scene.CreateObject(b.name, parent);
    o->transform()->SetLocalPositionAndRotation(b.bind.position, b.bind.rotation);
    objs.push_back(o);
  }
}

// A clip turning one bone about an axis from a0 to a1 degrees over its length.
inline std::shared_ptr<AnimationClip> Swing(const std::string& name, float length, bool loop, const char* bone,
                                            glm::vec3 axis, float a0, float a1) {
  auto c = std::make_shared<AnimationClip>(name, length, loop);
  c->AddRotationKey(bone, 0.0f, Mathf::AngleAxis(a0, axis));
  c->AddRotationKey(bone, length, Mathf::AngleAxis(a1, axis));
  return c;
}

// A clip holding one bone at a fixed angle.
inline std::shared_ptr<AnimationClip> Hold(const std::string& name, float length, const char* bone, glm::vec3 axis,
                                           float deg, bool loop = true) {
  return Swing(name, length, loop, bone, axis, deg, deg);
}

// A loop that walks forward at `speed` m/s.
inline std::shared_ptr<AnimationClip> Walker(const std::string& name, float length, float speed) {
  auto c = std::make_shared<AnimationClip>(name, length, true);
  c->AddRootPositionKey(0.0f, glm::vec3(0.0f));
  c->AddRootPositionKey(length, glm::vec3(0.0f, 0.0f, speed * length));
  return c;
}

// Angle in degrees of a bone's local rotation about an axis (for single-axis test clips).
inline float LocalAngle(const Animator& a, const char* bone, glm::vec3 axis) {
  const Skeleton& sk = *a.avatar();
  glm::quat q = a.pose().local()[static_cast<size_t>(sk.FindBone(bone))].rotation;
  if (q.w < 0.0f) q = -q;
  float ang = 2.0f * std::acos(std::min(1.0f, q.w)) * Mathf::Rad2Deg;
  glm::vec3 ax(q.x, q.y, q.z);
  return glm::dot(ax, axis) < 0.0f ? -ang : ang;
}

// Engine with the animation module and one model object.
struct AnimScene : public ::testing::Test {
  Engine engine;
  AnimModule* module = engine.AddModule<AnimModule>();
  std::shared_ptr<Skeleton> rig = MakeRig();

  SceneObject* MakeModel(std::shared_ptr<AnimatorController> ctl, bool bones = true,
                         const std::string& name = "model") {
    SceneObject* o = engine.scene().CreateObject(name);
    if (bones) MakeBoneObjects(engine.scene(), o, *rig);
    if (ctl && !ctl->compiled()) ctl->Compile();
    auto* a = o->AddComponent<Animator>();
    a->SetAvatar(rig);
    a->SetController(ctl);
    return o;
  }
};

}  // namespace animtest
