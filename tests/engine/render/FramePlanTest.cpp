#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "RenderRig.h"
#include "engine/render/FramePlan.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"

using engine::Material;
using engine::Mesh;
using testutil::RenderRig;

namespace {

// The city case: thousands of props in a few materials must stay a handful of draw calls.
TEST(FramePlanBatching, ThreeThousandBoxesInTwentyMaterials) {
  RenderRig r;
  auto box = Mesh::Box();
  std::vector<engine::MaterialPtr> mats;
  for (int i = 0; i < 20; ++i) mats.push_back(Material::Create({0.05f * i, 0.5f, 0.5f, 1.0f}));
  for (int i = 0; i < 3000; ++i) {
    float x = static_cast<float>(i % 60) - 30.0f, z = 20.0f + static_cast<float>(i / 60);
    r.Add(box, mats[static_cast<size_t>(i) % 20], {x, 0.5f, z});
  }
  r.camera->gameObject()->transform()->SetPosition({0, 30, -30});
  r.camera->gameObject()->transform()->LookAt({0, 0, 45});
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  EXPECT_EQ(plan.visibleRenderers, 3000);
  EXPECT_EQ(plan.opaque.size(), 20u) << "one instanced batch per material";
  uint32_t drawn = 0;
  std::set<const engine::Material*> seen;
  for (auto& b : plan.opaque) {
    drawn += b.instanceCount;
    seen.insert(b.material);
  }
  EXPECT_EQ(drawn, 3000u);
  EXPECT_EQ(seen.size(), 20u);
  ASSERT_TRUE(plan.shadows);
  ASSERT_EQ(plan.shadowCasters.size(), 1u) << "depth does not care about materials: one shadow batch per mesh";
  EXPECT_EQ(plan.shadowCasters[0].instanceCount, 3000u);
  EXPECT_LE(plan.DrawCalls(), 50);
}

TEST(FramePlanCulling, OnlyWhatTheCameraSeesIsDrawn) {
  RenderRig r;
  auto box = Mesh::Box();
  auto mat = Material::Create({1, 1, 1, 1});
  r.camera->farClipPlane = 100.0f;
  struct Case {
    const char* what;
    glm::vec3 pos;
    bool visible;
  };
  const std::vector<Case> cases = {
      {"ahead", {0, 0, 10}, true},
      {"behind", {0, 0, -10}, false},
      {"far to the side", {200, 0, 10}, false},
      {"beyond the far clip", {0, 0, 120}, false},
      {"straddling the far clip", {0, 0, 100.3f}, true},
      {"just inside the left edge", {-16, 0, 20}, true},
  };
  std::vector<engine::MeshRenderer*> rs;
  for (const Case& c : cases) rs.push_back(r.Add(box, mat, c.pos));
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  std::set<glm::vec3::value_type> zs;
  std::vector<glm::vec3> drawn;
  for (auto& b : plan.opaque)
    for (uint32_t i = 0; i < b.instanceCount; ++i) drawn.push_back(glm::vec3(plan.instances[b.firstInstance + i][3]));
  for (const Case& c : cases) {
    bool found = std::find(drawn.begin(), drawn.end(), c.pos) != drawn.end();
    EXPECT_EQ(found, c.visible) << c.what;
  }
  EXPECT_EQ(plan.culledRenderers, 3);
}

TEST(FramePlanCulling, InactiveDisabledAndDestroyedRenderersLeave) {
  RenderRig r;
  auto box = Mesh::Box();
  auto mat = Material::Create({1, 1, 1, 1});
  auto* a = r.Add(box, mat, {0, 0, 10});
  auto* b = r.Add(box, mat, {1, 0, 10});
  auto* c = r.Add(box, mat, {2, 0, 10});
  auto* d = r.Add(box, nullptr, {3, 0, 10});
  (void)d;
  EXPECT_EQ(r.render->meshRenderers().size(), 4u);
  a->gameObject()->SetActive(false);
  b->SetEnabled(false);
  r.e.scene().Destroy(c->gameObject());
  EXPECT_EQ(r.render->meshRenderers().size(), 1u);
  EXPECT_TRUE(r.render->PlanFrame(*r.camera).opaque.empty()) << "a renderer without material draws nothing";
  a->gameObject()->SetActive(true);
  EXPECT_EQ(r.render->PlanFrame(*r.camera).opaque.size(), 1u);
}

TEST(FramePlanOrder, TransparentBackToFrontAndNoShadows) {
  RenderRig r;
  auto sphere = Mesh::Sphere();
  auto glass = Material::Create({1, 1, 1, 0.4f});
  glass->transparent = true;
  for (float z : {10.0f, 30.0f, 20.0f}) r.Add(sphere, glass, {0, 0, z});
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  ASSERT_EQ(plan.transparent.size(), 3u);
  std::vector<float> zs;
  for (auto& b : plan.transparent) zs.push_back(plan.instances[b.firstInstance][3].z);
  EXPECT_EQ(zs, (std::vector<float>{30, 20, 10}));
  EXPECT_TRUE(plan.opaque.empty());
  EXPECT_TRUE(plan.shadowCasters.empty()) << "glass casts no shadow";
}

TEST(FramePlanQuality, LevelsDecideShadowsMapSizeAndMultisampling) {
  RenderRig r;
  r.Add(Mesh::Box(), Material::Create({1, 1, 1, 1}), {0, 0, 10});
  struct Case {
    int level;
    bool shadows;
    int mapSize, msaa;
  };
  for (const Case& c : std::vector<Case>{{0, false, 1024, 0}, {1, true, 1024, 0}, {2, true, 2048, 4}, {7, true, 2048, 4}, {-3, false, 1024, 0}}) {
    engine::QualitySettings::SetQualityLevel(c.level);
    const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
    EXPECT_EQ(plan.shadows, c.shadows) << c.level;
    EXPECT_EQ(plan.shadowCasters.empty(), !c.shadows) << c.level;
    EXPECT_EQ(plan.shadowMapSize, c.mapSize) << c.level;
    EXPECT_EQ(plan.msaaSamples, c.msaa) << c.level;
  }
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0) << "levels clamp to 0..2";
  EXPECT_TRUE(r.e.console().Execute("quality 2").ok);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  EXPECT_FALSE(r.e.console().Execute("quality high").ok);
  r.sun->shadows = engine::LightShadows::None;
  EXPECT_FALSE(r.render->PlanFrame(*r.camera).shadows) << "a sun without shadows casts none at any level";
}

TEST(FramePlanShadows, SunMatrixCoversTheShadowedViewAndCullsFarCasters) {
  RenderRig r;
  auto box = Mesh::Box();
  auto mat = Material::Create({1, 1, 1, 1});
  r.render->settings.shadowDistance = 40.0f;
  auto* near = r.Add(box, mat, {0, 0, 15});
  r.Add(box, mat, {0, 0, 400});  // far beyond the shadow distance
  r.camera->farClipPlane = 1000.0f;
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  ASSERT_EQ(plan.shadowCasters.size(), 1u);
  EXPECT_EQ(plan.shadowCasters[0].instanceCount, 1u) << "only casters near the view go into the shadow map";
  glm::vec4 p = plan.lightViewProjection * glm::vec4(near->transform()->position(), 1.0f);
  glm::vec3 ndc = glm::vec3(p) / p.w;
  EXPECT_LE(std::abs(ndc.x), 1.0f);
  EXPECT_LE(std::abs(ndc.y), 1.0f);
  EXPECT_LE(std::abs(ndc.z), 1.0f);
  // Moving the camera a little moves the shadow map by whole texels: no shimmering.
  glm::mat4 before = plan.lightViewProjection;
  r.camera->transform()->SetPosition({0.013f, 0, 0.021f});
  glm::mat4 after = r.render->PlanFrame(*r.camera).lightViewProjection;
  glm::vec4 o1 = before * glm::vec4(0, 0, 0, 1), o2 = after * glm::vec4(0, 0, 0, 1);
  float half = plan.shadowMapSize * 0.5f;
  glm::vec2 texels = (glm::vec2(o2) - glm::vec2(o1)) * half;
  EXPECT_NEAR(texels.x, std::round(texels.x), 1e-2f);
  EXPECT_NEAR(texels.y, std::round(texels.y), 1e-2f);
}

TEST(FramePlanSprites, ParticlesAndLinesBecomeCameraFacingQuads) {
  RenderRig r;
  engine::SceneObject* fx = r.e.scene().CreateObject("fx");
  fx->transform()->SetPosition({0, 0, 10});
  auto* ps = fx->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->additive = true;
  ps->Emit(7);
  auto* line = r.e.scene().CreateObject("line")->AddComponent<engine::LineRenderer>();
  line->SetPositions({{-1, 0, 10}, {0, 1, 10}, {1, 0, 10}});
  line->startWidth = 0.2f;
  line->endWidth = 0.2f;
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  EXPECT_EQ(plan.additiveQuads.size(), 7u * 4u);
  ASSERT_EQ(plan.alphaQuads.size(), 2u * 4u) << "three points make two segments";
  // The strip faces the camera: it widens across the line and across the view.
  const auto& q = plan.alphaQuads;
  glm::vec3 across = q[1].position - q[0].position;
  glm::vec3 mid = (q[1].position + q[0].position) * 0.5f;
  EXPECT_NEAR(glm::length(across), 0.2f, 1e-4f);
  EXPECT_LT(std::abs(glm::dot(glm::normalize(across), glm::normalize(mid))), 1e-4f);
  EXPECT_LT(std::abs(glm::dot(glm::normalize(across), glm::normalize(glm::vec3(1, 1, 0)))), 1e-4f);
  for (size_t i = 0; i < plan.additiveQuads.size(); i += 4) {
    glm::vec3 a = plan.additiveQuads[i].position, c = plan.additiveQuads[i + 2].position;
    EXPECT_NEAR(a.z, c.z, 1e-4f) << "billboards lie in the camera's plane";
  }
  EXPECT_EQ(plan.DrawCalls(), 1 + 0 + 2) << "sky and the two sprite passes";
}

TEST(LineRendererPoints, CountGrowsWithTheLastPointAndBadIndicesAreIgnored) {
  RenderRig r;
  auto* line = r.e.scene().CreateObject("line")->AddComponent<engine::LineRenderer>();
  line->SetPositionCount(2);
  EXPECT_EQ(line->GetPosition(1), glm::vec3(0.0f));
  line->SetPosition(1, {1, 2, 3});
  line->SetPositionCount(4);
  EXPECT_EQ(line->GetPosition(3), glm::vec3(1, 2, 3)) << "new points start where the line ended";
  line->SetPosition(9, {5, 5, 5});
  line->SetPosition(-1, {5, 5, 5});
  EXPECT_EQ(line->positionCount(), 4);
  EXPECT_EQ(line->GetPosition(9), glm::vec3(0.0f));
  line->useWorldSpace = false;
  line->transform()->SetPosition({10, 0, 0});
  EXPECT_EQ(line->WorldPosition(1), glm::vec3(11, 2, 3));
  line->SetPositionCount(1);
  EXPECT_TRUE(r.render->PlanFrame(*r.camera).alphaQuads.empty()) << "one point draws nothing";
}

TEST(FramePlanTexts, LiveLabelsWithTextAreListedForTheUiToDraw) {
  RenderRig r;
  auto* a = r.e.scene().CreateObject("a")->AddComponent<engine::TextMesh>();
  a->text = "mission";
  auto* b = r.e.scene().CreateObject("b")->AddComponent<engine::TextMesh>();
  (void)b;  // no text: nothing to draw
  auto* c = r.e.scene().CreateObject("c")->AddComponent<engine::TextMesh>();
  c->text = "hidden";
  c->gameObject()->SetActive(false);
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  ASSERT_EQ(plan.texts.size(), 1u);
  EXPECT_EQ(plan.texts[0], a);
}

TEST(FramePlanSkinning, SkinnedRenderersDrawAloneWithTheirBones) {
  RenderRig r;
  auto mesh = Mesh::Box();
  mesh->boneIndices.assign(mesh->vertices.size(), glm::vec4(0.0f));
  mesh->boneWeights.assign(mesh->vertices.size(), glm::vec4(1, 0, 0, 0));
  auto mat = Material::Create({1, 1, 1, 1});
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject* o = r.e.scene().CreateObject("body");
    o->transform()->SetPosition({static_cast<float>(i), 0, 10});
    auto* s = o->AddComponent<engine::SkinnedMeshRenderer>();
    s->mesh = mesh;
    s->material = mat;
    s->boneMatrices = {glm::mat4(1.0f)};
  }
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  ASSERT_EQ(plan.opaque.size(), 2u) << "bones differ per renderer, so no instancing";
  for (auto& b : plan.opaque) {
    ASSERT_NE(b.skinned, nullptr);
    EXPECT_EQ(b.skinned->boneMatrices.size(), 1u);
  }
}

}  // namespace
