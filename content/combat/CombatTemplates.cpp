/*
 * Builds the objects that combat spawns by key: muzzle flashes, hits, explosions, smoke, the laser
 * beam, projectiles, pickups and the floating label. Register stores one builder per key, and a
 * builder runs when the engine calls its template with a scene. Builders make a root object, hang
 * children under it, wire the components to each other and return the root. The particle effects
 * go through AddPuff, which turns a Puff of settings into a particle system on a child. Layers are
 * set at the end of a build, so that they reach the children too.
 */
#include "content/combat/CombatTemplates.h"

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/combat/Beam.h"
#include "game/combat/Buttle.h"
#include "game/combat/Prop.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"

namespace content {

namespace {

using PS = engine::ParticleSystem;
using game::ResoucePool;

// Pickups and zones sit on the trigger layer no query of the game includes.
constexpr int kTriggerLayer = 2;

// Settings for one AddPuff call. Callers name the fields they change, and designated initialisers
// must follow the declaration order, so moving a field here breaks those calls.
struct Puff {
  // Zero means no burst; such a puff needs a rate to show anything.
  int count = 20;
  glm::vec2 life{0.1f, 0.3f};
  glm::vec2 speed{1.0f, 3.0f};
  glm::vec2 size{0.1f, 0.3f};
  glm::vec4 colour{1.0f};
  // Last key of the colour curve, which starts at white. The default alpha of 0 makes the particle
  // fade out.
  glm::vec4 endColour{1.0f, 1.0f, 1.0f, 0.0f};
  // Passed on as the size over lifetime: flashes use values below 1, smoke 2.5 to 3.
  float grow = 1.0f;
  float angle = 25.0f;
  float radius = 0.05f;
  PS::Shape shape = PS::Shape::Cone;
  bool additive = true;
  float gravity = 0.0f;
  float rate = 0.0f;  // a steady stream besides the burst
  bool loop = false;
  float delay = 0.0f;  // seconds before it starts
};

// One burst of particles (or a steady stream) on its own child object.
PS* AddPuff(engine::Scene& s, engine::SceneObject* parent, const char* name, const Puff& k,
            glm::quat rot = engine::Mathf::Identity()) {
  engine::SceneObject* o = s.CreateObject(name, parent);
  // Turns the direction the cone points in: a yaw of 180 sends particles backwards, a pitch of -90
  // sends them up.
  o->transform()->SetLocalRotation(rot);
  auto* p = o->AddComponent<PS>();
  p->loop = k.loop;
  // A loop runs in cycles of one second. A single burst lasts as long as its longest-lived
  // particle, but at least 0.1 s: a life of 0.06 to 0.12 gives 0.12.
  p->duration = k.loop ? 1.0f : std::max(0.1f, k.life.y);
  p->playOnAwake = true;
  p->startLifetime = {k.life.x, k.life.y};
  p->startSpeed = {k.speed.x, k.speed.y};
  p->startSize = {k.size.x, k.size.y};
  p->startColor = k.colour;
  p->colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, k.endColour}};
  p->sizeOverLifetime = k.grow;
  p->shape = k.shape;
  p->shapeAngle = k.angle;
  p->shapeRadius = k.radius;
  p->additive = k.additive;
  p->gravityModifier = k.gravity;
  p->rateOverTime = k.rate;
  // Particles stay where they were emitted when the object moves on, which is what leaves a trail
  // behind a flying projectile.
  p->simulationSpace = PS::SimulationSpace::World;
  if (k.count > 0) p->bursts = {{0.0f, k.count, 1, 0.01f}};
  // Room for two bursts, and at least 64 for the streams. The rocket's trail comes close to that:
  // 60 a second living up to 1 s is about 60 alive, so a higher rate or longer life there needs a
  // higher cap.
  p->maxParticles = std::max(k.count * 2, 64);
  p->startDelay = k.delay;
  return p;
}

// ---- muzzle flashes and shots ----

engine::SceneObject* GunFire(engine::Scene& s) {
  engine::SceneObject* root = s.CreateObject("gunFire");
  // A solid yellow-white core for a frame or two, sparks spraying forward, a wisp of smoke.
  AddPuff(s, root, "Core", {.count = 3, .life = {0.06f, 0.12f}, .speed = {0.0f, 0.5f}, .size = {0.3f, 0.5f},
                             .colour = {1.0f, 0.95f, 0.6f, 1.0f}, .grow = 0.5f, .angle = 5.0f, .radius = 0.01f,
                             .additive = false});
  // Additive by default, so it brightens what is behind it and nearly vanishes against a pale
  // wall; the core above is drawn solid and still shows there.
  AddPuff(s, root, "Flash", {.count = 18, .life = {0.06f, 0.14f}, .speed = {1.5f, 4.0f}, .size = {0.15f, 0.35f},
                              .colour = {1.0f, 0.8f, 0.3f, 1.0f}, .grow = 0.3f, .angle = 12.0f, .radius = 0.01f});
  AddPuff(s, root, "Smoke", {.count = 4, .life = {0.3f, 0.6f}, .speed = {0.3f, 0.8f}, .size = {0.06f, 0.12f},
                              .colour = {0.7f, 0.7f, 0.7f, 0.35f}, .grow = 2.5f, .angle = 20.0f, .radius = 0.02f,
                              .additive = false});
  return root;
}

engine::SceneObject* ShotgunFire(engine::Scene& s) {
  engine::SceneObject* root = s.CreateObject("shotgunFire");
  // Reaches about twice as far as the gun's flash: 9 * 0.12 is roughly 1.1, against 4 * 0.14,
  // roughly 0.56.
  AddPuff(s, root, "Flash", {.count = 30, .life = {0.05f, 0.12f}, .speed = {3.0f, 9.0f}, .size = {0.08f, 0.22f},
                              .colour = {1.0f, 0.75f, 0.3f, 1.0f}, .grow = 0.3f, .angle = 14.0f, .radius = 0.02f});
  AddPuff(s, root, "Smoke", {.count = 10, .life = {0.5f, 1.0f}, .speed = {0.4f, 1.2f}, .size = {0.1f, 0.2f},
                              .colour = {0.65f, 0.65f, 0.65f, 0.4f}, .grow = 3.0f, .angle = 20.0f, .radius = 0.03f,
                              .additive = false});
  return root;
}

engine::SceneObject* RpgFire(engine::Scene& s) {
  engine::SceneObject* root = s.CreateObject("RPGFire");
  AddPuff(s, root, "Flash", {.count = 30, .life = {0.08f, 0.16f}, .speed = {2.0f, 6.0f}, .size = {0.12f, 0.3f},
                              .colour = {1.0f, 0.6f, 0.2f, 1.0f}, .grow = 0.4f, .angle = 18.0f, .radius = 0.05f});
  // The back blast out of the tube's rear.
  AddPuff(s, root, "BackBlast", {.count = 20, .life = {0.5f, 1.2f}, .speed = {1.5f, 4.0f}, .size = {0.15f, 0.3f},
                                  .colour = {0.75f, 0.72f, 0.7f, 0.5f}, .grow = 3.0f, .angle = 20.0f, .radius = 0.05f,
                                  .additive = false},
          engine::Mathf::Euler(0.0f, 180.0f, 0.0f));
  return root;
}

engine::SceneObject* Blaster(engine::Scene& s, const char* name, glm::vec4 colour, float speed) {
  engine::SceneObject* root = s.CreateObject(name);
  // The speed sets how far the bolt gets within its 0.2 s. At 25 the particles fly at 15 to 25 and
  // reach up to 5; at 60 they fly at 36 to 60 and reach up to 12. The glow below does not depend
  // on it.
  AddPuff(s, root, "Bolt", {.count = 24, .life = {0.08f, 0.2f}, .speed = {speed * 0.6f, speed}, .size = {0.05f, 0.12f},
                             .colour = colour, .grow = 0.5f, .angle = 2.0f, .radius = 0.01f});
  AddPuff(s, root, "Glow", {.count = 8, .life = {0.05f, 0.12f}, .speed = {0.5f, 1.5f}, .size = {0.15f, 0.3f},
                             .colour = colour, .grow = 0.2f, .angle = 40.0f, .radius = 0.02f});
  return root;
}

engine::SceneObject* NormalHit(engine::Scene& s) {
  engine::SceneObject* root = s.CreateObject("normalHit");
  // The wide cone throws sparks to the sides and gravity pulls them down; the dust has no gravity
  // and hangs longer.
  AddPuff(s, root, "Sparks", {.count = 18, .life = {0.15f, 0.35f}, .speed = {2.0f, 6.0f}, .size = {0.03f, 0.06f},
                               .colour = {1.0f, 0.8f, 0.35f, 1.0f}, .grow = 0.5f, .angle = 60.0f, .radius = 0.02f,
                               .gravity = 1.0f});
  AddPuff(s, root, "Dust", {.count = 5, .life = {0.4f, 0.8f}, .speed = {0.3f, 0.8f}, .size = {0.1f, 0.2f},
                             .colour = {0.6f, 0.58f, 0.55f, 0.5f}, .grow = 2.0f, .angle = 50.0f, .radius = 0.05f,
                             .additive = false});
  return root;
}

// ---- explosion and smoke ----

engine::SceneObject* Bobm(engine::Scene& s) {
  engine::SceneObject* root = s.CreateObject("bobm");
  // Solid flame first (it must read against a pale wall), its glow on top.
  AddPuff(s, root, "Fireball", {.count = 50, .life = {0.4f, 0.9f}, .speed = {1.5f, 5.0f}, .size = {0.7f, 1.5f},
                                 .colour = {1.0f, 0.5f, 0.1f, 1.0f}, .endColour = {0.5f, 0.1f, 0.0f, 0.0f},
                                 .grow = 1.8f, .radius = 0.5f, .shape = PS::Shape::Sphere, .additive = false});
  AddPuff(s, root, "Glow", {.count = 40, .life = {0.3f, 0.7f}, .speed = {2.0f, 7.0f}, .size = {0.6f, 1.4f},
                             .colour = {1.0f, 0.7f, 0.25f, 1.0f}, .endColour = {0.6f, 0.1f, 0.0f, 0.0f},
                             .grow = 1.8f, .radius = 0.5f, .shape = PS::Shape::Sphere});
  // Gone after 0.3 s, just before the smoke starts at 0.35 s, so the bright centre is not covered.
  // The smoke's last particles end at about 2.35 s, which makes it the longest part of the blast.
  // Its negative gravity lets it rise.
  AddPuff(s, root, "Core", {.count = 20, .life = {0.15f, 0.3f}, .speed = {0.5f, 2.0f}, .size = {1.0f, 2.0f},
                             .colour = {1.0f, 0.95f, 0.7f, 1.0f}, .grow = 0.6f, .radius = 0.3f,
                             .shape = PS::Shape::Sphere});
  AddPuff(s, root, "Smoke", {.count = 30, .life = {1.2f, 2.0f}, .speed = {1.0f, 3.0f}, .size = {0.8f, 1.6f},
                              .colour = {0.25f, 0.23f, 0.22f, 0.7f}, .endColour = {0.4f, 0.4f, 0.4f, 0.0f},
                              .grow = 2.5f, .radius = 0.6f, .shape = PS::Shape::Sphere, .additive = false,
                              .gravity = -0.15f, .delay = 0.35f});
  // Heavier than normal gravity, so the fast pieces arc back down.
  AddPuff(s, root, "Debris", {.count = 25, .life = {0.6f, 1.2f}, .speed = {6.0f, 12.0f}, .size = {0.05f, 0.12f},
                               .colour = {1.0f, 0.7f, 0.3f, 1.0f}, .grow = 0.5f, .radius = 0.3f,
                               .shape = PS::Shape::Sphere, .gravity = 1.5f});
  return root;
}

engine::SceneObject* Smoke(engine::Scene& s) {
  engine::SceneObject* root = s.CreateObject("SmokeSFX");
  // A loop without a burst: it smokes until something stops or removes it. At 12 a second and up
  // to 3 s of life, about 36 particles are alive at most.
  AddPuff(s, root, "Smoke", {.count = 0, .life = {1.5f, 3.0f}, .speed = {0.8f, 1.8f}, .size = {0.4f, 0.8f},
                              .colour = {0.2f, 0.2f, 0.2f, 0.6f}, .endColour = {0.45f, 0.45f, 0.45f, 0.0f},
                              .grow = 3.0f, .angle = 15.0f, .radius = 0.3f, .additive = false, .rate = 12.0f,
                              .loop = true},
          engine::Mathf::Euler(-90.0f, 0.0f, 0.0f));
  return root;
}

// ---- the beam ----

engine::SceneObject* FrostBeam(engine::Scene& s) {
  // The pooled object stays active while a laser gun holds it; the gun shows and hides its
  // visible part only.
  engine::SceneObject* root = s.CreateObject("frostbeam");
  // The name is a shared constant, so code that looks this child up by name keeps working if the
  // text changes.
  engine::SceneObject* visual = s.CreateObject(CombatTemplates::kBeamVisual, root);
  auto* line = visual->AddComponent<engine::LineRenderer>();
  line->startWidth = 0.14f;
  line->endWidth = 0.08f;
  line->startColor = {0.25f, 0.65f, 1.0f, 1.0f};
  line->endColor = {0.45f, 0.85f, 1.0f, 1.0f};
  line->additive = true;
  auto* beam = visual->AddComponent<game::Beam>();
  // The beam gets its line and, further down, its two particle systems by direct pointer. They
  // must be set here, before the visual is first shown.
  beam->_lineRender = line;
  beam->yOffset = 0.0f;
  beam->endOffset = -0.1f;
  beam->detail = 0.5f;
  beam->displacement = 1.2f;
  // Both glows are children of the visual, so hiding it hides them together with the line.
  PS* start = AddPuff(s, visual, "StartGlow", {.count = 0, .life = {0.08f, 0.15f}, .speed = {0.2f, 0.8f},
                                               .size = {0.1f, 0.2f}, .colour = {0.5f, 0.85f, 1.0f, 0.9f}, .grow = 0.3f,
                                               .angle = 30.0f, .radius = 0.02f, .rate = 60.0f, .loop = true});
  PS* end = AddPuff(s, visual, "EndSparks", {.count = 0, .life = {0.1f, 0.3f}, .speed = {1.0f, 3.0f},
                                             .size = {0.06f, 0.14f}, .colour = {0.7f, 0.95f, 1.0f, 1.0f}, .grow = 0.4f,
                                             .angle = 50.0f, .radius = 0.05f, .rate = 80.0f, .loop = true});
  beam->startParticleS = start;
  beam->endParticleS = end;
  // The template starts hidden; without this, a beam would show before a gun fires it.
  visual->SetActive(false);
  return root;
}

// ---- projectiles ----

engine::SceneObject* Projectile(engine::Scene& s, const char* name, bool rocket) {
  engine::SceneObject* root = s.CreateObject(name);
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(rocket ? 2.0f : 0.5f);
  auto* c = root->AddComponent<engine::SphereCollider>();
  // The grenade's collider is as large as its model, 0.06. The rocket's 0.09 covers the tube and
  // the tip, while the fins reach out to 0.12 and pass through things without contact.
  c->SetRadius(rocket ? 0.09f : 0.06f);
  auto* b = root->AddComponent<game::Buttle>();
  b->buttleRig = body;
  // Roles in the blast are thrown from a metre below the impact, so they fly up and away.
  b->hight = 1.0f;
  engine::SceneObject* model = s.CreateObject("Model", root);
  if (rocket) {
    std::vector<engine::Mesh::Part> parts;
    // The cylinder is turned to lie along z, the way the rocket points. It is 0.6 long, so its
    // front end is at 0.3, where the tip sits.
    engine::Mesh::Part tube{engine::Mesh::Cylinder(0.05f, 0.6f, 10), glm::mat4_cast(engine::Mathf::Euler(90.0f, 0.0f, 0.0f))};
    tube.color = {0.35f, 0.4f, 0.25f, 1.0f};
    engine::Mesh::Part tip{engine::Mesh::Sphere(0.07f, 10, 6), glm::translate(glm::mat4(1.0f), {0.0f, 0.0f, 0.3f})};
    tip.color = {0.5f, 0.3f, 0.15f, 1.0f};
    parts.push_back(tube);
    parts.push_back(tip);
    for (int i = 0; i < 4; ++i) {
      // The matrices apply from right to left: the fin is first moved out and back, then swung
      // round the z axis to 45, 135, 225 or 315 degrees. In the other order the four fins would
      // turn in place at one spot above the tube.
      engine::Mesh::Part fin{engine::Mesh::Box({0.005f, 0.12f, 0.1f}),
                             glm::mat4_cast(engine::Mathf::Euler(0.0f, 0.0f, 45.0f + 90.0f * static_cast<float>(i))) *
                                 glm::translate(glm::mat4(1.0f), {0.0f, 0.06f, -0.25f})};
      fin.color = {0.3f, 0.32f, 0.2f, 1.0f};
      parts.push_back(fin);
    }
    // Merged for the first rocket and shared by later ones, so the shape must not depend on
    // anything that differs between calls. The parts carry the colours, so the material is plain
    // white.
    static engine::MeshPtr mesh = engine::Mesh::Merge(parts, "rocket");
    model->AddComponent<engine::MeshRenderer>(mesh, engine::Material::Create(glm::vec4(1.0f), "rocket"));
    AddPuff(s, root, "Flame", {.count = 0, .life = {0.05f, 0.12f}, .speed = {1.0f, 3.0f}, .size = {0.1f, 0.2f},
                                .colour = {1.0f, 0.7f, 0.3f, 1.0f}, .grow = 0.3f, .angle = 10.0f, .radius = 0.03f,
                                .rate = 120.0f, .loop = true},
            engine::Mathf::Euler(0.0f, 180.0f, 0.0f));
  } else {
    static engine::MeshPtr mesh = engine::Mesh::Sphere(0.06f, 12, 8);
    model->AddComponent<engine::MeshRenderer>(mesh, engine::Material::Create({0.25f, 0.3f, 0.18f, 1.0f}, "grenade"));
  }
  AddPuff(s, root, "Trail", {.count = 0, .life = {0.5f, 1.0f}, .speed = {0.05f, 0.2f}, .size = {0.08f, 0.16f},
                              .colour = {0.75f, 0.75f, 0.75f, 0.45f}, .grow = 3.0f, .angle = 20.0f, .radius = 0.02f,
                              .additive = false, .rate = rocket ? 60.0f : 25.0f, .loop = true},
          engine::Mathf::Euler(0.0f, 180.0f, 0.0f));
  // Reaches the children that exist at this moment, so it has to stay after the model and the
  // particles; a child added later would keep its own layer.
  root->SetLayerRecursively(CombatTemplates::kProjectileLayer);
  return root;
}

// ---- pickups ----

engine::SceneObject* Pickup(engine::Scene& s, const char* name, game::AnimatorStates::PropType type, int num) {
  engine::SceneObject* root = s.CreateObject(name);
  auto* trigger = root->AddComponent<engine::SphereCollider>();
  trigger->SetRadius(0.7f);
  // Together with the radius, the trigger spans heights from -0.2 to 1.2, so it meets a character
  // standing on the ground.
  trigger->SetCenter({0.0f, 0.5f, 0.0f});
  trigger->SetIsTrigger(true);
  auto* prop = root->AddComponent<game::Prop>();
  prop->propType = type;
  prop->num = num;
  prop->cl = trigger;
  // The model is a child of its own, so it can be switched off while the trigger and the Prop on
  // the root stay.
  engine::SceneObject* shown = s.CreateObject("Model", root);
  shown->transform()->SetLocalPosition({0.0f, 0.5f, 0.0f});
  std::vector<engine::Mesh::Part> parts;
  // Adds to parts by reference, so the calls must come before the merge below.
  auto box = [&parts](glm::vec3 size, glm::vec3 at, glm::vec4 colour) {
    engine::Mesh::Part p{engine::Mesh::Box(size), glm::translate(glm::mat4(1.0f), at)};
    p.color = colour;
    parts.push_back(p);
  };
  std::string meshName = name;
  if (type == game::AnimatorStates::PropType::加血包) {
    box({0.5f, 0.35f, 0.35f}, {0, 0, 0}, {0.95f, 0.95f, 0.95f, 1.0f});
    // The bars of the cross are 0.37 deep against the case's 0.35, so they stand out by 0.01 at
    // the front and back instead of flickering in the same plane.
    box({0.3f, 0.08f, 0.37f}, {0, 0, 0}, {0.85f, 0.1f, 0.1f, 1.0f});
    box({0.08f, 0.3f, 0.37f}, {0, 0, 0}, {0.85f, 0.1f, 0.1f, 1.0f});
  } else if (type == game::AnimatorStates::PropType::钱) {
    // The centres are at -0.1, -0.03 and 0.04. With bundles 0.06 high this leaves gaps of 0.01,
    // and the band below spans the whole stack, from -0.13 to 0.07.
    for (int i = 0; i < 3; ++i)
      box({0.36f, 0.06f, 0.18f}, {0.0f, -0.1f + 0.07f * static_cast<float>(i), 0.02f * static_cast<float>(i)},
          {0.25f, 0.65f, 0.3f, 1.0f});
    box({0.06f, 0.2f, 0.19f}, {0.0f, -0.03f, 0.02f}, {0.9f, 0.8f, 0.3f, 1.0f});
  } else {
    // Other types share this crate, so PlacePickups can change the ammunition type afterwards
    // without the model being wrong.
    box({0.45f, 0.28f, 0.3f}, {0, 0, 0}, {0.3f, 0.35f, 0.2f, 1.0f});
    box({0.47f, 0.05f, 0.32f}, {0.0f, 0.1f, 0.0f}, {0.85f, 0.7f, 0.2f, 1.0f});
  }
  auto* r = shown->AddComponent<engine::MeshRenderer>(engine::Mesh::Merge(parts, meshName), engine::Material::Create(glm::vec4(1.0f), name));
  r->castShadows = false;
  // A glow under it, so it is seen from down the street.
  AddPuff(s, root, "Glow", {.count = 0, .life = {0.6f, 1.0f}, .speed = {0.2f, 0.5f}, .size = {0.08f, 0.16f},
                             .colour = type == game::AnimatorStates::PropType::加血包 ? glm::vec4(1.0f, 0.4f, 0.4f, 0.8f)
                                       : type == game::AnimatorStates::PropType::钱 ? glm::vec4(0.5f, 1.0f, 0.5f, 0.8f)
                                                                                    : glm::vec4(1.0f, 0.85f, 0.3f, 0.8f),
                             .grow = 0.2f, .angle = 10.0f, .radius = 0.3f, .rate = 10.0f, .loop = true},
          engine::Mathf::Euler(-90.0f, 0.0f, 0.0f));
  // Prop is given the model child, not the root, which would take the trigger with it.
  prop->propObject = shown;
  root->SetLayerRecursively(kTriggerLayer);
  return root;
}

// The HUD's floating label: the HUD places it and sets its text.
engine::SceneObject* ShowText(engine::Scene& s) {
  engine::SceneObject* root = s.CreateObject("showText");
  auto* rt = root->AddComponent<engine::RectTransform>();
  // Centred on its parent until the HUD moves it.
  rt->Set(glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f), {360.0f, 60.0f});
  auto* text = root->AddComponent<engine::Text>();
  text->fontSize = 40.0f;
  text->color = {1.0f, 0.95f, 0.6f, 1.0f};
  text->effect = engine::Text::Effect::Outline;
  return root;
}

}  // namespace

void CombatTemplates::Register(engine::Engine& e) {
  auto reg = [&e](const std::string& key, std::function<engine::SceneObject*(engine::Scene&)> f) {
    // The builder is captured by value because it is called long after reg has returned. The
    // prefix must match the one used to instantiate.
    e.RegisterTemplate(ResoucePool::PREFIX_PREFAB + key, [f](engine::Scene& s) {
      // Stays open for the whole build and closes after the builder has returned its root.
      engine::Scene::BuildScope scope(s);
      return f(s);
    });
  };
  reg(ResoucePool::gunFire, GunFire);
  reg(ResoucePool::shotgunFire, ShotgunFire);
  reg(ResoucePool::RPGFire, RpgFire);
  reg(ResoucePool::blaster, [](engine::Scene& s) { return Blaster(s, "blaster", {0.4f, 1.0f, 0.6f, 1.0f}, 25.0f); });
  reg(ResoucePool::blaster_fast, [](engine::Scene& s) { return Blaster(s, "blaster_fast", {0.5f, 0.8f, 1.0f, 1.0f}, 60.0f); });
  reg(ResoucePool::normalHit, NormalHit);
  reg(ResoucePool::bobm, Bobm);
  reg(ResoucePool::Smoke, Smoke);
  reg(ResoucePool::frostbeam, FrostBeam);
  reg(ResoucePool::launcherButtle, [](engine::Scene& s) { return Projectile(s, "Launcher_projectile", false); });
  reg(ResoucePool::RPG, [](engine::Scene& s) { return Projectile(s, "RPG Ammo", true); });
  // Cash from a few coins' worth up, a real dose of health, three base cartridges.
  reg(ResoucePool::Money, [](engine::Scene& s) { return Pickup(s, "Money", game::AnimatorStates::PropType::钱, 20); });
  reg(ResoucePool::Healthpack, [](engine::Scene& s) { return Pickup(s, "Healthpack", game::AnimatorStates::PropType::加血包, 25); });
  // The ammunition type is a starting value; PlacePickups gives its pickups another one in turn.
  reg(ResoucePool::Bullets, [](engine::Scene& s) { return Pickup(s, "Bullets", game::AnimatorStates::PropType::AK47子弹, 3); });
  reg(ResoucePool::UItext, ShowText);
}

}  // namespace content
