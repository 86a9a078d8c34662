/*
 * Checks the frame plan, the CPU-side list of batches, instances, bones, sprites, texts and lights
 * that a camera view needs, without drawing anything. Each test fills a small scene through the
 * rig, calls PlanFrame and reads the result. Batches hold only a first index and a count into the
 * plan's shared instance array, so the checks follow those indices to find out what is drawn.
 * Console and dump tests drive the same settings by text and compare them with the planned frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/AllocationCounter.h"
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

// Creates a lamp on its own object and leaves colour and cone angle at their defaults, which the
// spot checks further down rely on. Nothing is validated here, so tests can pass a zero, infinite
// or NaN range or intensity on purpose.
engine::Light* AddLocalLight(RenderRig& r, engine::LightType type, const glm::vec3& pos, float range, float intensity = 1.0f) {
  engine::SceneObject* o = r.e.scene().CreateObject("lamp");
  o->transform()->SetPosition(pos);
  auto* l = o->AddComponent<engine::Light>();
  l->type = type;
  l->range = range;
  l->intensity = intensity;
  return l;
}

// The city case: thousands of props in a few materials must stay a handful of draw calls.
TEST(FramePlanBatching, ThreeThousandBoxesInTwentyMaterials) {
  RenderRig r;
  auto box = Mesh::Box();
  std::vector<engine::MaterialPtr> mats;
  for (int i = 0; i < 20; ++i) mats.push_back(Material::Create({0.05f * i, 0.5f, 0.5f, 1.0f}));
  for (int i = 0; i < 3000; ++i) {
    // Lays out 60 columns by 50 rows, x from -30 to 29 and z from 20 to 69. Box 61 stands at x =
    // -29, z = 21 and takes material 1. Neighbours differ in material, so batching has to gather
    // instances from all over the grid, 150 for each material.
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
  // Twenty material batches, one shadow batch and the sky come to 22, so the bound leaves some
  // room without letting a draw call per box through.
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
  // The fourth column of an instance matrix is its translation. It is compared exactly with the
  // position given to the renderer, which works because these boxes are placed directly and no
  // arithmetic touches the value.
  for (auto& b : plan.opaque)
    for (uint32_t i = 0; i < b.instanceCount; ++i) drawn.push_back(glm::vec3(plan.instances[b.firstInstance + i][3]));
  for (const Case& c : cases) {
    bool found = std::find(drawn.begin(), drawn.end(), c.pos) != drawn.end();
    EXPECT_EQ(found, c.visible) << c.what;
  }
  // Behind, far to the side and beyond the far clip. The box centred at 100.3 is past the plane at
  // 100 but its near part is not, so culling must use the bounds and not the centre.
  EXPECT_EQ(plan.culledRenderers, 3);
}

TEST(FramePlanCulling, InactiveDisabledAndDestroyedRenderersLeave) {
  RenderRig r;
  auto box = Mesh::Box();
  auto mat = Material::Create({1, 1, 1, 1});
  auto* a = r.Add(box, mat, {0, 0, 10});
  auto* b = r.Add(box, mat, {1, 0, 10});
  auto* c = r.Add(box, mat, {2, 0, 10});
  // Has no material, so it stays in the module's list but never reaches a batch. It is the one
  // renderer left once the other three are deactivated, disabled and destroyed.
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
  // Added as 10, 30, 20, so neither the insertion order nor its reverse gives the expected 30, 20,
  // 10.
  for (float z : {10.0f, 30.0f, 20.0f}) r.Add(sphere, glass, {0, 0, z});
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  // The spheres share mesh and material yet stay three batches, each with its own place in the
  // back-to-front order.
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
  // Levels 7 and -3 lie outside the range and must behave like 2 and 0. The -3 case comes last,
  // which is why the level reads 0 after the loop. The map size is reported even at level 0, where
  // no shadows are drawn.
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
  // The console command above set level 2, which has shadows, so only the light's own setting can
  // turn them off here.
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
  // Keeps the box at z = 400 inside the view, so that the shadow distance of 40, and not the
  // camera's far plane, is what leaves it out of the shadow map.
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
  // The shift is tiny and not a round number, so a light matrix that simply followed the camera
  // would move by a fraction of a texel and fail the rounding checks.
  r.camera->transform()->SetPosition({0.013f, 0, 0.021f});
  glm::mat4 after = r.render->PlanFrame(*r.camera).lightViewProjection;
  glm::vec4 o1 = before * glm::vec4(0, 0, 0, 1), o2 = after * glm::vec4(0, 0, 0, 1);
  // Normalised coordinates span two units across the map, so half the map size converts them to
  // texels: with a 2048 map, a shift of 0.001 is 1.024 texels. The x and y values are used without
  // a divide by w, which suits the orthographic projection of a directional light.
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
  // Automatic play is off, so the seven particles from Emit are the only ones and the quad count
  // is exact.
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
  // The first two vertices are the two sides of the strip at its start, and their midpoint is the
  // line's first point. With the camera at the origin that midpoint is also the view direction, so
  // one vector serves for the facing check. The first segment runs along (1, 1, 0), from (-1, 0,
  // 10) to (0, 1, 10).
  glm::vec3 across = q[1].position - q[0].position;
  glm::vec3 mid = (q[1].position + q[0].position) * 0.5f;
  EXPECT_NEAR(glm::length(across), 0.2f, 1e-4f);
  EXPECT_LT(std::abs(glm::dot(glm::normalize(across), glm::normalize(mid))), 1e-4f);
  EXPECT_LT(std::abs(glm::dot(glm::normalize(across), glm::normalize(glm::vec3(1, 1, 0)))), 1e-4f);
  // Vertices i and i + 2 are opposite corners of a quad. The camera looks straight along +Z, so a
  // quad parallel to its plane has the same z at both.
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
  // Valid indices are 0 to 3 here. A write outside them neither grows the line nor changes a
  // point, and a read outside them gives zero.
  line->SetPosition(9, {5, 5, 5});
  line->SetPosition(-1, {5, 5, 5});
  EXPECT_EQ(line->positionCount(), 4);
  EXPECT_EQ(line->GetPosition(9), glm::vec3(0.0f));
  line->useWorldSpace = false;
  line->transform()->SetPosition({10, 0, 0});
  // In local space the stored point (1, 2, 3) is moved by the object's position (10, 0, 0), giving
  // (11, 2, 3). The stored value itself does not change.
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

// Which renderer an instance is: figures in these tests stand at distinct positions.
const engine::SkinnedMeshRenderer* RendererAt(const std::vector<engine::SkinnedMeshRenderer*>& rs, const glm::mat4& instance) {
  // Compares positions exactly and returns the first match, so two figures on the same spot would
  // be confused and a wrong mesh or palette could be blamed on the other one.
  for (const auto* r : rs)
    if (r->transform()->position() == glm::vec3(instance[3])) return r;
  return nullptr;
}

// Every instance of every skinned batch: its renderer has the batch's mesh, and the palette run it
// names holds that renderer's bones, row by row.
void ExpectPalettesMatch(const engine::FramePlan& plan, const std::vector<engine::DrawBatch>& batches,
                         const std::vector<engine::SkinnedMeshRenderer*>& rs, const char* pass) {
  // The two arrays run in parallel: one index gives both an instance's matrix and its bone range.
  // A failed ASSERT leaves only this helper, and the calling test carries on.
  ASSERT_EQ(plan.instanceBones.size(), plan.instances.size());
  for (const auto& b : batches) {
    if (!b.skinned) continue;
    for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
      const auto* r = RendererAt(rs, plan.instances[i]);
      ASSERT_NE(r, nullptr) << pass;
      EXPECT_EQ(r->mesh.get(), b.mesh) << pass;
      // x is the first bone and y the number of bones, both counted in bones and not in palette
      // entries. Each bone takes three entries, hence the factor of 3 in the bounds check below.
      glm::uvec2 range = plan.instanceBones[i];
      // Expects the full bone count, so this helper does not suit figures with more bones than the
      // limit, whose range is cut short.
      ASSERT_EQ(range.y, r->boneMatrices.size()) << pass;
      ASSERT_LE((range.x + range.y) * 3, plan.bonePalette.size()) << pass;
      for (uint32_t bone = 0; bone < range.y; ++bone)
        for (int row = 0; row < 3; ++row) {
          const glm::mat4& m = r->boneMatrices[bone];
          // glm stores columns, so m[column][row] gathers one row across the four columns. The
          // fourth row of an affine matrix is constant and is not stored. With a range starting at
          // bone 4, row 2 of the figure's bone 1 sits at (4 + 1) * 3 + 2 = 17.
          EXPECT_EQ(plan.bonePalette[(range.x + bone) * 3 + static_cast<uint32_t>(row)],
                    glm::vec4(m[0][row], m[1][row], m[2][row], m[3][row]))
              << pass << " bone " << bone << " row " << row;
        }
    }
  }
}

// A crowd: 100 figures in eight looks (eight meshes, one shared material, as the humanoids are),
// each in its own pose, all in view over a floor.
struct Crowd {
  // The figures below are plain pointers to components in this rig's scene. They are valid only
  // while the rig lives and their objects are not destroyed.
  RenderRig r;
  std::vector<engine::SkinnedMeshRenderer*> figures;
  Crowd() {
    // The floor casts no shadow, so the shadow pass holds figures alone and its batch count equals
    // the number of looks.
    r.Add(Mesh::Plane(200, 200), Material::Create({0.6f, 0.6f, 0.6f, 1}), {0, 0, 30})->castShadows = false;
    std::vector<engine::MeshPtr> looks;
    for (int i = 0; i < 8; ++i) looks.push_back(testutil::TwoBoneFigure({0.1f * i, 0.5f, 1.0f - 0.1f * i, 1}));
    auto mat = Material::Create({1, 1, 1, 1});
    for (int i = 0; i < 100; ++i) {
      // Ten columns by ten rows, x from -9 to 9 and z from 8 to 26. Figure 37 stands at x = 5, z =
      // 14 and has look 5. No two figures share a position, which the lookup by position needs.
      glm::vec3 pos(static_cast<float>(i % 10) * 2.0f - 9.0f, 0.0f, 8.0f + static_cast<float>(i / 10) * 2.0f);
      figures.push_back(r.AddSkinned(looks[static_cast<size_t>(i) % 8], mat, pos, testutil::Bend(3.6f * i, i % 5)));
    }
    r.camera->transform()->SetPosition({0, 6, -4});
    r.camera->transform()->LookAt({0, 0, 18});
  }
};

// Adds to the caller's total without clearing it, so the variable must start at zero. Plain
// batches, such as the floor, are left out of both the result and the total.
int SkinnedBatches(const std::vector<engine::DrawBatch>& batches, uint32_t* instances = nullptr) {
  int n = 0;
  for (const auto& b : batches)
    if (b.skinned) {
      ++n;
      if (instances) *instances += b.instanceCount;
    }
  return n;
}

TEST(FramePlanSkinning, HundredFiguresInEightLooksDrawInOneBatchPerLookAndPass) {
  Crowd c;
  const engine::FramePlan& plan = c.r.render->PlanFrame(*c.r.camera);
  ASSERT_TRUE(plan.shadows);
  EXPECT_EQ(plan.skinnedInstances, 100);
  uint32_t drawn = 0, shadowed = 0;
  EXPECT_EQ(SkinnedBatches(plan.opaque, &drawn), 8) << "one body batch per look";
  EXPECT_EQ(SkinnedBatches(plan.shadowCasters, &shadowed), 8) << "one shadow batch per look";
  EXPECT_EQ(drawn, 100u);
  EXPECT_EQ(shadowed, 100u);
  EXPECT_EQ(plan.DrawCalls(), 1 + 1 + 8 + 8) << "sky, floor, bodies and shadows";
  // 100 figures with two bones of three rows each make 600 entries. A second copy for the shadow
  // pass would double that.
  EXPECT_EQ(plan.bonePalette.size(), 100u * 2u * 3u) << "a figure's bones go in once, though two passes draw it";
  ExpectPalettesMatch(plan, plan.opaque, c.figures, "bodies");
  ExpectPalettesMatch(plan, plan.shadowCasters, c.figures, "shadows");

  // One by one, as it was: a draw call per figure in each pass, the same bones.
  c.r.render->settings.instanceSkinnedMeshes = false;
  const engine::FramePlan& single = c.r.render->PlanFrame(*c.r.camera);
  EXPECT_EQ(SkinnedBatches(single.opaque), 100);
  EXPECT_EQ(SkinnedBatches(single.shadowCasters), 100);
  EXPECT_EQ(single.DrawCalls(), 1 + 1 + 100 + 100);
  ExpectPalettesMatch(single, single.opaque, c.figures, "bodies one by one");
}

TEST(FramePlanSkinning, CullingPerFigureAndShadowsOnlyForNearCharacters) {
  RenderRig r;
  r.camera->farClipPlane = 300.0f;
  r.render->settings.shadowDistance = 70.0f;
  r.render->settings.characterShadowDistance = 40.0f;
  auto mesh = testutil::TwoBoneFigure({1, 0, 0, 1});
  auto mat = Material::Create({1, 1, 1, 1});
  struct Case {
    const char* what;
    glm::vec3 pos;
    bool drawn, castsAt40, castsAt0, castsAt100;
  };
  // The sun's shadows end at 70, so the figure at 200 casts none whatever the character distance
  // is. The one at 55 lies between the two limits and casts only when the character distance is
  // 100.
  const std::vector<Case> cases = {
      {"near, ahead", {0, 0, 10}, true, true, false, true},
      {"beyond the character shadow distance", {2, 0, 55}, true, false, false, true},
      {"beyond the sun's shadows", {-2, 0, 200}, true, false, false, false},
      {"far to the side", {300, 0, 10}, false, false, false, false},
  };
  std::vector<engine::SkinnedMeshRenderer*> rs;
  for (const Case& k : cases) rs.push_back(r.AddSkinned(mesh, mat, k.pos, testutil::Bend(30)));
  auto* box = r.Add(Mesh::Box(), mat, {-2, 0.5f, 55});  // props keep their shadows at any distance
  // Reads the instances of the last planned frame, so the batches passed in must come from that
  // same frame. Indices from an older plan would point at other instances.
  auto has = [&](const std::vector<engine::DrawBatch>& batches, const glm::vec3& pos) {
    for (const auto& b : batches)
      for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
        if (glm::vec3(r.render->lastPlan().instances[i][3]) == pos) return true;
    return false;
  };
  for (float distance : {40.0f, 0.0f, 100.0f}) {
    r.render->settings.characterShadowDistance = distance;
    const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
    // Expected counts are 1 at distance 40 (the figure at 55), 2 at distance 0 (the near one as
    // well) and 0 at distance 100. Figures that the sun's own range or the view already excludes
    // are not counted as dropped.
    int dropped = 0;
    for (const Case& k : cases) {
      bool casts = distance == 40.0f ? k.castsAt40 : distance == 0.0f ? k.castsAt0 : k.castsAt100;
      EXPECT_EQ(has(plan.opaque, k.pos), k.drawn) << k.what;
      EXPECT_EQ(has(plan.shadowCasters, k.pos), casts) << k.what << " at " << distance << " m";
      // Dropped: a caster the sun would have drawn, left out for its distance.
      dropped += (k.castsAt100 && !casts) ? 1 : 0;
    }
    EXPECT_EQ(plan.skinnedShadowsDropped, dropped) << distance;
    EXPECT_TRUE(has(plan.shadowCasters, box->transform()->position())) << distance;
    EXPECT_EQ(plan.skinnedInstances, 3) << distance;
  }
}

TEST(FramePlanSkinning, WithoutBonesAFigureIsAPlainMeshAndBatchesWithThem) {
  RenderRig r;
  auto mesh = testutil::TwoBoneFigure({1, 0, 0, 1});
  auto mat = Material::Create({1, 1, 1, 1});
  r.Add(mesh, mat, {0, 0, 10});  // the same mesh on a plain renderer
  auto* bindPose = r.AddSkinned(mesh, mat, {1, 0, 10}, {});
  auto* unweighted = r.AddSkinned(Mesh::Box(), mat, {2, 0, 10}, testutil::Bend(90));  // bones, but a mesh without weights
  // Forty matrices more than the limit. The figure must still be drawn skinned, with its range cut
  // to the limit rather than being rejected.
  std::vector<glm::mat4> many(engine::SkinnedMeshRenderer::kMaxBones + 40, glm::mat4(1.0f));
  auto* tooMany = r.AddSkinned(mesh, mat, {3, 0, 10}, many);
  (void)bindPose;
  (void)unweighted;
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  // Counts the skinned renderers in view, including the two that end up in plain batches for want
  // of bones or weights.
  EXPECT_EQ(plan.skinnedInstances, 3);
  ASSERT_EQ(plan.opaque.size(), 3u) << "figure mesh plain, box plain, figure mesh skinned";
  for (const auto& b : plan.opaque) {
    if (b.mesh == mesh.get() && !b.skinned) {
      EXPECT_EQ(b.instanceCount, 2u) << "the bind pose draws with the plain renderer";
    }
    if (b.skinned) {
      ASSERT_EQ(b.instanceCount, 1u);
      EXPECT_EQ(plan.instanceBones[b.firstInstance].y, static_cast<uint32_t>(engine::SkinnedMeshRenderer::kMaxBones))
          << "bones past the limit are left out";
      EXPECT_EQ(glm::vec3(plan.instances[b.firstInstance][3]), tooMany->transform()->position());
    } else {
      // Plain instances carry an empty range, so a zero bone count is what tells them apart from
      // skinned ones in the parallel array.
      for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
        EXPECT_EQ(plan.instanceBones[i], glm::uvec2(0u));
    }
  }
}

TEST(FramePlanSkinning, PlanningACrowdAllocatesNothingOnceWarm) {
  Crowd c;
  auto* fx = c.r.e.scene().CreateObject("fx")->AddComponent<engine::ParticleSystem>();
  fx->transform()->SetPosition({0, 1, 12});
  fx->playOnAwake = false;
  fx->Emit(20);
  auto* line = c.r.e.scene().CreateObject("line")->AddComponent<engine::LineRenderer>();
  line->SetPositions({{-1, 1, 10}, {0, 2, 10}, {1, 1, 10}});
  auto glass = Material::Create({1, 1, 1, 0.5f});
  glass->transparent = true;
  for (int i = 0; i < 3; ++i) c.r.Add(Mesh::Sphere(), glass, {static_cast<float>(i), 1, 14});
  // Lamp 0 is a spot and the other two are points. Together with the particles, line, glass, floor
  // and figures, this makes the measured frames fill nearly every list of the plan.
  for (int i = 0; i < 3; ++i) AddLocalLight(c.r, i ? engine::LightType::Point : engine::LightType::Spot, {2.0f * i, 3, 12}, 5);
  // The first frames may allocate while the plan's buffers grow to the size of this scene. Only
  // the frames after them are measured.
  for (int warm = 0; warm < 2; ++warm) c.r.render->PlanFrame(*c.r.camera);
  // The poses are built before counting starts, because filling a vector allocates and would be
  // charged to the planner.
  std::vector<glm::mat4> arms;
  for (int a = 0; a < 200; ++a) arms.push_back(testutil::Bend(static_cast<float>(a))[1]);
  // Without the counting hook the difference below would be zero whatever the planner did, and the
  // test would pass without proving anything.
  ASSERT_TRUE(engine::AllocationCounter::hooked());
  uint64_t allocations = 0;
  {
    // Everything on this thread up to the second reading counts, the moving and bending of figures
    // included, so the loop may only overwrite existing elements.
    const uint64_t before = engine::AllocationCounter::ThisThread();
    for (int frame = 0; frame < 10; ++frame) {
      // The crowd moves and bends between frames, as it would when walking.
      for (size_t i = 0; i < c.figures.size(); ++i) {
        auto* f = c.figures[i];
        f->transform()->SetPosition(f->transform()->position() + glm::vec3(0, 0, 0.01f));
        // Each frame shifts every figure ten poses along: figure 5 takes pose 5 in frame 0 and
        // pose 35 in frame 3. The highest index is 9 * 10 + 99 = 189, within the 200 prepared.
        f->boneMatrices[1] = arms[(static_cast<size_t>(frame) * 10 + i) % arms.size()];
      }
      c.r.render->PlanFrame(*c.r.camera);
    }
    allocations = engine::AllocationCounter::ThisThread() - before;
  }
  EXPECT_EQ(allocations, 0u);
  // Shows that the frames without allocations still planned the whole crowd and all the lamps, and
  // did not get there by skipping work.
  EXPECT_EQ(c.r.render->lastPlan().skinnedInstances, 100);
  EXPECT_EQ(c.r.render->lastPlan().localLightCount, 3);
}

// Which point and spot lights a frame takes: those whose reach touches the view, nearest first,
// never the sun, and none that cannot light anything.
TEST(FramePlanLights, LightsTouchingTheViewNearestFirst) {
  RenderRig r;
  r.camera->farClipPlane = 100.0f;
  using T = engine::LightType;
  struct Case {
    const char* what;
    T type;
    glm::vec3 pos;
    float range, intensity;
    bool taken;
  };
  // Reach decides, not the lamp's position. The lamp at z = -2 with range 4 lights up to z = 2 and
  // is taken, the one at -10 with range 3 ends at -7 and is not. With the far plane at 100, the
  // lamp at 110 with range 5 stops at 105. A range that is zero, infinite or NaN, or an intensity
  // that is zero or NaN, rules a lamp out even straight ahead.
  const std::vector<Case> cases = {
      {"ahead", T::Point, {0, 0, 10}, 3, 1, true},
      {"spot ahead", T::Spot, {2, 0, 20}, 5, 2, true},
      {"behind, out of reach of the view", T::Point, {0, 0, -10}, 3, 1, false},
      {"behind, reaching into the view", T::Point, {0, 0, -2}, 4, 1, true},
      {"beyond the far clip", T::Point, {0, 0, 110}, 5, 1, false},
      {"no range", T::Point, {0, 0, 8}, 0, 1, false},
      {"switched off", T::Point, {0, 0, 9}, 3, 0, false},
      {"range not a number", T::Point, {0, 0, 7}, std::nanf(""), 1, false},
      {"endless range", T::Spot, {1, 0, 7}, std::numeric_limits<float>::infinity(), 1, false},
      {"intensity not a number", T::Point, {-1, 0, 7}, 3, std::nanf(""), false},
  };
  for (const Case& c : cases) AddLocalLight(r, c.type, c.pos, c.range, c.intensity);
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  ASSERT_TRUE(plan.sun) << "the rig's sun still lights the scene";
  ASSERT_EQ(plan.localLightCount, 3);
  std::vector<glm::vec3> taken;
  for (int i = 0; i < plan.localLightCount; ++i) taken.push_back(plan.localLights[static_cast<size_t>(i)].position);
  for (const Case& c : cases)
    EXPECT_EQ(std::find(taken.begin(), taken.end(), c.pos) != taken.end(), c.taken) << c.what;
  // The three lamps stand 2, 10 and about 20.1 units from the camera, so the one behind it comes
  // first.
  EXPECT_EQ(taken[0], glm::vec3(0, 0, -2)) << "the camera stands in its reach";
  EXPECT_EQ(taken[1], glm::vec3(0, 0, 10));
  EXPECT_EQ(taken[2], glm::vec3(2, 0, 20));
  // Seven lamps were refused above, yet none counts as dropped: that number is only for usable
  // lights that find no free slot.
  EXPECT_EQ(plan.localLightsDropped, 0);
  // The spot keeps to its cone; the point shines every way.
  const engine::LocalLight& spot = plan.localLights[2];
  EXPECT_NEAR(spot.cosOuter, std::cos(glm::radians(22.5f)), 1e-5f) << "half the default 45 degrees";
  // The inner cone is the narrower one, and a smaller angle has the larger cosine.
  EXPECT_GT(spot.cosInner, spot.cosOuter);
  EXPECT_NEAR(spot.color.x, std::pow(1.0f, 2.2f) * 2.0f, 1e-5f) << "linear colour times intensity";
  // No cosine is below -1, so every direction lies inside both limits and a point light needs no
  // case of its own. The two still differ, so the fade between them has a width.
  EXPECT_LT(plan.localLights[1].cosOuter, -1.0f);
  EXPECT_LT(plan.localLights[1].cosInner, -1.0f);
  EXPECT_LT(plan.localLights[1].cosOuter, plan.localLights[1].cosInner);
}

// More lights in view than the shaders take: the nearest stay, the rest are counted, and a light
// that goes out leaves the next frame.
TEST(FramePlanLights, BeyondTheLimitTheFarthestAreDroppedAndCounted) {
  RenderRig r;
  // Three more than fit, whatever the limit is, so the expected number of dropped lights stays 3
  // if the limit changes.
  const int n = engine::FramePlan::kMaxLocalLights + 3;
  std::vector<engine::Light*> lights;
  // Added farthest first, so keeping the nearest means reordering.
  for (int i = n - 1; i >= 0; --i) lights.push_back(AddLocalLight(r, engine::LightType::Point, {0, 0, 5.0f + 4.0f * i}, 1.5f));
  const engine::FramePlan& plan = r.render->PlanFrame(*r.camera);
  ASSERT_EQ(plan.localLightCount, engine::FramePlan::kMaxLocalLights);
  EXPECT_EQ(plan.localLightsDropped, 3);
  for (int i = 0; i < plan.localLightCount; ++i)
    EXPECT_FLOAT_EQ(plan.localLights[static_cast<size_t>(i)].position.z, 5.0f + 4.0f * i) << "slot " << i;
  // It was added last and stands at z = 5. With it gone the lamp at z = 9 moves into slot 0, a
  // formerly dropped one fills the last slot, and two remain without a place.
  lights.back()->SetEnabled(false);  // the nearest
  const engine::FramePlan& next = r.render->PlanFrame(*r.camera);
  EXPECT_FLOAT_EQ(next.localLights[0].position.z, 9.0f);
  EXPECT_EQ(next.localLightsDropped, 2);

  nlohmann::json d = r.e.DumpSections()["render"];
  // The scene's count covers the enabled lamps, so it is one less than were created, while the
  // frame's own numbers stop at the limit.
  EXPECT_EQ(d["pointLights"], n - 1);
  EXPECT_EQ(d["spotLights"], 0);
  EXPECT_EQ(d["frame"]["localLights"], engine::FramePlan::kMaxLocalLights);
  EXPECT_EQ(d["frame"]["localLightsDropped"], 2);
}

TEST(RenderConsole, LightsCommandSwitchesPointAndSpotLightsAndSaysWhatLights) {
  RenderRig r;
  AddLocalLight(r, engine::LightType::Point, {0, 1, 6}, 3);
  AddLocalLight(r, engine::LightType::Spot, {2, 3, 8}, 5);
  AddLocalLight(r, engine::LightType::Point, {0, 1, -30}, 3);  // behind the camera
  struct Case {
    const char* line;
    bool ok;
    bool on;
    const char* reply;
  };
  // The cases share one rig and run in order, each starting from the state the last one left. The
  // refused word comes while lights are off and must leave them off. Switching off changes only
  // how many light the view; the lamps in the scene are still counted.
  const std::vector<Case> cases = {
      {"lights", true, true, "lights on: 2 point, 1 spot, 2 lighting the view"},
      {"lights off", true, false, "lights off: 2 point, 1 spot, 0 lighting the view"},
      {"lights dim", false, false, "lights: give on or off (not 'dim')"},
      {"lights on", true, true, "lights on: 2 point, 1 spot, 2 lighting the view"},
  };
  for (const Case& c : cases) {
    auto res = r.e.console().Execute(c.line);
    EXPECT_EQ(res.ok, c.ok) << c.line;
    EXPECT_EQ(res.output, c.reply) << c.line;
    EXPECT_EQ(r.render->settings.localLights, c.on) << c.line;
    EXPECT_EQ(r.e.DumpSections()["render"]["localLightsOn"], c.on) << c.line;
  }
}

TEST(FramePlanLights, APointLightNamedAsTheSunIsNotTakenForIt) {
  RenderRig r;
  engine::Light* lamp = AddLocalLight(r, engine::LightType::Point, {0, 2, 5}, 4);
  // The named light is a point light, so the choice must fall back to the directional one instead
  // of trusting the setting.
  r.render->settings.sun = lamp;
  EXPECT_EQ(r.render->sun(), r.sun) << "the directional light still lights the scene";
  // With no directional light left there is no sun at all. The lamp is not promoted to it and
  // still counts as a local light.
  r.sun->SetEnabled(false);
  EXPECT_EQ(r.render->sun(), nullptr);
  EXPECT_EQ(r.render->PlanFrame(*r.camera).localLightCount, 1);
}

TEST(RenderConsole, SkinningCommandAndTheRenderDump) {
  Crowd c;
  engine::Console& con = c.r.e.console();
  struct Case {
    const char* line;
    bool ok;
    bool instanced;
    float shadows;
  };
  // Order matters, as every case starts from the settings the previous one left. A bad command
  // must change nothing, even when part of it is valid: "skinning single shadows x" leaves
  // instancing on although its first word alone would switch it off. Negative, non-numeric,
  // missing and overflowing distances are all refused, while 0 is accepted and means no character
  // shadows.
  const std::vector<Case> cases = {
      {"skinning", true, true, 40.0f},
      {"skinning single", true, false, 40.0f},
      {"skinning shadows 25.5 instanced", true, true, 25.5f},
      {"skinning shadows 0", true, true, 0.0f},
      {"skinning shadows -3", false, true, 0.0f},
      {"skinning single shadows x", false, true, 0.0f},
      {"skinning shadows far", false, true, 0.0f},
      {"skinning shadows 1e999", false, true, 0.0f},
      {"skinning shadows", false, true, 0.0f},
      {"skinning batched", false, true, 0.0f},
      {"skinning shadows 20", true, true, 20.0f},
  };
  for (const Case& k : cases) {
    auto r = con.Execute(k.line);
    EXPECT_EQ(r.ok, k.ok) << k.line << ": " << r.output;
    EXPECT_FALSE(r.output.empty()) << k.line;
    EXPECT_EQ(c.r.render->settings.instanceSkinnedMeshes, k.instanced) << k.line;
    EXPECT_EQ(c.r.render->settings.characterShadowDistance, k.shadows) << k.line;
  }
  EXPECT_NE(con.Execute("skinning shadows far").output.find("'far'"), std::string::npos) << "the message quotes the bad value";

  // Headless, the dump plans the main camera's view: what a window would draw.
  nlohmann::json d = c.r.e.DumpSections()["render"];
  // This is the number of calls really issued, unlike the planned number inside the frame section,
  // which is filled even without a window.
  EXPECT_EQ(d["drawCalls"], 0) << "no GL headless";
  EXPECT_EQ(d["skinnedInstancing"], true);
  EXPECT_EQ(d["characterShadowDistance"], 20.0f);
  const nlohmann::json& f = d["frame"];
  EXPECT_EQ(f["skinnedInstances"], 100);
  EXPECT_EQ(f["skinnedBatches"], 8);
  EXPECT_EQ(f["drawCalls"], c.r.render->lastPlan().DrawCalls());
  EXPECT_GT(f["skinnedShadowsDropped"].get<int>(), 0) << "the back rows stand beyond 20 m";
  // The hundred figures and the floor.
  EXPECT_EQ(f["visibleRenderers"], 101);
}

}  // namespace
