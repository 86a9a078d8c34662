#pragma once
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SkinnedMeshRenderer.h"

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
  // A skinned renderer at pos, facing +Z.
  engine::SkinnedMeshRenderer* AddSkinned(const engine::MeshPtr& mesh, const engine::MaterialPtr& mat, const glm::vec3& pos,
                                          std::vector<glm::mat4> bones) {
    engine::SceneObject* o = e.scene().CreateObject("figure");
    o->transform()->SetPosition(pos);
    auto* s = o->AddComponent<engine::SkinnedMeshRenderer>();
    s->mesh = mesh;
    s->material = mat;
    s->boneMatrices = std::move(bones);
    return s;
  }
  engine::Engine e;
  engine::InputModule* input;
  engine::RenderModule* render;
  engine::Camera* camera;
  engine::Light* sun;
};

// A two-bone figure 2 m tall in one vertex colour: a 0.5 m thick body on bone 0 from the ground to
// 1 m, and an arm of the same size on bone 1 above it, jointed at (0, 1, 0).
inline engine::MeshPtr TwoBoneFigure(const glm::vec4& color) {
  auto part = engine::Mesh::Box({0.5f, 1.0f, 0.5f});
  auto m = engine::Mesh::Merge({{part, glm::translate(glm::mat4(1.0f), {0, 0.5f, 0})},
                                {part, glm::translate(glm::mat4(1.0f), {0, 1.5f, 0})}},
                               "figure");
  const size_t half = part->vertices.size();
  for (size_t i = 0; i < m->vertices.size(); ++i) {
    m->boneIndices.push_back(glm::vec4(i < half ? 0.0f : 1.0f, 0, 0, 0));
    m->boneWeights.push_back(glm::vec4(1, 0, 0, 0));
  }
  m->colors.assign(m->vertices.size(), color);
  m->MarkChanged();
  return m;
}

// The figure's bones with the arm swung `degrees` about Z at its joint and the whole figure
// leaning `lean` degrees about X at its feet.
inline std::vector<glm::mat4> Bend(float degrees, float lean = 0.0f) {
  glm::mat4 body = glm::rotate(glm::mat4(1.0f), glm::radians(lean), {1, 0, 0});
  glm::mat4 arm = glm::translate(glm::mat4(1.0f), {0, 1, 0}) * glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {0, 0, 1}) *
                  glm::translate(glm::mat4(1.0f), {0, -1, 0});
  return {body, body * arm};
}

// The figure bent on the CPU into a plain mesh: what the skinning shader must draw.
inline engine::MeshPtr SkinnedCopy(const engine::Mesh& src, const std::vector<glm::mat4>& bones) {
  auto m = std::make_shared<engine::Mesh>();
  for (size_t i = 0; i < src.vertices.size(); ++i) {
    glm::mat4 skin(0.0f);
    for (int k = 0; k < 4; ++k) skin += bones[static_cast<size_t>(src.boneIndices[i][k])] * src.boneWeights[i][k];
    m->vertices.push_back(glm::vec3(skin * glm::vec4(src.vertices[i], 1.0f)));
    m->normals.push_back(glm::normalize(glm::mat3(skin) * src.normals[i]));
  }
  m->uv = src.uv;
  m->colors = src.colors;
  m->indices = src.indices;
  m->MarkChanged();
  return m;
}

}  // namespace testutil
