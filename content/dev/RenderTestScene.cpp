/*
 * Fills one view with primitives that exercise the renderer: opaque, glass and glowing materials,
 * a merged mesh, fog, shadows, a line and two particle systems. Build runs as the scene's callback
 * and works from top to bottom, from settings, light and camera to meshes, props and effects. A
 * few base meshes are shared by many props, which differ by material and scale. Several positions
 * depend on one another, such as the beam's ends and the smoke above the drum, so moving one prop
 * may mean moving its neighbours.
 */
#include "content/dev/RenderTestScene.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"

namespace content {

namespace {

using engine::Material;
using engine::MaterialPtr;
using engine::Mesh;
using engine::MeshPtr;
using engine::SceneObject;

// Turns 0 to 255 channels into 0 to 1, so 51 becomes 0.2. Alpha is taken as 0 to 1 already, and
// nothing is clamped.
glm::vec4 Rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Places a mesh by its centre, with the rotation in degrees. The scale stretches the shared mesh
// for this object alone, leaving the mesh itself as it is.
SceneObject* Prop(engine::Scene& s, const char* name, const MeshPtr& mesh, const MaterialPtr& mat, const glm::vec3& pos,
                  const glm::vec3& euler = glm::vec3(0.0f), const glm::vec3& scale = glm::vec3(1.0f)) {
  SceneObject* o = s.CreateObject(name);
  o->transform()->SetPositionAndRotation(pos, engine::Mathf::Euler(euler));
  o->transform()->SetLocalScale(scale);
  o->AddComponent<engine::MeshRenderer>(mesh, mat);
  return o;
}

void Build(engine::Scene& s) {
  // Render settings are set when a render module is current; otherwise the objects are still made.
  if (auto* r = engine::RenderModule::Current()) {
    engine::RenderSettings& rs = r->settings;
    rs.fog = true;
    rs.fogColor = {0.78f, 0.83f, 0.89f};
    rs.fogStart = 0.3f;
    rs.skyColor = {0.36f, 0.55f, 0.84f};
    rs.ambientSkyColor = {0.55f, 0.63f, 0.76f};
    rs.ambientGroundColor = {0.40f, 0.36f, 0.31f};
    rs.ambientIntensity = 0.7f;
    rs.shadowDistance = 28.0f;  // everything of interest is within this; sharper shadows
  }

  SceneObject* sun = s.CreateObject("Sun");
  // Low from the front left, so the shadows fall back and to the right where the camera sees them.
  sun->transform()->SetEulerAngles({32.0f, 58.0f, 0.0f});
  auto* light = sun->AddComponent<engine::Light>();
  light->intensity = 1.5f;
  light->shadowStrength = 0.9f;
  light->color = {1.0f, 0.95f, 0.86f};

  SceneObject* camObj = s.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform()->SetPosition({-2.0f, 5.5f, -13.0f});
  camObj->transform()->LookAt({1.0f, 1.2f, 6.0f});
  auto* cam = camObj->AddComponent<engine::Camera>();
  cam->fieldOfView = 55.0f;
  // The last pillars, at z = 94, stand about 107 m from the camera at z = -13 and so beyond this
  // plane. Showing more of the row means raising it.
  cam->farClipPlane = 95.0f;

  // The base shapes are one metre across, with capsule and cylinder two high, so scales read as
  // sizes. The ball scaled by 2 has a radius of 1 and rests on the floor at y = 1.
  MeshPtr plane = Mesh::Plane(200.0f, 200.0f, 4);
  MeshPtr box = Mesh::Box();
  MeshPtr sphere = Mesh::Sphere(0.5f, 40, 24);
  MeshPtr capsule = Mesh::Capsule(0.5f, 2.0f, 32, 16);
  MeshPtr cylinder = Mesh::Cylinder(0.5f, 2.0f, 32);

  auto floorMat = Material::Create(Rgb(186, 182, 170), "floor");
  floorMat->checkerSize = 2.0f;
  floorMat->checkerContrast = 0.12f;
  floorMat->smoothness = 0.05f;
  // Nothing lies under the floor to receive its shadow, so leaving it out of the casters loses
  // nothing.
  Prop(s, "Floor", plane, floorMat, {0, 0, 0})->GetComponent<engine::MeshRenderer>()->castShadows = false;

  auto red = Material::Create(Rgb(214, 64, 52), "red");
  auto blue = Material::Create(Rgb(52, 110, 200), "blue");
  auto yellow = Material::Create(Rgb(236, 186, 52), "yellow");
  auto green = Material::Create(Rgb(70, 160, 88), "green");
  auto white = Material::Create(Rgb(232, 230, 224), "white");
  auto dark = Material::Create(Rgb(60, 62, 70), "dark");
  red->smoothness = 0.5f;
  blue->smoothness = 0.7f;

  Prop(s, "Crate", box, red, {-3.5f, 1.0f, 3.0f}, {0, 25, 0}, glm::vec3(2.0f));
  // Sits on the big crate: that one's top is 1 + 1 = 2, and this one's underside is 2.6 - 0.6 = 2.
  Prop(s, "Crate Small", box, yellow, {-3.2f, 2.6f, 3.2f}, {0, 50, 0}, glm::vec3(1.2f));
  Prop(s, "Ball", sphere, blue, {0.3f, 1.0f, 1.5f}, {0, 0, 0}, glm::vec3(2.0f));
  Prop(s, "Pill", capsule, green, {3.0f, 1.0f, 3.5f});
  Prop(s, "Drum", cylinder, white, {5.2f, 1.0f, 1.0f}, {0, 0, 0}, {1.4f, 1.0f, 1.4f});
  // The roll of 90 lays the drum on its side, and the height of 0.6 equals its scaled radius, 0.5
  // * 1.2.
  Prop(s, "Lying Drum", cylinder, dark, {1.8f, 0.6f, -1.8f}, {0, 70, 90}, {1.2f, 0.9f, 1.2f});
  Prop(s, "Ramp", box, Material::Create(Rgb(196, 192, 184), "concrete"), {-6.5f, 0.5f, -1.0f}, {-15, -20, 0}, {2.5f, 0.4f, 4.0f});

  // A static block merged into one mesh: an arcade of columns under a beam.
  std::vector<Mesh::Part> parts;
  // Six columns, 2.2 m apart, from x = 0 to 11. The matrix scales first and then moves, so the
  // offset isn't scaled. The 2 m cylinder scaled by 1.5 is 3 m tall and, centred at 1.5, stands on
  // the ground.
  for (int i = 0; i < 6; ++i) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(i) * 2.2f, 1.5f, 0.0f));
    parts.push_back({cylinder, glm::scale(m, glm::vec3(0.6f, 1.5f, 0.6f)), Rgb(240, 236, 228)});
  }
  // Centred over the columns at 5.5; its underside, 3.3 - 0.3 = 3, rests on their tops.
  parts.push_back({box, glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(5.5f, 3.3f, 0.0f)), glm::vec3(13.0f, 0.6f, 1.2f)),
                   Rgb(205, 196, 180)});
  // The colours come with the parts, so the material itself is white.
  Prop(s, "Arcade", Mesh::Merge(parts, "arcade"), Material::Create(glm::vec4(1.0f), "stone"), {-4.0f, 0.0f, 11.0f});

  // Rows of pillars running away into the fog.
  auto pillar = Material::Create(Rgb(150, 140, 128), "pillar");
  for (int i = 0; i < 14; ++i) {
    float z = 16.0f + static_cast<float>(i) * 6.0f;
    // Varies the heights without random numbers: (i * 7) % 5 gives 0, 2, 4, 1, 3 and repeats, so h
    // runs 2, 4, 6, 3, 5. Placing the centre at h / 2 keeps the feet on the floor.
    float h = 2.0f + static_cast<float>((i * 7) % 5);
    Prop(s, "Pillar L", box, pillar, {-9.0f, h * 0.5f, z}, {0, 0, 0}, {1.2f, h, 1.2f});
    Prop(s, "Pillar R", box, pillar, {11.0f, h * 0.5f, z}, {0, 0, 0}, {1.2f, h, 1.2f});
  }

  auto glass = Material::Create(Rgb(170, 220, 255, 0.35f), "glass");
  glass->transparent = true;
  glass->smoothness = 0.9f;
  Prop(s, "Glass Ball", sphere, glass, {-1.2f, 0.9f, -3.5f}, {0, 0, 0}, glm::vec3(1.8f));

  auto glow = Material::Create(Rgb(255, 120, 40), "glow");
  glow->emissive = {1.0f, 0.45f, 0.1f};
  Prop(s, "Lamp", sphere, glow, {6.5f, 0.35f, -2.0f}, {0, 0, 0}, glm::vec3(0.7f));

  // A beam from the lamp to the ball, with sparks where it lands.
  SceneObject* beam = s.CreateObject("Beam");
  auto* line = beam->AddComponent<engine::LineRenderer>();
  line->additive = true;
  line->startWidth = 0.3f;
  line->endWidth = 0.14f;
  line->startColor = Rgb(255, 150, 60);
  line->endColor = Rgb(255, 70, 30);
  // Starts inside the lamp and ends about 1.06 m from the ball's centre, just off its surface of
  // radius 1.
  line->SetPositions({{6.5f, 0.4f, -2.0f}, {4.6f, 1.3f, -0.6f}, {3.1f, 1.0f, 0.4f}, {1.3f, 1.2f, 1.2f}});

  SceneObject* sparks = s.CreateObject("Sparks");
  sparks->transform()->SetPosition({1.2f, 1.2f, 1.2f});
  sparks->transform()->SetEulerAngles({-60.0f, -60.0f, 0.0f});
  auto* sp = sparks->AddComponent<engine::ParticleSystem>();
  sp->additive = true;
  // With lifetimes around half a second, about 30 sparks are alive at once.
  sp->rateOverTime = 60.0f;
  sp->startLifetime = {0.3f, 0.7f};
  sp->startSpeed = {2.0f, 5.0f};
  sp->startSize = {0.06f, 0.14f};
  sp->shapeAngle = 40.0f;
  sp->shapeRadius = 0.05f;
  sp->gravityModifier = 0.8f;
  sp->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  sp->startColor = Rgb(255, 200, 90);
  sp->colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.3f, 0.1f, 0.0f)}};

  SceneObject* smoke = s.CreateObject("Smoke");
  // Just above the white drum, whose top is at y = 2. The pitch of -90 below turns the emitter's
  // forward axis straight up.
  smoke->transform()->SetPosition({5.2f, 2.1f, 1.0f});
  smoke->transform()->SetEulerAngles({-90.0f, 0.0f, 0.0f});
  auto* sm = smoke->AddComponent<engine::ParticleSystem>();
  sm->rateOverTime = 14.0f;
  sm->startLifetime = {2.5f, 3.5f};
  sm->startSpeed = {0.8f, 1.4f};
  sm->startSize = {0.6f, 0.9f};
  sm->sizeOverLifetime = 3.0f;
  sm->shapeAngle = 12.0f;
  sm->shapeRadius = 0.3f;
  sm->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  sm->startColor = Rgb(90, 90, 96, 0.55f);
  // Alpha starts at 0, peaks at 15 percent of the life and returns to 0, so puffs neither pop in
  // nor vanish abruptly.
  sm->colorOverLifetime = {{0.0f, glm::vec4(1, 1, 1, 0)}, {0.15f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.4f, 1.4f, 1.4f, 0.0f)}};
}

}  // namespace

void RegisterRenderTestScene(engine::Engine& e) { e.RegisterScene("RenderTest", engine::SceneDef{nullptr, Build}); }

}  // namespace content
