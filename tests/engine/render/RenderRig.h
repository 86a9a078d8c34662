#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"

namespace testutil {

// A headless engine with input and render modules, a camera at the origin looking along +Z and a
// sun shining down at an angle.
struct RenderRig {
  explicit RenderRig(float dt = 1.0f / 30.0f) : e(engine::EngineConfig{true, dt, 1, ""}) {
    input = e.AddModule<engine::InputModule>(e);
    render = e.AddModule<engine::RenderModule>(e);
    camera = e.scene().CreateObject("camera")->AddComponent<engine::Camera>();
    camera->gameObject()->tag = "MainCamera";
    engine::SceneObject* sunObj = e.scene().CreateObject("sun");
    sunObj->transform()->SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun = sunObj->AddComponent<engine::Light>();
  }
  engine::MeshRenderer* Add(const engine::MeshPtr& mesh, const engine::MaterialPtr& mat, const glm::vec3& pos,
                            const glm::vec3& scale = glm::vec3(1.0f)) {
    engine::SceneObject* o = e.scene().CreateObject("prop");
    o->transform()->SetPosition(pos);
    o->transform()->SetLocalScale(scale);
    return o->AddComponent<engine::MeshRenderer>(mesh, mat);
  }
  engine::Engine e;
  engine::InputModule* input;
  engine::RenderModule* render;
  engine::Camera* camera;
  engine::Light* sun;
};

}  // namespace testutil
