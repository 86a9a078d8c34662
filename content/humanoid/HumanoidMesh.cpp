/*
 * Builds the blocky humanoid of a look out of coloured boxes and caches one copy per look. Get
 * makes the skinned form on first use: Make picks the palette, lays out the body parts and
 * headgear, and Box appends each part's vertices to one mesh. RenderMesh starts from Get's result
 * and rewrites it into the separate arrays of the renderer's mesh, so any change of shape belongs
 * in Make and reaches both. Both caches live until the program ends, and the returned references
 * stay valid with them.
 */
#include "content/humanoid/HumanoidMesh.h"

#include <array>

#include "content/humanoid/HumanoidSkeleton.h"

namespace content {

namespace {

using engine::HumanBone;

// Appends one box in bind-pose model space, not in the bone's own frame. Faces share no vertices,
// so each keeps a flat normal: a box adds 24 vertices and 36 indices.
void Box(engine::SkinnedMesh& m, const engine::Skeleton& sk, HumanBone bone, glm::vec3 center, glm::vec3 size,
         glm::vec3 color) {
  struct Face {
    glm::vec3 n, u, v;
  };
  // u x v = n, so the two triangles wind outwards.
  static const Face faces[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  const glm::vec3 h = size * 0.5f;
  const auto b = static_cast<uint8_t>(sk.humanBone(bone));
  for (const Face& f : faces) {
    glm::vec3 c = center + f.n * h;
    glm::vec3 u = f.u * h, v = f.v * h;
    // Taken before the four corners go in, so the face's indices are offset to its own vertices:
    // the second face of a mesh has base 4 and indices 4, 5, 6, 4, 6, 7.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (glm::vec3 corner : {c - u - v, c + u - v, c + u + v, c - u + v}) {
      engine::SkinnedVertex x;
      x.position = corner;
      x.normal = f.n;
      x.color = glm::vec4(color, 1.0f);
      // The whole weight goes to the first slot, which makes the part rigid; the other slots carry
      // weight 0. The bone index has to fit in a byte.
      x.bones = glm::u8vec4(b, 0, 0, 0);
      x.weights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
      m.vertices.push_back(x);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
  }
}

std::shared_ptr<const engine::SkinnedMesh> Make(HumanoidLook look) {
  const HumanoidPalette& p = HumanoidLooks::Palette(look);
  const auto& skel = HumanoidSkeleton::Get();
  const engine::Skeleton& sk = *skel;
  auto m = std::make_shared<engine::SkinnedMesh>();
  m->name = "humanoid/" + std::string(HumanoidLooks::Name(look));
  m->skeleton = skel;
  const glm::vec3 dark(0.05f, 0.04f, 0.04f);

  // Centres and sizes follow the skeleton's joints, so a moved joint needs its boxes moved too.
  // The upper leg, centred at 0.69 and 0.42 high, runs from the knee at 0.48 to the hip joint at
  // 0.90.
  Box(*m, sk, HumanBone::Hips, {0, 0.92f, 0}, {0.32f, 0.16f, 0.2f}, p.trousers);
  Box(*m, sk, HumanBone::Spine, {0, 1.14f, 0}, {0.3f, 0.2f, 0.18f}, p.shirt);
  Box(*m, sk, HumanBone::Chest, {0, 1.34f, 0}, {0.38f, 0.24f, 0.22f}, p.shirt);
  Box(*m, sk, HumanBone::Neck, {0, 1.51f, 0}, {0.09f, 0.08f, 0.09f}, p.skin);
  Box(*m, sk, HumanBone::Head, {0, 1.66f, 0}, {0.2f, 0.24f, 0.22f}, p.skin);
  // The head's front is at z = 0.11; the eyes reach 0.12, so they stand out of the face instead of
  // lying inside it.
  Box(*m, sk, HumanBone::Head, {-0.05f, 1.69f, 0.115f}, {0.035f, 0.025f, 0.01f}, dark);
  Box(*m, sk, HumanBone::Head, {0.05f, 1.69f, 0.115f}, {0.035f, 0.025f, 0.01f}, dark);
  Box(*m, sk, HumanBone::Head, {0, 1.6f, 0.113f}, {0.06f, 0.012f, 0.008f}, glm::vec3(0.45f, 0.12f, 0.1f));
  // Only x is mirrored; left is negative x, as in HumanoidSkeleton.
  for (float side : {-1.0f, 1.0f}) {
    const bool left = side < 0.0f;
    Box(*m, sk, left ? HumanBone::LeftUpperArm : HumanBone::RightUpperArm, {0.22f * side, 1.29f, 0},
        {0.09f, 0.28f, 0.1f}, p.shirt);
    Box(*m, sk, left ? HumanBone::LeftLowerArm : HumanBone::RightLowerArm, {0.22f * side, 1.02f, 0},
        {0.08f, 0.26f, 0.08f}, p.sleeve);
    Box(*m, sk, left ? HumanBone::LeftHand : HumanBone::RightHand, {0.22f * side, 0.83f, 0}, {0.07f, 0.12f, 0.08f},
        p.skin);
    Box(*m, sk, left ? HumanBone::LeftUpperLeg : HumanBone::RightUpperLeg, {0.1f * side, 0.69f, 0},
        {0.13f, 0.42f, 0.14f}, p.trousers);
    Box(*m, sk, left ? HumanBone::LeftLowerLeg : HumanBone::RightLowerLeg, {0.1f * side, 0.27f, 0},
        {0.11f, 0.42f, 0.12f}, p.trousers);
    // Spans z from -0.07 to 0.17 and y from 0 to 0.06, the same sole that kHeel and kToe describe.
    Box(*m, sk, left ? HumanBone::LeftFoot : HumanBone::RightFoot, {0.1f * side, 0.03f, 0.05f}, {0.11f, 0.06f, 0.24f},
        p.shoes);
  }
  const HumanBone H = HumanBone::Head;
  // Headgear is a little wider than the 0.2 by 0.22 head, so its sides don't coincide with the
  // head's. A new Headgear value needs a case here, or the figure gets neither hat nor hair.
  switch (p.headgear) {
    case Headgear::None:
      Box(*m, sk, H, {0, 1.785f, -0.01f}, {0.21f, 0.04f, 0.23f}, p.hair);
      Box(*m, sk, H, {0, 1.7f, -0.11f}, {0.2f, 0.14f, 0.02f}, p.hair);
      break;
    case Headgear::Cap:
      Box(*m, sk, H, {0, 1.795f, 0}, {0.215f, 0.06f, 0.235f}, p.hat);
      Box(*m, sk, H, {0, 1.775f, 0.15f}, {0.2f, 0.015f, 0.1f}, p.hat);
      break;
    case Headgear::PoliceCap:
      Box(*m, sk, H, {0, 1.81f, 0}, {0.23f, 0.08f, 0.25f}, p.hat);
      Box(*m, sk, H, {0, 1.78f, 0.14f}, {0.2f, 0.015f, 0.08f}, dark);
      break;
    case Headgear::Helmet:
      Box(*m, sk, H, {0, 1.79f, 0}, {0.25f, 0.1f, 0.27f}, p.hat);
      Box(*m, sk, H, {0, 1.75f, 0}, {0.27f, 0.02f, 0.29f}, p.hat * 0.8f);
      break;
    case Headgear::Bandana:
      Box(*m, sk, H, {0, 1.785f, -0.01f}, {0.21f, 0.04f, 0.23f}, p.hair);
      Box(*m, sk, H, {0, 1.73f, 0}, {0.215f, 0.05f, 0.235f}, p.hat);
      break;
    case Headgear::Beanie:
      Box(*m, sk, H, {0, 1.8f, -0.005f}, {0.22f, 0.08f, 0.235f}, p.hat);
      break;
    case Headgear::Fedora:
      Box(*m, sk, H, {0, 1.83f, 0}, {0.2f, 0.1f, 0.22f}, p.hat);
      Box(*m, sk, H, {0, 1.78f, 0}, {0.32f, 0.015f, 0.34f}, p.hat);
      break;
  }
  return m;
}

}  // namespace

const std::shared_ptr<const engine::SkinnedMesh>& HumanoidMesh::Get(HumanoidLook look) {
  static std::array<std::shared_ptr<const engine::SkinnedMesh>, HumanoidLooks::kCount> cache;
  int i = static_cast<int>(look);
  // Out-of-range looks, Count included, share the civilians' slot.
  if (i < 0 || i >= HumanoidLooks::kCount) i = static_cast<int>(HumanoidLook::Civilians);
  auto& slot = cache[static_cast<size_t>(i)];
  if (!slot) slot = Make(static_cast<HumanoidLook>(i));
  return slot;
}

const engine::MeshPtr& HumanoidMesh::RenderMesh(HumanoidLook look) {
  static std::array<engine::MeshPtr, HumanoidLooks::kCount> cache;
  int i = static_cast<int>(look);
  if (i < 0 || i >= HumanoidLooks::kCount) i = static_cast<int>(HumanoidLook::Civilians);
  auto& slot = cache[static_cast<size_t>(i)];
  if (slot) return slot;
  const engine::SkinnedMesh& src = *Get(static_cast<HumanoidLook>(i));
  auto m = std::make_shared<engine::Mesh>();
  m->name = src.name;
  for (const engine::SkinnedVertex& v : src.vertices) {
    m->vertices.push_back(v.position);
    m->normals.push_back(v.normal);
    m->uv.emplace_back(0.0f);
    m->colors.push_back(v.color);
    m->boneIndices.emplace_back(v.bones);
    m->boneWeights.push_back(v.weights);
  }
  // Written as t + 2 < size because size() - 2 would wrap around on an empty index list.
  for (size_t t = 0; t + 2 < src.indices.size(); t += 3)
    m->AddTriangleFacingNormals(src.indices[t], src.indices[t + 1], src.indices[t + 2]);
  m->RecalculateBounds();
  m->MarkChanged();
  // Stored only once the mesh is complete, since a filled slot is returned as it is.
  slot = m;
  return slot;
}

const engine::MaterialPtr& HumanoidMesh::Material() {
  static const engine::MaterialPtr m = [] {
    auto mat = engine::Material::Create(glm::vec4(1.0f), "humanoid");
    mat->smoothness = 0.15f;
    return mat;
  }();
  return m;
}

}  // namespace content
