/*
 * Builds the vehicles, their wrecks, the damage smoke and the explosion from boxes, cylinders and
 * particle systems in code. Register stores one builder per pool key with the engine, and a
 * builder runs when an object of that key is instantiated. The numbers come from the rows of
 * kKinds, and the helpers for body, wheels, door, controls and sounds each add children to the
 * root and write pointers to them into its CarController. So the controller is added first, and
 * whatever uses cc->rig comes after BodyPhysics. Roots have their ground at y 0 and their nose
 * towards +z, and size holds length, width and height in that order.
 */
#include "content/vehicles/VehicleTemplates.h"

#include <tuple>

#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "content/vehicles/VehicleContent.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/CarCollider.h"
#include "game/combat/Weapon.h"
#include "game/core/AnimatorStates.h"
#include "game/core/ResoucePool.h"
#include "game/vehicles/CarController.h"

namespace content {

namespace {

using game::AnimatorStates;
using CI = AnimatorStates::CarIndex;
using DI = AnimatorStates::CarDeadIndex;
using Shape = VehicleTemplates::Shape;
using engine::Mathf;

// The chosen values. The sports car: light, strong and quick to steer, grippy tyres; the van:
// heavy, long and slow to turn; the limousine: long and soft; the jeep: heavy but strong.
// mass kg | torque N m | top km/h | steer ° | hp | length, width, roof m | wheel m | colour | wreck |
// police | kind | tyre grip forward, sideways.
const std::vector<VehicleTemplates::Kind> kKinds = {
    {CI::Ferrari, "car/Ferrari", Shape::Sports, 1200, 800, 170, 39, 300, {4.4f, 1.9f, 1.15f}, 0.34f,
     {0.85f, 0.05f, 0.05f}, DI::DestroyedFerrari, false, 0, 1.5f, 1.3f},
    {CI::Jeep, "car/Jeep", Shape::Jeep, 1900, 1200, 120, 35, 400, {4.2f, 2.0f, 1.9f}, 0.42f,
     {0.33f, 0.4f, 0.22f}, DI::DestroyedJeep, false, 0, 1.15f, 1.0f},
    {CI::PoliceCar, "car/PoliceCar", Shape::Sedan, 1500, 950, 150, 38, 350, {4.7f, 1.9f, 1.5f}, 0.36f,
     {0.92f, 0.92f, 0.95f}, DI::DestroyedPolice, true, 0, 1.25f, 1.1f},
    {CI::StandAsideCar1, "car/StandAsideCar1", Shape::Sedan, 1300, 750, 120, 38, 300, {4.1f, 1.8f, 1.45f}, 0.34f,
     {0.15f, 0.3f, 0.7f}, DI::DestroyedCar1, false, 0, 1.2f, 1.05f},
    {CI::StandAsideCar30, "car/StandAsideCar30", Shape::Sedan, 1400, 800, 120, 37, 300, {4.5f, 1.85f, 1.45f},
     0.35f, {0.2f, 0.5f, 0.3f}, DI::DestroyedCar30, false, 0, 1.2f, 1.05f},
    {CI::Taxi, "car/Taxi", Shape::Sedan, 1450, 850, 130, 38, 300, {4.6f, 1.9f, 1.5f}, 0.36f,
     {0.98f, 0.78f, 0.05f}, DI::DestroyedTaxi, false, 0, 1.2f, 1.05f},
    {CI::Van, "car/Van", Shape::Van, 2600, 1250, 95, 30, 500, {5.2f, 2.1f, 2.4f}, 0.42f, {0.9f, 0.9f, 0.88f},
     DI::DestroyedVan, false, 0, 1.1f, 0.95f},
    {CI::Limusine, "car/Limusine", Shape::Limo, 2400, 1100, 130, 30, 450, {7.0f, 1.95f, 1.4f}, 0.36f,
     {0.05f, 0.05f, 0.06f}, DI::DestroyedLimusine, false, 0, 1.15f, 1.0f},
    // The police car of the spawners: a siren in place of the radio.
    {CI::PoliceCar, "car/roleCar/PoliceCar", Shape::Sedan, 1500, 950, 150, 38, 350, {4.7f, 1.9f, 1.5f}, 0.36f,
     {0.92f, 0.92f, 0.95f}, DI::DestroyedPolice, true, 0, 1.25f, 1.1f},
    {CI::moto, "car/special/Motorcycle", Shape::Moto, 260, 330, 140, 30, 150, {2.1f, 0.7f, 1.1f}, 0.32f,
     {0.1f, 0.1f, 0.12f}, DI::DestroyedMotocrosser, false, 1, 1.3f, 1.3f},
    {CI::plane, "car/special/Helicopter", Shape::Heli, 1500, 0, 0, 0, 500, {7.5f, 2.2f, 2.6f}, 0.0f,
     {0.2f, 0.35f, 0.55f}, DI::DestroyedHelicopter, false, 2, 1.0f, 1.0f},
};

std::shared_ptr<engine::Material> Shared(const char* name, glm::vec4 colour, glm::vec3 glow = glm::vec3(0.0f)) {
  auto m = engine::Material::Create(colour, name);
  m->emissive = glow;
  return m;
}

// Made on the first call and shared by every painted part afterwards, so a change to it shows on
// all vehicles. It is white because the colours are stored in the meshes that Builder makes.
const std::shared_ptr<engine::Material>& PaintMaterial() {
  static auto m = [] {
    auto p = Shared("vehicle_paint", glm::vec4(1.0f));
    p->smoothness = 0.6f;
    return p;
  }();
  return m;
}
const std::shared_ptr<engine::Material>& TyreMaterial() {
  static auto m = Shared("vehicle_tyre", {0.06f, 0.06f, 0.06f, 1.0f});
  return m;
}
const std::shared_ptr<engine::Material>& HeadlightMaterial() {
  static auto m = Shared("vehicle_headlight", {1.0f, 0.97f, 0.85f, 1.0f}, {0.9f, 0.85f, 0.7f});
  return m;
}
const std::shared_ptr<engine::Material>& TaillightMaterial() {
  static auto m = Shared("vehicle_taillight", {0.8f, 0.05f, 0.05f, 1.0f}, {0.6f, 0.02f, 0.02f});
  return m;
}
const std::shared_ptr<engine::Material>& RedLampMaterial() {
  static auto m = Shared("vehicle_lamp_red", {1.0f, 0.1f, 0.1f, 1.0f}, {1.0f, 0.05f, 0.05f});
  return m;
}
const std::shared_ptr<engine::Material>& BlueLampMaterial() {
  static auto m = Shared("vehicle_lamp_blue", {0.1f, 0.2f, 1.0f, 1.0f}, {0.05f, 0.15f, 1.0f});
  return m;
}
// White like the paint, with the burnt colours in the mesh, but kept apart so that wrecks don't
// take on the paint's smoothness.
const std::shared_ptr<engine::Material>& WreckMaterial() {
  static auto m = Shared("vehicle_wreck", {1.0f, 1.0f, 1.0f, 1.0f});
  return m;
}

// Boxes into one coloured mesh.
class Builder {
 public:
  void Box(glm::vec3 centre, glm::vec3 size, glm::vec3 colour, glm::vec3 euler = glm::vec3(0.0f)) {
    static const std::shared_ptr<const engine::Mesh> unit = engine::Mesh::Box();
    // Scale applies first, then the turn, then the move. The size is thus measured along the box's
    // own axes, and a tilted box keeps its right angles.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(Mathf::Euler(euler)) *
                  glm::scale(glm::mat4(1.0f), size);
    parts_.push_back({unit, m, glm::vec4(colour, 1.0f)});
  }
  void Cylinder(glm::vec3 centre, float radius, float length, glm::vec3 colour, glm::vec3 euler) {
    static const std::shared_ptr<const engine::Mesh> unit = engine::Mesh::Cylinder(0.5f, 2.0f, 10);
    // The unit cylinder has radius 0.5 and height 2 along y, hence the factors. Radius 0.34 and
    // length 0.26 give scales of 0.68 and 0.13, which bring it back to 0.34 and 0.26.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre) * glm::mat4_cast(Mathf::Euler(euler)) *
                  glm::scale(glm::mat4(1.0f), {radius * 2.0f, length * 0.5f, radius * 2.0f});
    parts_.push_back({unit, m, glm::vec4(colour, 1.0f)});
  }
  // Merges the collected parts into one mesh, so a whole body is one renderer with one material.
  engine::MeshPtr Build(const std::string& name) const { return engine::Mesh::Merge(parts_, name); }

 private:
  std::vector<engine::Mesh::Part> parts_;
};

engine::SceneObject* Child(engine::Scene& s, const char* name, engine::SceneObject* parent, glm::vec3 local,
                           glm::vec3 euler = glm::vec3(0.0f)) {
  engine::SceneObject* o = s.CreateObject(name, parent);
  // The pose is local to the parent, so positions given to Child are in the root's frame as long
  // as the parent is an unmoved child of the root or the root itself.
  o->transform()->SetLocalPositionAndRotation(local, Mathf::Euler(euler));
  return o;
}

void Lamp(engine::Scene& s, engine::SceneObject* parent, const char* name, glm::vec3 at, glm::vec3 size,
          const std::shared_ptr<engine::Material>& mat) {
  engine::SceneObject* o = Child(s, name, parent, at);
  // The mesh is a unit box, so the scale is the lamp's size in metres.
  o->transform()->SetLocalScale(size);
  auto* r = o->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(), mat);
  // A lamp is a thin plate on the body, whose own shadow already covers it.
  r->castShadows = false;
}

const glm::vec3 kGlass(0.12f, 0.16f, 0.2f);
const glm::vec3 kDark(0.08f, 0.08f, 0.09f);
const glm::vec3 kChrome(0.7f, 0.7f, 0.72f);

// The painted body of a car, in the root's frame (ground at y 0, nose towards +z).
engine::MeshPtr CarBody(const VehicleTemplates::Kind& k, bool wreck) {
  Builder b;
  // For the taxi L is 4.6, W 1.9, H 1.5 and r 0.36, which puts the sill at 0.324 and the belt at
  // 0.912, halfway from there to the roof.
  const float L = k.size.x, W = k.size.y, H = k.size.z, r = k.wheelRadius;
  const glm::vec3 paint = wreck ? glm::vec3(0.12f, 0.11f, 0.1f) : k.colour;
  const glm::vec3 glass = wreck ? glm::vec3(0.05f) : kGlass;
  const float sill = r * 0.9f;                  // underside of the body
  const float belt = sill + (H - sill) * 0.5f;  // top of the lower body
  // Only the car shapes come here, since the motorcycle and the helicopter have their own builders
  // and wrecks.
  switch (k.shape) {
    case Shape::Sports:
      b.Box({0.0f, (sill + belt) * 0.5f, 0.0f}, {W, belt - sill, L}, paint);
      // Turned 4 degrees about x so that the bonnet slopes and does not lie flat on the lower
      // body.
      b.Box({0.0f, belt + 0.05f, L * 0.3f}, {W * 0.96f, 0.1f, L * 0.35f}, paint, {-4.0f, 0.0f, 0.0f});  // bonnet
      b.Box({0.0f, (belt + H) * 0.5f, -L * 0.05f}, {W * 0.82f, H - belt, L * 0.38f}, glass);          // cabin
      b.Box({0.0f, H - 0.02f, -L * 0.07f}, {W * 0.78f, 0.04f, L * 0.3f}, paint);
      b.Box({0.0f, belt + 0.12f, -L * 0.47f}, {W * 0.9f, 0.05f, 0.3f}, kDark);  // spoiler
      b.Box({-W * 0.35f, belt + 0.05f, -L * 0.47f}, {0.05f, 0.12f, 0.05f}, kDark);
      b.Box({W * 0.35f, belt + 0.05f, -L * 0.47f}, {0.05f, 0.12f, 0.05f}, kDark);
      break;
    case Shape::Sedan:
    case Shape::Limo:
      b.Box({0.0f, (sill + belt) * 0.5f, 0.0f}, {W, belt - sill, L}, paint);
      // The limousine shares the sedan's parts with a longer cabin: 0.62 of 7.0 m is 4.34 m,
      // against 0.45 of 4.6 m, or 2.07 m, for the taxi.
      b.Box({0.0f, (belt + H) * 0.5f, -L * 0.05f}, {W * 0.9f, H - belt, L * (k.shape == Shape::Limo ? 0.62f : 0.45f)},
            glass);
      b.Box({0.0f, H - 0.03f, -L * 0.05f}, {W * 0.86f, 0.06f, L * (k.shape == Shape::Limo ? 0.6f : 0.42f)}, paint);
      if (k.shape == Shape::Limo) {
        b.Box({-W * 0.5f, belt - 0.05f, 0.0f}, {0.02f, 0.05f, L * 0.95f}, kChrome);
        b.Box({W * 0.5f, belt - 0.05f, 0.0f}, {0.02f, 0.05f, L * 0.95f}, kChrome);
      }
      break;
    case Shape::Jeep:
      b.Box({0.0f, (sill + belt) * 0.5f, 0.0f}, {W, belt - sill, L}, paint);
      b.Box({0.0f, (belt + H) * 0.5f, -L * 0.1f}, {W * 0.95f, H - belt, L * 0.6f}, glass);
      b.Box({0.0f, H - 0.04f, -L * 0.1f}, {W * 0.97f, 0.08f, L * 0.62f}, paint);
      b.Box({0.0f, belt - 0.1f, -L * 0.5f - 0.15f}, {0.7f, 0.7f, 0.25f}, kDark);  // spare wheel
      b.Box({0.0f, sill + 0.1f, L * 0.5f + 0.05f}, {W * 0.9f, 0.15f, 0.1f}, kDark);  // bull bar
      break;
    case Shape::Van:
      // The box runs from -0.5 L to 0.34 L, and the low front part from 0.34 L to 0.5 L, so the
      // two meet without a gap. A change to one share needs the matching change in the other.
      b.Box({0.0f, (sill + H) * 0.5f, -L * 0.08f}, {W, H - sill, L * 0.84f}, paint);  // box
      b.Box({0.0f, (sill + belt) * 0.5f, L * 0.42f}, {W * 0.98f, belt - sill, L * 0.16f}, paint);
      // Set at 0.34 L, where box and front part meet, and tilted back as the windscreen.
      b.Box({0.0f, belt + 0.35f, L * 0.34f + 0.01f}, {W * 0.92f, 0.6f, 0.05f}, glass, {-20.0f, 0.0f, 0.0f});
      b.Box({-W * 0.5f - 0.01f, belt + 0.35f, L * 0.28f}, {0.02f, 0.5f, 0.7f}, glass);
      b.Box({W * 0.5f + 0.01f, belt + 0.35f, L * 0.28f}, {0.02f, 0.5f, 0.7f}, glass);
      break;
    default: break;
  }
  // Bumpers and the grille.
  b.Box({0.0f, sill + 0.08f, L * 0.5f}, {W * 1.01f, 0.16f, 0.12f}, kDark);
  b.Box({0.0f, sill + 0.08f, -L * 0.5f}, {W * 1.01f, 0.16f, 0.12f}, kDark);
  // The roof sign and the police trim below are for whole cars only; a wreck is left plain.
  if (k.cartype == CI::Taxi && !wreck) b.Box({0.0f, H + 0.1f, -L * 0.05f}, {0.6f, 0.18f, 0.25f}, {1.0f, 0.95f, 0.6f});
  if (k.isPolice && !wreck) {
    // Black bonnet and boot, white doors, as the city's police cars are painted.
    b.Box({0.0f, belt + 0.005f, L * 0.36f}, {W * 1.005f, 0.02f, L * 0.28f}, kDark);
    // The plates stand out slightly from the body, 0.015 m above the belt and a little wider than
    // W. Lying exactly in its surfaces, they would flicker against the paint.
    b.Box({0.0f, belt + 0.005f, -L * 0.4f}, {W * 1.005f, 0.02f, L * 0.2f}, kDark);
    // The bar reaches from the roof to 0.08 m above it. BuildCar puts the lamps from 0.07 to 0.19
    // m, so they sit in it by 1 cm; move both together.
    b.Box({0.0f, H + 0.04f, -L * 0.05f}, {W * 0.7f, 0.08f, 0.3f}, kDark);  // the bar the lamps sit on
  }
  // data() is used as a C string here and in the builders, so the names in AnimatorStates must end
  // in a null character.
  return b.Build(std::string("car_") + AnimatorStates::Name(k.cartype).data());
}

engine::MeshPtr WheelMesh(float radius, float width) {
  Builder b;
  // The cylinder's axis is y, and the quarter turn about z lays it along x, the axle's direction.
  b.Cylinder(glm::vec3(0.0f), radius, width, {0.06f, 0.06f, 0.06f}, {0.0f, 0.0f, 90.0f});
  // The hub is 5 % and the spokes 8 % wider than the tyre, so each shows on the outer faces and is
  // not buried in it.
  b.Cylinder({0.0f, 0.0f, 0.0f}, radius * 0.55f, width * 1.05f, kChrome, {0.0f, 0.0f, 90.0f});
  b.Box(glm::vec3(0.0f), {width * 1.08f, radius * 0.25f, radius * 1.2f}, {0.3f, 0.3f, 0.32f});  // spokes show it turn
  return b.Build("wheel");
}

// The door on the driver's side, hinged at its front edge; the clip swings it open and shut.
void Door(engine::Scene& s, engine::SceneObject* root, const VehicleTemplates::Kind& k, game::CarController* cc) {
  // The same sill as in CarBody. If the formulas part, the door no longer lines up with the body.
  const float L = k.size.x, W = k.size.y, H = k.size.z, sill = k.wheelRadius * 0.9f;
  // A quarter of the length, at most 1.1 m: the 4.1 m car gets 1.025 m, while the 7 m limousine
  // stops at 1.1 m.
  const float doorLen = std::min(1.1f, L * 0.25f);
  engine::SceneObject* hinge = Child(s, "DoorHinge", root, {-W * 0.5f - 0.01f, 0.0f, L * 0.12f});
  // The door's centre is half its length behind the hinge, so turning the hinge swings the door
  // about its front edge. The scale is on the door and not on the hinge, which keeps the offset in
  // metres.
  engine::SceneObject* door = Child(s, "Door", hinge, {-0.02f, (sill + H * 0.85f) * 0.5f, -doorLen * 0.5f});
  door->transform()->SetLocalScale({0.04f, H * 0.85f - sill, doorLen});
  // The box mesh given here is replaced a few steps down by one that carries the paint colour.
  auto* dr = door->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(), PaintMaterial());
  (void)dr;
  // The door's own colour: a one-part mesh in the body's paint.
  Builder b;
  b.Box(glm::vec3(0.0f), glm::vec3(1.0f), k.colour);
  door->GetComponent<engine::MeshRenderer>()->mesh = b.Build("door");
  // Plays once in 1.2 s: open by 0.4 s, held until 0.8 s, shut at 1.2 s. The keys name the child
  // "DoorHinge", so renaming that object would leave the door still.
  auto clip = std::make_shared<engine::AnimationClip>("open", 1.2f, false);
  clip->AddRotationKey("DoorHinge", 0.0f, Mathf::Identity());
  clip->AddRotationKey("DoorHinge", 0.4f, Mathf::Euler(0.0f, -65.0f, 0.0f));
  clip->AddRotationKey("DoorHinge", 0.8f, Mathf::Euler(0.0f, -65.0f, 0.0f));
  clip->AddRotationKey("DoorHinge", 1.2f, Mathf::Identity());
  auto* player = root->AddComponent<engine::AnimationPlayer>();
  player->AddClip(clip);
  // The controller holds the player in otherAnim, the same list that takes the helicopter's rotor
  // animation.
  cc->otherAnim.push_back(player);
}

const char* EngineSound(const VehicleTemplates::Kind& k) {
  switch (k.shape) {
    case Shape::Sports: return "car/EngineSport";
    case Shape::Van:
    case Shape::Jeep: return "car/EngineDiesel";
    case Shape::Moto: return "car/EngineBike";
    case Shape::Heli: return "car/EngineHeli";
    // Sedans and limousines share the plain engine sound.
    default: return "car/Engine";
  }
}

void Sounds(engine::Scene& s, engine::SceneObject* root, const VehicleTemplates::Kind& k, game::CarController* cc) {
  engine::SceneObject* eng = Child(s, "EngineSound", root, {0.0f, 0.6f, k.size.x * 0.3f});
  auto* e = eng->AddComponent<engine::AudioSource>();
  // Only the sound's key goes to the controller. The source gets no clip here and does not play on
  // awake, so nothing sounds until something starts it.
  cc->engineSound = EngineSound(k);
  e->loop = true;
  e->playOnAwake = false;
  // Fully positional, and with linear rolloff it falls silent at maxDistance, here 60 m.
  e->spatialBlend = 1.0f;
  e->rolloffMode = engine::AudioRolloffMode::Linear;
  e->maxDistance = 60.0f;
  e->volume = 0.3f;
  e->pitch = 0.5f;
  cc->leaveSound = e;
  engine::SceneObject* radio = Child(s, "Radio", root, {0.0f, 0.9f, 0.0f});
  auto* r = radio->AddComponent<engine::AudioSource>();
  // Radio and siren share one source. The siren is twice as loud and carries 120 m, the radio only
  // 25 m.
  cc->radioSound = k.isPolice ? "car/Siren" : "car/Radio";
  r->loop = true;
  r->playOnAwake = false;
  r->spatialBlend = 1.0f;
  r->rolloffMode = engine::AudioRolloffMode::Linear;
  r->maxDistance = k.isPolice ? 120.0f : 25.0f;
  r->volume = k.isPolice ? 0.8f : 0.4f;
  cc->audioSource = r;
}

void Controls(engine::Scene& s, engine::SceneObject* root, game::CarController* cc, float side, float seatY,
              float wheelZ, float doorX) {
  // The boarding point beside the vehicle at ground level. The car command puts the police officer
  // here before seating him.
  cc->readyUpCarPos = Child(s, "readyUpCarPos", root, {doorX, 0.0f, 0.2f});
  cc->sit = Child(s, "sit", root, {side, seatY, -0.1f});
  // The hands are 0.18 m to each side of the seat's middle, at the steering wheel or handlebar;
  // the feet below are 0.45 m under the seat and further forward.
  cc->leftHand = Child(s, "leftHand", root, {side - 0.18f, seatY + 0.3f, wheelZ}, {0.0f, 0.0f, 90.0f});
  cc->rightHand = Child(s, "rightHand", root, {side + 0.18f, seatY + 0.3f, wheelZ}, {0.0f, 0.0f, -90.0f});
  cc->foot1 = Child(s, "foot1", root, {side - 0.12f, seatY - 0.45f, wheelZ + 0.45f});
  cc->foot2 = Child(s, "foot2", root, {side + 0.12f, seatY - 0.45f, wheelZ + 0.45f});
}

void Wheels(engine::Scene& s, engine::SceneObject* root, const VehicleTemplates::Kind& k, game::CarController* cc) {
  const float L = k.size.x, W = k.size.y, r = k.wheelRadius;
  const bool bike = k.shape == Shape::Moto;
  struct At {
    const char* name;
    float x, z;
  };
  // Distance of the axles from the middle. For the taxi 2.3 - 0.36 - 0.35 gives 1.59 m, and the
  // track below gives 0.95 - 0.126, or 0.824 m to each side. The bike uses 0.38 of its length and
  // has no track.
  const float axle = bike ? L * 0.38f : L * 0.5f - r - 0.35f;
  const float track = bike ? 0.0f : W * 0.5f - r * 0.35f;
  std::vector<At> at;
  if (bike)
    at = {{"WheelF", 0.0f, axle}, {"WheelR", 0.0f, -axle}};
  else
    at = {{"WheelFL", -track, axle}, {"WheelFR", track, axle}, {"WheelRL", -track, -axle}, {"WheelRR", track, -axle}};
  // One wheel of radius 1 and width 1 serves all vehicles; each wheel scales it to its own size
  // below.
  static const engine::MeshPtr carWheel = WheelMesh(1.0f, 1.0f);
  const float width = bike ? 0.12f : 0.26f;
  for (const At& a : at) {
    // The collider is 0.15 m above the wheel's centre at rest, half of the 0.3 m suspension
    // travel. At half travel the wheel's centre is then at height r and the tyre touches y 0.
    engine::SceneObject* w = Child(s, a.name, root, {a.x, r + 0.15f, a.z});
    // Set on each wheel as well as on the root, so the wheels too are on the car layer.
    w->SetLayer(AnimatorStates::car_layer);
    auto* wc = w->AddComponent<engine::WheelCollider>();
    wc->radius = r;
    wc->mass = bike ? 10.0f : 20.0f;
    wc->suspensionDistance = 0.3f;
    // Stiffer springs under the heavy models, so every car rests at half travel.
    wc->suspensionSpring.spring = 35000.0f * std::max(1.0f, k.mass / 1500.0f);
    // Scaled like the spring: the van's 2600 kg gives a factor of 1.73 and so about 7800, while
    // vehicles up to 1500 kg keep 4500.
    wc->suspensionSpring.damper = 4500.0f * std::max(1.0f, k.mass / 1500.0f);
    wc->forwardFriction.stiffness = k.gripForward;
    // Locked tyres still bite: a hard stop slides at most of the grip it has rolling.
    wc->forwardFriction.asymptoteValue = 0.85f;
    wc->sidewaysFriction.stiffness = k.gripSideways;
    // Filled in the same loop as wheelTransform, so the same index means the same wheel in both
    // lists. The order is front left, front right, rear left, rear right, or front and rear for
    // the bike.
    cc->wheelColliders.push_back(wc);
    engine::SceneObject* v = Child(s, (std::string(a.name) + "Mesh").c_str(), root, {a.x, r, a.z});
    engine::SceneObject* shape = Child(s, "Tyre", v, glm::vec3(0.0f));
    // The scale is on a child of the wheel's object, so that object can be moved and turned with
    // an unscaled pose of its own.
    shape->transform()->SetLocalScale({width, r, r});
    shape->AddComponent<engine::MeshRenderer>(carWheel, PaintMaterial());
    cc->wheelTransform.push_back(v);
  }
}

engine::SceneObject* Root(engine::Scene& s, const char* name) {
  engine::SceneObject* root = s.CreateObject(name);
  root->SetLayer(AnimatorStates::car_layer);
  return root;
}

void BodyPhysics(engine::Scene& s, engine::SceneObject* root, const VehicleTemplates::Kind& k, game::CarController* cc,
                 glm::vec3 centre, glm::vec3 size) {
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(k.mass);
  // Smooths the drawn motion between physics steps, which would otherwise show as jitter at higher
  // frame rates.
  body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
  body->SetAngularDrag(0.3f);
  auto* box = root->AddComponent<engine::BoxCollider>();
  box->SetCenter(centre);
  box->SetSize(size);
  auto* relay = root->AddComponent<game::CarCollider>();
  // The relay on the collider's object leads from a collision back to the controller.
  relay->cc = cc;
  // From here on cc->rig is set; the bike and the helicopter rely on it for their constraints.
  cc->rig = body;
  cc->carCollider = root;
  cc->PlayerCameraRoot = root;
  // Kept low, at 0.35 of the collider's height but no more than 0.45 m: about 0.41 m for the taxi,
  // while the van's 0.71 m is cut to 0.45 m. A higher point would make a vehicle tip more easily
  // in turns.
  cc->centerMass = Child(s, "centerMass", root, {0.0f, std::min(0.45f, size.y * 0.35f), 0.1f});
  // On top of the collider and forward by 0.3 of its length: y 1.5 and z 1.38 for the taxi.
  cc->effectPos = Child(s, "effectPos", root, {0.0f, centre.y + size.y * 0.5f, size.z * 0.3f});
}

void Tune(game::CarController* cc, const VehicleTemplates::Kind& k) {
  cc->cartype = k.cartype;
  cc->CarType = k.CarType;
  // A new vehicle starts with full hp.
  cc->maxHp = cc->hp = k.maxHp;
  cc->carSpeed = k.carSpeed;
  cc->maxSpeed = k.maxSpeed;
  cc->carAngleSeed = k.carAngleSeed;
  cc->carDeadIndex = k.dead;
  cc->isPolice = k.isPolice;
  // Only the van at 2600 kg and the limousine at 2400 kg pass the limit; the jeep at 1900 kg keeps
  // 10.
  cc->carAttack = k.mass > 2000.0f ? 14.0f : 10.0f;
}

engine::SceneObject* BuildCar(engine::Scene& s, const VehicleTemplates::Kind& k) {
  engine::SceneObject* root = Root(s, AnimatorStates::Name(k.cartype).data());
  // Added before the rest because each helper below writes its results into it.
  auto* cc = root->AddComponent<game::CarController>();
  Tune(cc, k);
  const float L = k.size.x, W = k.size.y, H = k.size.z, sill = k.wheelRadius * 0.9f;
  // The box reaches from the sill to the roof. The space below the sill stays free for the wheels,
  // which carry the car.
  BodyPhysics(s, root, k, cc, {0.0f, (sill + H) * 0.5f, 0.0f}, {W, H - sill, L});
  engine::SceneObject* model = Child(s, "Model", root, glm::vec3(0.0f));
  model->AddComponent<engine::MeshRenderer>(CarBody(k, false), PaintMaterial());
  Wheels(s, root, k, cc);
  Door(s, root, k, cc);
  // Repeats CarBody's belt line so that the lamps sit 0.1 m below it on the lower body.
  const float belt = sill + (H - sill) * 0.5f;
  // The lamps' centres are 1 cm beyond the body's end, so their faces stand clear of the paint.
  Lamp(s, root, "HeadlightL", {-W * 0.33f, belt - 0.1f, L * 0.5f + 0.01f}, {0.35f, 0.12f, 0.04f}, HeadlightMaterial());
  Lamp(s, root, "HeadlightR", {W * 0.33f, belt - 0.1f, L * 0.5f + 0.01f}, {0.35f, 0.12f, 0.04f}, HeadlightMaterial());
  Lamp(s, root, "TaillightL", {-W * 0.36f, belt - 0.1f, -L * 0.5f - 0.01f}, {0.3f, 0.1f, 0.04f}, TaillightMaterial());
  Lamp(s, root, "TaillightR", {W * 0.36f, belt - 0.1f, -L * 0.5f - 0.01f}, {0.3f, 0.1f, 0.04f}, TaillightMaterial());
  if (k.isPolice) {
    Lamp(s, root, "LightBarRed", {-W * 0.18f, H + 0.13f, -L * 0.05f}, {W * 0.3f, 0.12f, 0.24f}, RedLampMaterial());
    Lamp(s, root, "LightBarBlue", {W * 0.18f, H + 0.13f, -L * 0.05f}, {W * 0.3f, 0.12f, 0.24f}, BlueLampMaterial());
  }
  // The role stands 0.5 m below this point once seated: its hips low on the floor pan, its head
  // under the roof even in the low sports car.
  const float seat = sill + (k.shape == Shape::Van || k.shape == Shape::Jeep ? 0.45f : 0.1f);
  // The driver sits on the left, at negative x. The taxi gets a seat at x -0.42 and height 0.42
  // and a boarding point at x -1.7, which is 0.75 m outside the body. The van and the jeep seat
  // higher.
  Controls(s, root, cc, -W * 0.22f, seat, 0.35f, -W * 0.5f - 0.75f);
  Sounds(s, root, k, cc);
  return root;
}

engine::SceneObject* BuildMoto(engine::Scene& s, const VehicleTemplates::Kind& k) {
  engine::SceneObject* root = Root(s, "Motorcycle");
  auto* cc = root->AddComponent<game::CarController>();
  Tune(cc, k);
  const float r = k.wheelRadius;
  // The box is raised to 0.37 m at its underside, which leaves the two wheels to carry the bike.
  // It must come before the constraints, because it sets cc->rig.
  BodyPhysics(s, root, k, cc, {0.0f, r + 0.35f, 0.0f}, {0.45f, 0.6f, 1.7f});
  // A bike stays upright on its own: no roll, no pitch, it only turns.
  cc->rig->SetConstraints(engine::kFreezeRotationX | engine::kFreezeRotationZ);
  Builder b;
  b.Box({0.0f, r + 0.3f, 0.1f}, {0.3f, 0.35f, 1.0f}, k.colour);                        // frame and tank
  b.Box({0.0f, r + 0.52f, -0.3f}, {0.32f, 0.1f, 0.7f}, kDark);                          // seat
  b.Box({0.0f, r + 0.45f, 0.45f}, {0.34f, 0.22f, 0.4f}, {0.8f, 0.1f, 0.1f});            // tank
  b.Box({0.0f, r + 0.35f, 0.72f}, {0.06f, 0.75f, 0.06f}, kChrome, {-25.0f, 0.0f, 0.0f});  // fork
  b.Box({0.0f, r + 0.75f, 0.6f}, {0.7f, 0.04f, 0.04f}, kDark);                          // handlebar
  b.Box({0.18f, r - 0.05f, -0.4f}, {0.08f, 0.08f, 0.7f}, kChrome);                      // exhaust
  // The mesh is on the root itself, with no separate model child as in BuildCar.
  root->AddComponent<engine::MeshRenderer>(b.Build("motorcycle"), PaintMaterial());
  Wheels(s, root, k, cc);
  Lamp(s, root, "Headlight", {0.0f, r + 0.6f, 0.8f}, {0.16f, 0.16f, 0.06f}, HeadlightMaterial());
  Lamp(s, root, "Taillight", {0.0f, r + 0.5f, -0.7f}, {0.12f, 0.06f, 0.04f}, TaillightMaterial());
  Controls(s, root, cc, 0.15f, r + 0.95f, 0.55f, -1.0f);
  Sounds(s, root, k, cc);
  return root;
}

engine::SceneObject* BuildHeli(engine::Scene& s, const VehicleTemplates::Kind& k) {
  engine::SceneObject* root = Root(s, "Helicopter");
  auto* cc = root->AddComponent<game::CarController>();
  Tune(cc, k);
  cc->FlySpeed = 10.0f;
  cc->lookSpeed = 2.0f;
  // This box spans 0.3 m to 2.2 m in height; the skid box added below fills 0 to 0.3 m, so
  // together they reach the ground. There are no wheels, and the controller's wheel lists stay
  // empty.
  BodyPhysics(s, root, k, cc, {0.0f, 1.25f, 0.4f}, {2.0f, 1.9f, 3.6f});
  // Replaces the 0.3 that BodyPhysics has just set, so it has to come after it. The stronger drag
  // makes turning die down sooner.
  cc->rig->SetAngularDrag(2.0f);
  // Level always: the flight step turns it about the vertical only.
  cc->rig->SetConstraints(engine::kFreezeRotationX | engine::kFreezeRotationZ);
  Builder b;
  b.Box({0.0f, 1.25f, 0.4f}, {2.0f, 1.7f, 3.4f}, k.colour);                      // cabin
  b.Box({0.0f, 1.45f, 1.9f}, {1.7f, 1.1f, 0.6f}, kGlass, {20.0f, 0.0f, 0.0f});   // windscreen
  b.Box({0.0f, 1.55f, -2.6f}, {0.35f, 0.4f, 3.2f}, k.colour);                    // tail boom
  b.Box({0.0f, 2.0f, -4.0f}, {0.1f, 1.0f, 0.6f}, k.colour, {-20.0f, 0.0f, 0.0f});  // fin
  b.Box({-0.9f, 0.1f, 0.4f}, {0.1f, 0.1f, 3.2f}, kDark);                         // skids
  b.Box({0.9f, 0.1f, 0.4f}, {0.1f, 0.1f, 3.2f}, kDark);
  b.Box({-0.8f, 0.3f, 1.2f}, {0.06f, 0.45f, 0.06f}, kDark);
  b.Box({0.8f, 0.3f, 1.2f}, {0.06f, 0.45f, 0.06f}, kDark);
  b.Box({-0.8f, 0.3f, -0.4f}, {0.06f, 0.45f, 0.06f}, kDark);
  b.Box({0.8f, 0.3f, -0.4f}, {0.06f, 0.45f, 0.06f}, kDark);
  b.Box({0.0f, 2.2f, 0.4f}, {0.3f, 0.3f, 0.3f}, kDark);                          // mast
  root->AddComponent<engine::MeshRenderer>(b.Build("helicopter"), PaintMaterial());
  // Skid boxes to stand on the ground when no one flies it.
  auto* skid = Child(s, "Skids", root, glm::vec3(0.0f));
  skid->SetLayer(AnimatorStates::car_layer);
  auto* sb = skid->AddComponent<engine::BoxCollider>();
  sb->SetCenter({0.0f, 0.15f, 0.4f});
  sb->SetSize({1.9f, 0.3f, 3.2f});
  // The skids are an object of their own, so they need their own relay to the same controller.
  skid->AddComponent<game::CarCollider>()->cc = cc;
  // The rotor and the tail rotor spin while someone sits in.
  engine::SceneObject* rotor = Child(s, "Rotor", root, {0.0f, 2.4f, 0.4f});
  Builder rb;
  // Two crossed blades of 7.5 m, centred on the object's origin so that they turn about the mast.
  rb.Box(glm::vec3(0.0f), {0.25f, 0.05f, 7.5f}, kDark);
  rb.Box(glm::vec3(0.0f), {7.5f, 0.05f, 0.25f}, kDark);
  rotor->AddComponent<engine::MeshRenderer>(rb.Build("rotor"), PaintMaterial());
  engine::SceneObject* tail = Child(s, "TailRotor", root, {0.2f, 1.8f, -4.0f});
  Builder tb;
  tb.Box(glm::vec3(0.0f), {0.04f, 1.2f, 0.15f}, kDark);
  tail->AddComponent<engine::MeshRenderer>(tb.Build("tail_rotor"), PaintMaterial());
  // One full turn in 0.4 s, repeated.
  auto spin = std::make_shared<engine::AnimationClip>("spin", 0.4f, true);
  // Five keys a quarter turn apart, from 0 degrees at 0 s to 360 at 0.4 s. Keys at 0 and 360 alone
  // would be the same rotation, and the blend between them would not move the blades.
  for (int i = 0; i <= 4; ++i) {
    const float t = 0.1f * static_cast<float>(i);
    spin->AddRotationKey("Rotor", t, Mathf::Euler(0.0f, 90.0f * static_cast<float>(i), 0.0f));
    // The tail rotor turns about x, its axle, where the main rotor turns about y. Both names must
    // match the child objects above.
    spin->AddRotationKey("TailRotor", t, Mathf::Euler(90.0f * static_cast<float>(i), 0.0f, 0.0f));
  }
  auto* player = root->AddComponent<engine::AnimationPlayer>();
  player->AddClip(spin);
  cc->otherAnim.push_back(player);
  Lamp(s, root, "BeaconRed", {-1.0f, 1.3f, 0.4f}, {0.08f, 0.08f, 0.08f}, RedLampMaterial());
  Lamp(s, root, "Searchlight", {0.0f, 0.4f, 2.0f}, {0.25f, 0.15f, 0.1f}, HeadlightMaterial());
  // The machine gun and the rocket pods under the cabin.
  using WT = AnimatorStates::WeaponType;
  // One gun in the middle and a rocket pod 1.1 m to each side, each a Weapon of its own with the
  // type that the planefire command asks for.
  for (auto [name, x, type] : {std::tuple{"Gun", 0.0f, WT::飞机机枪}, std::tuple{"RocketsL", -1.1f, WT::飞机火箭弹},
                               std::tuple{"RocketsR", 1.1f, WT::飞机火箭弹}}) {
    engine::SceneObject* g = Child(s, name, root, {x, 0.55f, 1.6f});
    auto* w = g->AddComponent<game::Weapon>();
    w->weaponType = type;
    // The effect point is half a metre ahead of the weapon, near the front end of its barrel.
    w->effect = Child(s, "Muzzle", g, {0.0f, 0.0f, 0.5f});
    engine::SceneObject* barrel = Child(s, "Barrel", g, glm::vec3(0.0f));
    barrel->transform()->SetLocalScale(type == WT::飞机机枪 ? glm::vec3(0.1f, 0.1f, 0.9f) : glm::vec3(0.25f, 0.25f, 1.0f));
    barrel->AddComponent<engine::MeshRenderer>(engine::Mesh::Box(), TyreMaterial());
  }
  // The pilot sits on the left at x -0.45, and the boarding point is 1.9 m out, clear of the 2 m
  // wide cabin and the skids.
  Controls(s, root, cc, -0.45f, 1.35f, 1.3f, -1.9f);
  Sounds(s, root, k, cc);
  return root;
}

// The damage smoke: grey puffs rising from the engine bay.
engine::SceneObject* BuildSmoke(engine::Scene& s) {
  engine::SceneObject* o = s.CreateObject("SmokeSFX");
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->loop = true;
  // Two puffs a second that live 2.5 to 3.5 s keep about 5 to 7 in the air at a time.
  ps->startLifetime = {2.5f, 3.5f};
  ps->startSpeed = {1.5f, 2.5f};
  ps->startSize = {0.9f, 1.5f};
  ps->sizeOverLifetime = 3.5f;
  ps->startColor = {0.18f, 0.18f, 0.18f, 0.85f};
  ps->colorOverLifetime = {{0.0f, {1.0f, 1.0f, 1.0f, 0.8f}}, {1.0f, {1.0f, 1.0f, 1.0f, 0.0f}}};
  // Negative, so the puffs are drawn upwards as they age.
  ps->gravityModifier = -0.05f;
  // Puffs stay where they were released, so a moving car leaves a trail and does not drag the
  // cloud along.
  ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
  ps->rateOverTime = 2.0f;
  ps->shape = engine::ParticleSystem::Shape::Cone;
  ps->shapeAngle = 15.0f;
  ps->shapeRadius = 0.3f;
  // The cone emits along the object's z axis, and this turn points it up. The flames are a child
  // and turn with it.
  o->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
  // Flames under the smoke, shown with it.
  engine::SceneObject* fire = s.CreateObject("Fire", o);
  auto* f = fire->AddComponent<engine::ParticleSystem>();
  f->startLifetime = {0.4f, 0.8f};
  f->startSpeed = {1.0f, 2.0f};
  f->startSize = {0.6f, 1.1f};
  f->startColor = {1.0f, 0.55f, 0.1f, 1.0f};
  f->colorOverLifetime = {{0.0f, {1.0f, 1.0f, 0.6f, 1.0f}}, {1.0f, {1.0f, 0.2f, 0.0f, 0.0f}}};
  // Additive blending makes overlapping flames brighter, where the smoke above covers what is
  // behind it.
  f->additive = true;
  f->rateOverTime = 20.0f;
  f->shapeAngle = 20.0f;
  f->shapeRadius = 0.3f;
  return o;
}

// The explosion of a vehicle: a fireball, sparks and a plume, with its bang.
engine::SceneObject* BuildExplosion(engine::Scene& s) {
  engine::SceneObject* o = s.CreateObject("bobmCar");
  auto* ball = o->AddComponent<engine::ParticleSystem>();
  ball->loop = false;
  ball->duration = 1.0f;
  // No steady stream: the fireball is the single burst of 40 particles at time 0.
  ball->rateOverTime = 0.0f;
  ball->bursts = {{0.0f, 40, 1, 0.01f}};
  ball->startLifetime = {0.5f, 1.0f};
  ball->startSpeed = {3.0f, 8.0f};
  ball->startSize = {1.0f, 2.2f};
  ball->startColor = {1.0f, 0.6f, 0.15f, 1.0f};
  ball->colorOverLifetime = {{0.0f, {1.0f, 1.0f, 0.7f, 1.0f}}, {1.0f, {0.6f, 0.1f, 0.0f, 0.0f}}};
  ball->additive = true;
  ball->shape = engine::ParticleSystem::Shape::Sphere;
  ball->shapeRadius = 1.0f;
  engine::SceneObject* plume = s.CreateObject("Plume", o);
  auto* p = plume->AddComponent<engine::ParticleSystem>();
  p->loop = false;
  p->duration = 3.0f;
  // Eight puffs a second for 3 s give about 24. The last can live 3 s more, so the whole effect
  // needs up to 6 s before its object can go back to the pool without being cut short.
  p->rateOverTime = 8.0f;
  p->startLifetime = {2.0f, 3.0f};
  p->startSpeed = {1.5f, 3.0f};
  p->startSize = {1.5f, 2.5f};
  p->sizeOverLifetime = 2.5f;
  p->startColor = {0.15f, 0.14f, 0.13f, 0.8f};
  p->colorOverLifetime = {{0.0f, {1.0f, 1.0f, 1.0f, 0.9f}}, {1.0f, {1.0f, 1.0f, 1.0f, 0.0f}}};
  p->shapeAngle = 20.0f;
  // Points the plume's cone up; the fireball uses a sphere and needs no turn.
  plume->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
  return o;
}

}  // namespace

// The table is constant and lives as long as the program, so pointers and references to its rows
// stay valid.
const std::vector<VehicleTemplates::Kind>& VehicleTemplates::Kinds() { return kKinds; }

const VehicleTemplates::Kind* VehicleTemplates::Find(const std::string& name) {
  // Row 8 is the spawners' police car, found by position. Inserting or moving rows above it means
  // changing this index and the one in the loop.
  if (name == "policecrew") return &kKinds[8];
  for (const Kind& k : kKinds) {
    // Without this skip the row's own key would find it too; as it stands only policecrew does,
    // and PoliceCar means car/PoliceCar.
    if (&k == &kKinds[8]) continue;
    const std::string index(AnimatorStates::Name(k.cartype));
    // Three spellings reach a row: "Taxi", "Taxi_Normal" and "car/Taxi". Case counts, and a name
    // that fits no row gives null.
    if (name == index || name == index + "_Normal" || name == k.key) return &k;
  }
  return nullptr;
}

const VehicleTemplates::Kind& VehicleTemplates::Of(AnimatorStates::CarIndex index) {
  // The first match wins, so PoliceCar gives the ordinary police car and not the spawners'. An
  // index without a row gives the first row, so the result is always usable.
  for (const Kind& k : kKinds)
    if (k.cartype == index) return k;
  return kKinds[0];
}

engine::SceneObject* VehicleTemplates::BuildVehicle(engine::Scene& s, const Kind& k) {
  switch (k.shape) {
    case Shape::Moto: return BuildMoto(s, k);
    case Shape::Heli: return BuildHeli(s, k);
    // The sports car, sedan, limousine, jeep and van share one builder and differ in CarBody.
    default: return BuildCar(s, k);
  }
}

engine::SceneObject* VehicleTemplates::BuildWreck(engine::Scene& s, AnimatorStates::CarDeadIndex dead) {
  const Kind* kind = nullptr;
  // The loop runs to the end, so the last match wins. For the police wreck that is the spawners'
  // row, which has the same sizes and mass as the ordinary one.
  for (const Kind& k : kKinds)
    if (k.dead == dead) kind = &k;
  engine::SceneObject* root = s.CreateObject(AnimatorStates::Name(dead).data());
  auto* tag = root->AddComponent<VehicleTag>();
  // The same key as the wreck's template in Register, without the prefix.
  tag->key = "car/deadCar/" + std::string(AnimatorStates::Name(dead));
  tag->wreck = true;
  // A wreck index that no vehicle names is built on StandAsideCar1.
  if (!kind) kind = &kKinds[3];
  // A copy, because the height and the wheel radius are changed below and the shared table must
  // stay as it is.
  Kind k = *kind;
  // A burnt shell, sunk onto its rims, a little crushed.
  k.size.z *= 0.85f;
  auto* body = root->AddComponent<engine::Rigidbody>();
  body->SetMass(k.mass);
  auto* box = root->AddComponent<engine::BoxCollider>();
  if (k.shape == Shape::Heli) {
    // The helicopter and motorcycle wrecks have fixed sizes of their own; the crushing of size.z
    // above has no effect on them.
    box->SetCenter({0.0f, 0.9f, 0.0f});
    box->SetSize({2.0f, 1.6f, 3.4f});
    Builder b;
    b.Box({0.0f, 0.9f, 0.0f}, {2.0f, 1.5f, 3.4f}, {0.12f, 0.11f, 0.1f});
    b.Box({0.0f, 1.2f, -2.6f}, {0.35f, 0.4f, 2.4f}, {0.1f, 0.1f, 0.1f}, {10.0f, 15.0f, 0.0f});
    b.Box({1.5f, 1.8f, 0.0f}, {0.2f, 0.05f, 3.5f}, {0.08f, 0.08f, 0.08f}, {0.0f, 40.0f, 20.0f});
    root->AddComponent<engine::MeshRenderer>(b.Build("wreck_heli"), WreckMaterial());
  } else if (k.shape == Shape::Moto) {
    box->SetCenter({0.0f, 0.3f, 0.0f});
    box->SetSize({0.6f, 0.5f, 1.8f});
    Builder b;
    b.Box({0.0f, 0.25f, 0.0f}, {0.35f, 0.3f, 1.8f}, {0.1f, 0.1f, 0.1f}, {0.0f, 0.0f, 80.0f});
    root->AddComponent<engine::MeshRenderer>(b.Build("wreck_moto"), WreckMaterial());
  } else {
    // Worked out before the wheel radius shrinks. CarBody takes 0.9 of the shrunk 0.55, or 0.495
    // of the old radius, so the collider's 0.5 meets the visible underside: 0.18 m against 0.178 m
    // for the taxi.
    const float sill = k.wheelRadius * 0.5f;
    box->SetCenter({0.0f, (sill + k.size.z) * 0.5f, 0.0f});
    // Size is length, width, height, while the box wants x, y, z, hence the order. The taxi's
    // wreck is 1.275 m high instead of 1.5 m.
    box->SetSize({k.size.y, k.size.z - sill, k.size.x});
    k.wheelRadius *= 0.55f;
    root->AddComponent<engine::MeshRenderer>(CarBody(k, true), WreckMaterial());
    // Bare rims.
    for (float x : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f}) {
        // One rim per corner, 0.15 m in from the side and 0.7 m from the end: x 0.8 and z 1.6 for
        // the taxi. They are meshes only, without wheel colliders, so the wreck lies on its box.
        engine::SceneObject* rim = Child(s, "Rim", root,
                                         {x * (k.size.y * 0.5f - 0.15f), 0.2f, z * (k.size.x * 0.5f - 0.7f)},
                                         {0.0f, 0.0f, 90.0f});
        rim->transform()->SetLocalScale({0.4f, 0.1f, 0.4f});
        rim->AddComponent<engine::MeshRenderer>(engine::Mesh::Cylinder(), TyreMaterial());
      }
  }
  return root;
}

void VehicleTemplates::Register(engine::Engine& e) {
  const std::string& pre = game::ResoucePool::PREFIX_PREFAB;
  for (const Kind& k : kKinds) {
    // The lambda keeps a pointer to the row, which is valid because the table outlives the
    // engine's use of it; a reference to the loop variable k would read less clearly.
    const Kind* kind = &k;
    e.RegisterTemplate(pre + k.key, [kind](engine::Scene& s) { return BuildVehicle(s, *kind); });
  }
  // Counts through the enum's values from 0 to DestroyedVan, so a wreck index added after
  // DestroyedVan gets no template unless this bound moves.
  for (int d = 0; d <= static_cast<int>(DI::DestroyedVan); ++d) {
    const auto dead = static_cast<DI>(d);
    e.RegisterTemplate(pre + "car/deadCar/" + std::string(AnimatorStates::Name(dead)),
                       [dead](engine::Scene& s) { return BuildWreck(s, dead); });
  }
  e.RegisterTemplate(pre + game::ResoucePool::Smoke, [](engine::Scene& s) { return BuildSmoke(s); });
  e.RegisterTemplate(pre + game::ResoucePool::bobmCar, [](engine::Scene& s) { return BuildExplosion(s); });
}

}  // namespace content
