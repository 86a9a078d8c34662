/*
 * Builds the weapon a character holds out of simple boxes and cylinders, with no model asset
 * involved. A table row gives each type a shape, two colours and a length; the shape picks a
 * recipe of parts, and arming a mount merges those parts into one mesh and hangs it below the
 * mount. The length in the row sizes the parts and also places the muzzle point, so a change to a
 * recipe's front end has to be checked against the muzzle distance. Merged meshes and the single
 * material stay in function statics and outlive the scene that first asked for them.
 */
#include "content/combat/WeaponModels.h"

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/Weapon.h"

namespace content {

namespace {

using WT = game::AnimatorStates::WeaponType;

// The shapes a weapon is put together from. The grip's frame: +Z along the fingers (where a
// barrel or a blade points), +Y up from the back of the hand.
enum class Shape { Pistol, Smg, Rifle, Shotgun, Machinegun, Launcher, Rocket, Laser, Rail, Gatling, Bat, Knife, Bar, Axe, None };

// The table fills this by position, so the order of the fields matters: swapping body and accent
// would compile and quietly exchange the colours.
struct Look {
  Shape shape;
  glm::vec4 body;    // the main colour
  glm::vec4 accent;  // grips, stocks, blades, glow
  float length;      // barrel or blade length, metres
};

// A type without a row falls to the default, which gives no parts and a muzzle length of 0. It can
// still be armed, but has neither model nor muzzle point.
Look LookOf(WT t) {
  const glm::vec4 black(0.12f, 0.12f, 0.13f, 1.0f), steel(0.55f, 0.57f, 0.6f, 1.0f), wood(0.45f, 0.27f, 0.12f, 1.0f),
      olive(0.3f, 0.36f, 0.2f, 1.0f), glowBlue(0.3f, 0.8f, 1.0f, 1.0f), chrome(0.8f, 0.82f, 0.85f, 1.0f);
  switch (t) {
    case WT::格洛克手枪: return {Shape::Pistol, black, black, 0.18f};
    case WT::马格南手枪: return {Shape::Pistol, chrome, wood, 0.24f};
    case WT::沙漠之鹰: return {Shape::Pistol, steel, black, 0.26f};
    case WT::UZI微冲: return {Shape::Smg, black, steel, 0.28f};
    case WT::爆能手枪: return {Shape::Pistol, {0.2f, 0.22f, 0.3f, 1.0f}, glowBlue, 0.22f};
    case WT::AK47: return {Shape::Rifle, black, wood, 0.75f};
    case WT::M4A1步枪: return {Shape::Rifle, black, black, 0.72f};
    case WT::霰弹猎枪: return {Shape::Shotgun, black, wood, 0.8f};
    case WT::短射猎枪: return {Shape::Shotgun, steel, wood, 0.5f};
    case WT::SPAS战斗霰弹枪: return {Shape::Shotgun, black, black, 0.75f};
    case WT::PKM: return {Shape::Machinegun, black, wood, 0.9f};
    case WT::榴弹发射器: return {Shape::Launcher, olive, black, 0.55f};
    case WT::镭射枪: return {Shape::Laser, {0.85f, 0.87f, 0.9f, 1.0f}, glowBlue, 0.6f};
    case WT::磁轨炮: return {Shape::Rail, {0.25f, 0.27f, 0.32f, 1.0f}, {0.4f, 1.0f, 0.7f, 1.0f}, 0.95f};
    case WT::RPG火箭发射器: return {Shape::Rocket, olive, {0.5f, 0.3f, 0.15f, 1.0f}, 1.0f};
    case WT::闪光枪: return {Shape::Launcher, {0.8f, 0.35f, 0.1f, 1.0f}, black, 0.4f};
    case WT::加特林机枪: return {Shape::Gatling, black, steel, 0.85f};
    case WT::接力棒: return {Shape::Bat, black, black, 0.6f};
    case WT::球棒: return {Shape::Bat, {0.8f, 0.65f, 0.42f, 1.0f}, wood, 0.85f};
    case WT::小刀: return {Shape::Knife, chrome, black, 0.12f};
    case WT::撬棍: return {Shape::Bar, {0.65f, 0.1f, 0.08f, 1.0f}, steel, 0.75f};
    case WT::高尔夫球棒: return {Shape::Bar, chrome, black, 0.95f};
    case WT::刀: return {Shape::Knife, steel, wood, 0.25f};
    case WT::斧: return {Shape::Axe, {0.75f, 0.1f, 0.08f, 1.0f}, wood, 0.75f};
    default: return {Shape::None, black, black, 0.0f};
  }
}

// The part is turned about its own origin first and then moved to its place. With the product the
// other way round, a tilted grip would also swing around the hand.
engine::Mesh::Part Box(glm::vec3 size, glm::vec3 at, glm::vec4 colour, glm::quat rot = engine::Mathf::Identity()) {
  engine::Mesh::Part p{engine::Mesh::Box(size), glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(rot)};
  p.color = colour;
  return p;
}

// A cylinder lying along +Z.
engine::Mesh::Part Tube(float radius, float length, glm::vec3 at, glm::vec4 colour) {
  // The quarter turn about X brings the cylinder's axis from Y to Z, so length runs the way the
  // barrel points.
  engine::Mesh::Part p{engine::Mesh::Cylinder(radius, length, 10),
                       glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(engine::Mathf::Euler(90.0f, 0.0f, 0.0f))};
  p.color = colour;
  return p;
}

// Positions are centres in the grip's frame, so a part of length n placed at z covers z - n/2 to z
// + n/2. Most offsets scale with L, while grips and stocks keep fixed sizes because the hand does
// not grow with the weapon. A knife with L 0.25 has its handle from -0.05 to 0.05 and its blade
// from 0.05 to 0.30.
std::vector<engine::Mesh::Part> Parts(const Look& k) {
  const float L = k.length;
  std::vector<engine::Mesh::Part> p;
  switch (k.shape) {
    case Shape::Pistol:
      p.push_back(Box({0.035f, 0.05f, L}, {0.0f, 0.03f, L * 0.5f - 0.04f}, k.body));
      p.push_back(Box({0.03f, 0.11f, 0.045f}, {0.0f, -0.03f, 0.0f}, k.accent, engine::Mathf::Euler(-15.0f, 0.0f, 0.0f)));
      break;
    case Shape::Smg:
      p.push_back(Box({0.045f, 0.07f, L}, {0.0f, 0.03f, L * 0.5f - 0.08f}, k.body));
      p.push_back(Box({0.03f, 0.16f, 0.04f}, {0.0f, -0.06f, 0.05f}, k.accent));
      p.push_back(Box({0.03f, 0.1f, 0.04f}, {0.0f, -0.04f, -0.04f}, k.body));
      break;
    case Shape::Rifle:
    case Shape::Machinegun:
      p.push_back(Box({0.05f, 0.08f, L * 0.55f}, {0.0f, 0.04f, L * 0.2f}, k.body));
      p.push_back(Tube(0.012f, L * 0.45f, {0.0f, 0.05f, L * 0.72f}, k.body));
      p.push_back(Box({0.045f, 0.1f, 0.28f}, {0.0f, 0.0f, -0.22f}, k.accent));  // stock
      p.push_back(Box({0.03f, 0.16f, 0.05f}, {0.0f, -0.07f, 0.12f}, k.body, engine::Mathf::Euler(20.0f, 0.0f, 0.0f)));
      if (k.shape == Shape::Machinegun) p.push_back(Box({0.08f, 0.09f, 0.12f}, {0.0f, -0.04f, 0.28f}, k.accent));
      break;
    case Shape::Shotgun:
      p.push_back(Tube(0.02f, L, {0.0f, 0.05f, L * 0.5f}, k.body));
      p.push_back(Tube(0.018f, L * 0.7f, {0.0f, 0.01f, L * 0.4f}, k.body));
      p.push_back(Box({0.05f, 0.09f, 0.3f}, {0.0f, 0.01f, -0.2f}, k.accent));
      break;
    case Shape::Launcher:
      p.push_back(Tube(0.045f, L, {0.0f, 0.06f, L * 0.5f - 0.05f}, k.body));
      p.push_back(Box({0.04f, 0.12f, 0.05f}, {0.0f, -0.03f, 0.0f}, k.accent));
      p.push_back(Box({0.05f, 0.08f, 0.22f}, {0.0f, 0.03f, -0.2f}, k.accent));
      break;
    case Shape::Rocket:
      // The tube reaches 0.3 behind the grip and ends at L in front. With L 1.0 it spans -0.3 to
      // 1.0, and the wider end piece spans 0.89 to 1.01.
      p.push_back(Tube(0.055f, L + 0.3f, {0.0f, 0.09f, L * 0.5f - 0.15f}, k.body));
      p.push_back(Tube(0.07f, 0.12f, {0.0f, 0.09f, L - 0.05f}, k.accent));  // warhead end
      p.push_back(Box({0.03f, 0.12f, 0.05f}, {0.0f, -0.01f, 0.0f}, k.accent));
      break;
    case Shape::Laser:
      p.push_back(Box({0.07f, 0.1f, L * 0.7f}, {0.0f, 0.05f, L * 0.3f}, k.body));
      p.push_back(Tube(0.025f, L * 0.35f, {0.0f, 0.05f, L * 0.8f}, k.accent));
      p.push_back(Box({0.03f, 0.13f, 0.05f}, {0.0f, -0.05f, 0.05f}, k.body));
      break;
    case Shape::Rail:
      p.push_back(Box({0.06f, 0.1f, L * 0.6f}, {0.0f, 0.05f, L * 0.25f}, k.body));
      p.push_back(Box({0.015f, 0.03f, L * 0.45f}, {0.025f, 0.05f, L * 0.75f}, k.accent));
      p.push_back(Box({0.015f, 0.03f, L * 0.45f}, {-0.025f, 0.05f, L * 0.75f}, k.accent));
      p.push_back(Box({0.05f, 0.09f, 0.25f}, {0.0f, 0.02f, -0.2f}, k.body));
      break;
    case Shape::Gatling:
      // Six thin barrels sit on a circle of radius 0.04 around the height 0.05, 60 degrees apart.
      // Barrel 1, for example, lands at x 0.02 and y about 0.085.
      for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.0f * static_cast<float>(i));
        p.push_back(Tube(0.012f, L * 0.7f, {std::cos(a) * 0.04f, 0.05f + std::sin(a) * 0.04f, L * 0.6f}, k.accent));
      }
      p.push_back(Box({0.14f, 0.14f, 0.3f}, {0.0f, 0.04f, 0.05f}, k.body));
      p.push_back(Box({0.03f, 0.14f, 0.05f}, {0.0f, -0.08f, 0.0f}, k.body));
      break;
    case Shape::Bat:
      p.push_back(Tube(0.018f, 0.2f, {0.0f, 0.0f, 0.02f}, k.accent));
      // The thick part starts at 0.05, inside the handle that ends at 0.12, so no gap shows
      // between them. For L 0.85 it runs to 0.75.
      p.push_back(Tube(0.03f, L - 0.15f, {0.0f, 0.0f, 0.05f + (L - 0.15f) * 0.5f}, k.body));
      break;
    case Shape::Knife:
      p.push_back(Box({0.025f, 0.03f, 0.1f}, {0.0f, 0.0f, 0.0f}, k.accent));
      p.push_back(Box({0.006f, 0.035f, L}, {0.0f, 0.005f, 0.05f + L * 0.5f}, k.body));
      break;
    case Shape::Bar:
      p.push_back(Tube(0.012f, L, {0.0f, 0.0f, L * 0.5f - 0.05f}, k.body));
      p.push_back(Box({0.02f, 0.09f, 0.04f}, {0.0f, -0.035f, L - 0.05f}, k.body));  // the hook or head
      p.push_back(Tube(0.018f, 0.12f, {0.0f, 0.0f, -0.02f}, k.accent));
      break;
    case Shape::Axe:
      p.push_back(Tube(0.016f, L, {0.0f, 0.0f, L * 0.5f - 0.05f}, k.accent));
      p.push_back(Box({0.015f, 0.2f, 0.12f}, {0.0f, 0.08f, L - 0.1f}, k.body));
      p.push_back(Box({0.008f, 0.22f, 0.03f}, {0.0f, 0.08f, L - 0.03f}, {0.8f, 0.8f, 0.82f, 1.0f}));
      break;
    case Shape::None:
      break;
  }
  return p;
}

constexpr float kLauncherPitch = 90.0f;

// This lists the shapes that are not ranged, so a newly added shape counts as ranged and gets a
// muzzle point unless it is named here.
bool IsRangedShape(Shape s) { return s != Shape::Bat && s != Shape::Knife && s != Shape::Bar && s != Shape::Axe && s != Shape::None; }

}  // namespace

float WeaponModels::MuzzleLength(WT type) {
  // The rocket's muzzle lies 0.05 beyond L to clear the end piece, which itself sticks out 0.01
  // past the tube.
  const Look k = LookOf(type);
  if (!IsRangedShape(k.shape)) return 0.0f;
  return k.shape == Shape::Rocket ? k.length + 0.05f : k.length;
}

// Each call adds another Weapon component and further child objects without looking for earlier
// ones, so a mount should be armed once per weapon. A null mount gives null; otherwise the
// component comes back even for a type that has no model.
game::Weapon* WeaponModels::Arm(engine::Scene& s, engine::SceneObject* mount, WT type) {
  if (!mount) return nullptr;
  auto* w = mount->AddComponent<game::Weapon>();
  w->weaponType = type;
  const Look k = LookOf(type);
  std::vector<engine::Mesh::Part> parts = Parts(k);
  // The launchers' stance holds the hand up at the shoulder, fingers skywards: the tube turns to
  // lie forward over the shoulder.
  engine::SceneObject* hold = mount;
  // The choice goes by type and not by shape: the grenade launcher shares Shape::Launcher but
  // stays on the mount unturned. Model and muzzle both hang below hold, so the turn keeps them in
  // line with each other.
  if (type == WT::RPG火箭发射器 || type == WT::闪光枪) {
    hold = s.CreateObject("Hold", mount);
    hold->transform()->SetLocalRotation(engine::Mathf::Euler(kLauncherPitch, 0.0f, 0.0f));
  }
  if (!parts.empty()) {
    // One mesh per weapon type, shared by every character that carries it.
    static std::vector<engine::MeshPtr> meshes(game::AnimatorStates::kWeaponTypeCount);
    static engine::MaterialPtr material = engine::Material::Create(glm::vec4(1.0f), "weapon");
    // The type is used directly as an index, so its value must lie below kWeaponTypeCount. The
    // slot is filled on first use; later calls only need the parts to know that there is a model.
    engine::MeshPtr& mesh = meshes[static_cast<size_t>(type)];
    if (!mesh) mesh = engine::Mesh::Merge(parts, "weapon_" + std::string(game::AnimatorStates::Name(type)));
    engine::SceneObject* model = s.CreateObject("Model", hold);
    auto* r = model->AddComponent<engine::MeshRenderer>(mesh, material);
    r->castShadows = false;
  }
  if (IsRangedShape(k.shape)) {
    engine::SceneObject* muzzle = s.CreateObject("Muzzle", hold);
    // The rocket's tube has its axis at 0.09, so the muzzle is raised to match; the other ranged
    // shapes share a height of 0.05. Melee weapons skip this block and leave effect as the
    // component set it.
    const float y = k.shape == Shape::Rocket ? 0.09f : 0.05f;
    muzzle->transform()->SetLocalPosition({0.0f, y, MuzzleLength(type)});
    w->effect = muzzle;
  }
  return w;
}

}  // namespace content
