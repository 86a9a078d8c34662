/*
 * Turns a scene's renderers, particles, lines, lights and texts into a FramePlan. Build fills in
 * the camera and sun first, because the culling volumes and the shadow matrix come from them, then
 * sorts the renderers it keeps into working lists and makes batches of those. The batches share
 * one instance array, where each names its part by a start and a count. The plan holds bare
 * pointers to meshes, materials and texts, so it must be drawn while they still live.
 */
#include "engine/render/FramePlanner.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

// Scalars go back to their defaults through the fresh plan, so a new one needs no line here. A new
// vector needs both a swap, to keep its memory, and a clear, or last frame's elements would stay
// in front of this frame's.
void FramePlan::Clear() {
  FramePlan fresh;
  // Keep the capacity of the big arrays: they are refilled every frame.
  fresh.instances.swap(instances);
  fresh.instanceBones.swap(instanceBones);
  fresh.bonePalette.swap(bonePalette);
  fresh.opaque.swap(opaque);
  fresh.transparent.swap(transparent);
  fresh.shadowCasters.swap(shadowCasters);
  fresh.alphaQuads.swap(alphaQuads);
  fresh.additiveQuads.swap(additiveQuads);
  fresh.texts.swap(texts);
  *this = std::move(fresh);
  instances.clear();
  instanceBones.clear();
  bonePalette.clear();
  opaque.clear();
  transparent.clear();
  shadowCasters.clear();
  alphaQuads.clear();
  additiveQuads.clear();
  texts.clear();
}

namespace {

// Appends a renderer's bones to the frame's palette; its first bone and count.
glm::uvec2 WritePalette(const SkinnedMeshRenderer& r, FramePlan& plan) {
  const size_t n = std::min(r.boneMatrices.size(), static_cast<size_t>(SkinnedMeshRenderer::kMaxBones));
  const size_t start = plan.bonePalette.size();
  plan.bonePalette.resize(start + n * 3);
  glm::vec4* out = plan.bonePalette.data() + start;
  for (size_t i = 0; i < n; ++i, out += 3) {
    const glm::mat4& m = r.boneMatrices[i];
    // glm indexes by column first, so this gathers one row across the four columns; the
    // translation ends up in w.
    for (int row = 0; row < 3; ++row) out[row] = glm::vec4(m[0][row], m[1][row], m[2][row], m[3][row]);
  }
  // The start is given in bones, not in vec4s: with 60 vec4s already in the palette the new bones
  // start at 20. The division is exact because the palette grows by three vec4s per bone.
  return {static_cast<uint32_t>(start / 3), static_cast<uint32_t>(n)};
}

// An orthographic view of a sphere around the shadowed part of the camera's view, from the sun,
// snapped to whole shadow-map texels so the shadows do not shimmer as the camera moves.
glm::mat4 SunMatrix(const FramePlan& plan, const Camera& cam, float aspect, float& depthRange) {
  float far = std::min(plan.farClip, plan.shadowDistance);
  // A shadow distance shorter than the near plane would turn the slice inside out, so its far end
  // is at least twice the near distance.
  glm::mat4 slice = glm::perspectiveLH_NO(glm::radians(cam.fieldOfView), aspect, plan.nearClip, std::max(far, plan.nearClip * 2.0f));
  glm::mat4 inv = glm::inverse(slice * plan.view);
  glm::vec3 corners[8];
  glm::vec3 centre(0.0f);
  for (int i = 0; i < 8; ++i) {
    // The three bits of i choose the sides of the clip cube: i = 5 gives (1, -1, 1).
    glm::vec4 c = inv * glm::vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
    corners[i] = glm::vec3(c) / c.w;
    centre += corners[i] / 8.0f;
  }
  float radius = 0.0f;
  for (auto& c : corners) radius = std::max(radius, glm::length(c - centre));
  radius = std::ceil(radius);  // a steady size keeps texels the same size
  glm::vec3 d = plan.sunDirection;
  // The look-at matrix needs an up vector that is not parallel to the view direction, so a sun
  // almost straight overhead switches to Z.
  glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  float back = radius + 100.0f;  // tall casters behind the sphere still throw their shadow in
  glm::mat4 view = glm::lookAtLH(centre - d * back, centre, up);
  // The near plane sits at the eye. With a radius of 50 the eye is 150 back, the sphere covers
  // depths 100 to 200, and the range is 200.
  depthRange = back + radius;
  glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, depthRange);
  glm::mat4 m = proj * view;
  float half = static_cast<float>(plan.shadowMapSize) * 0.5f;
  // The world origin serves as a fixed mark for the texel grid. Clip space is two units wide, so
  // half the map size turns it into texels: on a 1024 map an origin at 0.101 is texel 51.712,
  // which rounds to 52, and the projection shifts by 0.288 / 512.
  glm::vec4 origin = m * glm::vec4(0, 0, 0, 1);
  glm::vec2 texel = glm::vec2(origin) * half;
  glm::vec2 snapped = glm::round(texel);
  proj[3][0] += (snapped.x - texel.x) / half;
  proj[3][1] += (snapped.y - texel.y) / half;
  return proj * view;
}

}  // namespace

// One batch per run of items with equal material, mesh and flags.
void FramePlanner::EmitBatches(const std::vector<Item>& items, bool withMaterial, FramePlan& plan, std::vector<DrawBatch>& out) {
  // The items must come sorted, as only neighbours are joined. The first comparison is of an item
  // with itself, so j moves on at least once and the loop ends.
  for (size_t i = 0; i < items.size();) {
    size_t j = i;
    DrawBatch b;
    b.mesh = items[i].renderer->mesh.get();
    b.material = withMaterial ? items[i].renderer->material.get() : nullptr;
    b.receiveShadows = (items[i].mesh & 1u) != 0;
    b.skinned = (items[i].mesh & 2u) != 0;
    b.firstInstance = static_cast<uint32_t>(plan.instances.size());
    while (j < items.size() && items[j].SameBatch(items[i])) {
      plan.instances.push_back(items[j].renderer->transform()->localToWorldMatrix());
      plan.instanceBones.push_back(items[j].bones);
      ++j;
    }
    b.instanceCount = static_cast<uint32_t>(j - i);
    out.push_back(b);
    i = j;
  }
}

// Additive quads go straight to the plan, because a sum comes out the same in whatever order it is
// drawn. Blended ones are first gathered from the particle systems together, so that overlapping
// systems sort particle by particle and not system by system.
void FramePlanner::PlanParticles(const RenderModule& m, const Frustum& frustum, const glm::vec3& right, const glm::vec3& up,
                                 FramePlan& plan) {
  blended_.clear();
  static const glm::vec2 kCorner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const ParticleSystem* ps : m.particleSystems()) {
    if (ps->particleCount() == 0) continue;
    for (const auto& p : ps->particles()) {
      glm::vec3 pos = ps->WorldPositionOf(p);
      float half = ps->SizeOf(p) * 0.5f;
      if (half <= 0.0f || !frustum.Intersects(BoundingBox{pos, glm::vec3(half)})) continue;
      glm::vec4 color = ps->ColorOf(p);
      Quad q;
      q.dist = glm::dot(pos - plan.cameraPosition, pos - plan.cameraPosition);
      for (int k = 0; k < 4; ++k) {
        glm::vec2 c = kCorner[k] * 2.0f - 1.0f;
        q.v[k] = SpriteVertex{pos + (right * c.x + up * c.y) * half, color, glm::vec3(kCorner[k], 0.0f)};
      }
      if (ps->additive) plan.additiveQuads.insert(plan.additiveQuads.end(), q.v, q.v + 4);
      else blended_.push_back(q);
    }
  }
  std::sort(blended_.begin(), blended_.end(), [](const Quad& a, const Quad& b) { return a.dist > b.dist; });
  for (auto& q : blended_) plan.alphaQuads.insert(plan.alphaQuads.end(), q.v, q.v + 4);
}

// Makes a line into a strip of quads turned towards the camera. The side vector is worked out per
// point, not per segment, so two neighbouring quads share an edge and leave no gap at the bend.
void FramePlanner::PlanLines(const RenderModule& m, const glm::vec3& camRight, FramePlan& plan) {
  std::vector<glm::vec3>& pts = linePoints_;
  std::vector<glm::vec3>& side = lineSides_;
  for (const LineRenderer* l : m.lineRenderers()) {
    int n = l->positionCount();
    if (n < 2) continue;
    pts.clear();
    for (int i = 0; i < n; ++i) pts.push_back(l->WorldPosition(i));
    if (l->loop) pts.push_back(pts.front());
    size_t count = pts.size();
    // camRight stays where the cross product has no length: the line points at the camera there,
    // or the neighbouring points coincide.
    side.assign(count, camRight);
    for (size_t i = 0; i < count; ++i) {
      glm::vec3 a = pts[i == 0 ? 0 : i - 1], b = pts[i + 1 < count ? i + 1 : count - 1];
      glm::vec3 t = b - a;
      glm::vec3 toCam = plan.cameraPosition - pts[i];
      glm::vec3 s = glm::cross(t, toCam);
      float len = glm::length(s);
      if (len > 1e-6f) side[i] = s / len;
    }
    auto& out = l->additive ? plan.additiveQuads : plan.alphaQuads;
    for (size_t i = 0; i + 1 < count; ++i) {
      // Width and colour follow the point's index, not the length covered. With 4 points and
      // widths 1 to 4, segment 1 runs from 1/3 to 2/3, so its half widths are 1 and 1.5.
      float f0 = static_cast<float>(i) / static_cast<float>(count - 1);
      float f1 = static_cast<float>(i + 1) / static_cast<float>(count - 1);
      float w0 = glm::mix(l->startWidth, l->endWidth, f0) * 0.5f, w1 = glm::mix(l->startWidth, l->endWidth, f1) * 0.5f;
      glm::vec4 c0 = glm::mix(l->startColor, l->endColor, f0), c1 = glm::mix(l->startColor, l->endColor, f1);
      out.push_back({pts[i] - side[i] * w0, c0, {f0, 0.0f, 1.0f}});
      out.push_back({pts[i] + side[i] * w0, c0, {f0, 1.0f, 1.0f}});
      out.push_back({pts[i + 1] + side[i + 1] * w1, c1, {f1, 1.0f, 1.0f}});
      out.push_back({pts[i + 1] - side[i + 1] * w1, c1, {f1, 0.0f, 1.0f}});
    }
  }
}

void FramePlanner::PlanLocalLights(const RenderModule& m, const Frustum& frustum, FramePlan& plan) {
  // Kept sorted by how far from the camera each light's reach begins (the nearer, the more of the
  // view it lights); what falls off the end is counted, not drawn.
  float keys[FramePlan::kMaxLocalLights];
  int& n = plan.localLightCount;
  if (!m.settings.localLights) return;
  for (const Light* l : m.lights()) {
    // A light that cannot reach anything, or whose numbers are not numbers, lights nothing.
    if (l->type == LightType::Directional || !(l->range > 0.0f) || !std::isfinite(l->range) || !(l->intensity > 0.0f) ||
        !std::isfinite(l->intensity))
      continue;
    const glm::vec3 pos = l->transform()->position();
    if (!frustum.Intersects(BoundingBox{pos, glm::vec3(l->range)})) continue;
    LocalLight out;
    out.position = pos;
    out.range = l->range;
    out.color = glm::pow(glm::max(l->color, glm::vec3(0.0f)), glm::vec3(2.2f)) * l->intensity;
    if (l->type == LightType::Spot) {
      const glm::vec3 d = l->direction();
      out.direction = glm::length(d) > 0.0f ? glm::normalize(d) : glm::vec3(0.0f, 0.0f, 1.0f);
      const float half = glm::radians(glm::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f);
      out.cosOuter = std::cos(half);
      // The inner cone is 0.8 of the outer: a 60 degree spot gives cosOuter 0.866 and cosInner
      // 0.914. For very narrow spots the two cosines almost meet, and the small step keeps inner
      // above outer.
      out.cosInner = std::max(std::cos(half * 0.8f), out.cosOuter + 1e-4f);
    }
    // A light 30 away with range 10 gets 20 and comes after one 15 away with range 2, which gets
    // 13. Lights whose range takes in the camera tie at 0, and ties keep the order of the lights
    // list.
    const float key = std::max(0.0f, glm::length(pos - plan.cameraPosition) - l->range);
    int at = n;
    while (at > 0 && keys[at - 1] > key) --at;
    if (at >= FramePlan::kMaxLocalLights) {
      ++plan.localLightsDropped;
      continue;
    }
    // A full list gives up its last light. With a new light for place 3, n falls to 7, places 3 to
    // 6 move to 4 to 7 over the dropped one, and n returns to 8.
    if (n == FramePlan::kMaxLocalLights) {
      ++plan.localLightsDropped;
      --n;
    }
    for (int i = n; i > at; --i) {
      keys[i] = keys[i - 1];
      plan.localLights[static_cast<size_t>(i)] = plan.localLights[static_cast<size_t>(i - 1)];
    }
    keys[at] = key;
    plan.localLights[static_cast<size_t>(at)] = out;
    ++n;
  }
}

void FramePlanner::Build(const RenderModule& m, const Camera& cam, FramePlan& plan) {
  plan.Clear();
  plan.hasCamera = true;
  plan.width = Screen::width();
  plan.height = Screen::height();
  plan.view = cam.worldToCameraMatrix();
  plan.projection = cam.projectionMatrix();
  plan.viewProjection = plan.projection * plan.view;
  plan.cameraPosition = cam.transform()->position();
  plan.nearClip = std::max(1e-4f, cam.nearClipPlane);
  plan.farClip = std::max(plan.nearClip * 1.001f, cam.farClipPlane);
  const RenderSettings& s = m.settings;
  const int q = m.qualityLevel();
  plan.msaaSamples = QualitySettings::MsaaSamplesAt(q);
  plan.shadowMapSize = QualitySettings::ShadowMapSizeAt(q);
  plan.shadowDistance = s.shadowDistance;

  if (const Light* sun = m.sun()) {
    plan.sun = true;
    glm::vec3 d = sun->direction();
    plan.sunDirection = glm::length(d) > 0.0f ? glm::normalize(d) : glm::vec3(0, -1, 0);
    plan.sunColor = glm::pow(glm::max(sun->color, glm::vec3(0.0f)), glm::vec3(2.2f)) * sun->intensity;
    plan.shadows = sun->shadows != LightShadows::None && QualitySettings::ShadowsAt(q) && s.shadowDistance > 0.0f;
    plan.shadowTaps = sun->shadows == LightShadows::Hard ? 1 : QualitySettings::ShadowFilterTapsAt(q);
    plan.shadowStrength = sun->shadowStrength;
    plan.shadowBias = sun->shadowBias;
    plan.shadowNormalBias = sun->shadowNormalBias;
  }
  if (plan.shadows) {
    float depthRange = 1.0f;
    plan.lightViewProjection = SunMatrix(plan, cam, cam.aspect(), depthRange);
    plan.shadowBias /= depthRange;  // metres to shadow-map depth
  }

  const Frustum frustum(plan.viewProjection);
  const Frustum lightFrustum(plan.lightViewProjection);
  opaque_.clear();
  casters_.clear();
  transparent_.clear();
  // A character's shadow shrinks to a few pixels long before the sun's shadows end.
  const float characterShadow = std::max(0.0f, s.characterShadowDistance);
  const float characterShadow2 = characterShadow * characterShadow;
  uint64_t sequence = 0;
  for (const MeshRenderer* r : m.meshRenderers()) {
    if (!r->mesh || !r->material || r->mesh->indices.empty()) continue;
    const BoundingBox b = r->bounds();
    const bool visible = frustum.Intersects(b);
    (visible ? plan.visibleRenderers : plan.culledRenderers) += 1;
    const Material& mat = *r->material;
    // A caster is tested against the sun's volume, not the view, so one behind the camera can
    // still throw its shadow into the picture.
    bool casts = plan.shadows && r->castShadows && !mat.transparent && lightFrustum.Intersects(b);
    const glm::vec3 toBox = b.center - plan.cameraPosition;
    const float distance2 = glm::dot(toBox, toBox);
    if (casts && r->skinned() && distance2 > characterShadow2) {
      casts = false;
      ++plan.skinnedShadowsDropped;
    }
    if (!visible && !casts) continue;
    // Without bones (or bone weights on its mesh) a skinned renderer draws its bind pose, and so
    // batches with the plain renderers of its mesh.
    glm::uvec2 bones(0u);
    if (r->skinned() && r->mesh->skinned()) {
      const auto& sr = static_cast<const SkinnedMeshRenderer&>(*r);
      if (!sr.boneMatrices.empty()) bones = WritePalette(sr, plan);
    }
    const uint64_t skinned = bones.y > 0 ? 1u : 0u;
    // With instancing off a renderer with bones gets its own number and so its own batch; 0 lets
    // equal items join.
    const uint64_t single = skinned && !s.instanceSkinnedMeshes ? ++sequence : 0;
    const uint64_t meshId = r->mesh->id() << 2 | skinned << 1;
    if (visible) {
      plan.skinnedInstances += r->skinned() ? 1 : 0;
      // A transparent item takes a number of its own in any case: it stays a separate batch, which
      // keeps the back to front order, and the number settles ties.
      if (mat.transparent) transparent_.push_back({mat.id(), meshId | (r->receiveShadows ? 1u : 0u), ++sequence, r, bones, distance2});
      else opaque_.push_back({mat.id(), meshId | (r->receiveShadows ? 1u : 0u), single, r, bones, distance2});
    }
    // Material 0 and a clear shadow bit let casters of one mesh share a batch whatever they look
    // like.
    if (casts) casters_.push_back({0, meshId, single, r, bones, distance2});
  }
  std::sort(opaque_.begin(), opaque_.end());
  EmitBatches(opaque_, true, plan, plan.opaque);
  // Back to front; equal distances keep the order the renderers came in.
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
    return a.distance != b.distance ? a.distance > b.distance : a.single < b.single;
  });
  EmitBatches(transparent_, true, plan, plan.transparent);
  std::sort(casters_.begin(), casters_.end());
  EmitBatches(casters_, false, plan, plan.shadowCasters);

  glm::vec3 right(plan.view[0][0], plan.view[1][0], plan.view[2][0]);
  glm::vec3 up(plan.view[0][1], plan.view[1][1], plan.view[2][1]);
  PlanParticles(m, frustum, right, up, plan);
  // Blended lines are appended after the sorted particles and so draw after them.
  PlanLines(m, right, plan);
  PlanLocalLights(m, frustum, plan);
  for (const TextMesh* t : m.textMeshes())
    if (!t->text.empty()) plan.texts.push_back(t);
}

}  // namespace engine
