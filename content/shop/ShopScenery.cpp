/*
 * Fits out the gun shop from marker objects found by name under it. Build hands the UI its camera
 * and display transforms, then has Stock fill the far rack from Ranged and the near rack from
 * Melee. Stock makes each weapon type a WeaponItem with a mesh built from boxes and an ammunition
 * box, and appends it to the UI's list. The zone's trigger and the lamps follow, so the markers
 * have to be in the scene before Build runs.
 */
#include "content/shop/ShopScenery.h"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/menus/MenusLayout.h"
#include "content/shop/ShopLights.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/ui/ShopCollider.h"
#include "game/ui/UImanage.h"
#include "game/ui/WeaponItem.h"

namespace content {

namespace {

using W = game::AnimatorStates::WeaponType;
using Part = engine::Mesh::Part;

// A box of `size` whose centre sits at `at` (metres, the barrel along +X).
Part Piece(glm::vec3 at, glm::vec3 size, glm::vec4 color) {
  // The box is made around the origin and only moved, never turned, so each piece stays square to
  // the model's axes.
  return {engine::Mesh::Box(size), glm::translate(glm::mat4(1.0f), at), color};
}

const glm::vec4 kGunMetal{0.16f, 0.17f, 0.19f, 1.0f};
const glm::vec4 kDark{0.08f, 0.08f, 0.09f, 1.0f};
const glm::vec4 kWood{0.45f, 0.28f, 0.14f, 1.0f};
const glm::vec4 kOlive{0.30f, 0.34f, 0.20f, 1.0f};
const glm::vec4 kSteel{0.68f, 0.70f, 0.74f, 1.0f};
const glm::vec4 kGlow{0.35f, 0.85f, 1.0f, 1.0f};

// A rough model of each kind of weapon, from boxes.
engine::MeshPtr WeaponModel(W type) {
  std::vector<Part> p;
  switch (type) {
    case W::格洛克手枪:
    case W::马格南手枪:
    case W::沙漠之鹰:
    case W::爆能手枪: {
      const float len = type == W::沙漠之鹰 ? 0.30f : type == W::马格南手枪 ? 0.34f : 0.22f;
      p.push_back(Piece({0.0f, 0.03f, 0.0f}, {len, 0.05f, 0.035f}, type == W::沙漠之鹰 ? kSteel : kGunMetal));
      // The grip's offset scales with len to stay near the rear: a length of 0.30 puts it 0.105
      // behind the centre, 0.22 puts it 0.077 behind.
      p.push_back(Piece({-len * 0.35f, -0.06f, 0.0f}, {0.05f, 0.13f, 0.03f}, kDark));
      if (type == W::爆能手枪) p.push_back(Piece({len * 0.5f, 0.03f, 0.0f}, {0.04f, 0.04f, 0.04f}, kGlow));
      break;
    }
    case W::UZI微冲:
      p.push_back(Piece({0.0f, 0.03f, 0.0f}, {0.30f, 0.08f, 0.05f}, kGunMetal));
      p.push_back(Piece({0.0f, -0.09f, 0.0f}, {0.04f, 0.18f, 0.03f}, kDark));
      break;
    case W::AK47:
    case W::M4A1步枪:
    case W::PKM:
    case W::磁轨炮:
    case W::镭射枪: {
      const bool wood = type == W::AK47;
      const float len = type == W::PKM ? 1.0f : 0.8f;
      // Offsets and lengths along X are shares of len so that the pieces keep meeting. At 0.8 the
      // body ends at 0.22 on both sides, the barrel runs from 0.196 to 0.476, the stock from -0.42
      // to -0.22, and the glowing tip sits at 0.48.
      p.push_back(Piece({0.0f, 0.0f, 0.0f}, {len * 0.55f, 0.08f, 0.05f}, type == W::镭射枪 ? kSteel : kGunMetal));
      p.push_back(Piece({len * 0.42f, 0.02f, 0.0f}, {len * 0.35f, 0.025f, 0.025f}, kDark));
      p.push_back(Piece({-len * 0.40f, -0.02f, 0.0f}, {len * 0.25f, 0.10f, 0.04f}, wood ? kWood : kDark));
      p.push_back(Piece({0.05f, -0.10f, 0.0f}, {0.05f, 0.14f, 0.03f}, wood ? kWood : kDark));
      if (type == W::镭射枪 || type == W::磁轨炮) p.push_back(Piece({len * 0.6f, 0.02f, 0.0f}, {0.05f, 0.05f, 0.05f}, kGlow));
      if (type == W::PKM) p.push_back(Piece({0.0f, -0.10f, 0.0f}, {0.14f, 0.10f, 0.08f}, kOlive));
      break;
    }
    case W::霰弹猎枪:
    case W::短射猎枪:
    case W::SPAS战斗霰弹枪: {
      const float len = type == W::短射猎枪 ? 0.55f : 0.9f;
      p.push_back(Piece({len * 0.15f, 0.02f, 0.0f}, {len * 0.7f, 0.045f, 0.05f}, kGunMetal));
      p.push_back(Piece({-len * 0.38f, -0.02f, 0.0f}, {len * 0.3f, 0.09f, 0.045f}, type == W::SPAS战斗霰弹枪 ? kDark : kWood));
      break;
    }
    case W::榴弹发射器:
    case W::RPG火箭发射器:
    case W::闪光枪:
    case W::加特林机枪: {
      p.push_back(Piece({0.0f, 0.0f, 0.0f}, {0.95f, 0.11f, 0.11f}, type == W::RPG火箭发射器 ? kOlive : kGunMetal));
      p.push_back(Piece({0.52f, 0.0f, 0.0f}, {0.12f, 0.16f, 0.16f}, type == W::闪光枪 ? kGlow : kDark));
      p.push_back(Piece({-0.05f, -0.12f, 0.0f}, {0.05f, 0.14f, 0.03f}, kDark));
      break;
    }
    case W::小刀:
    case W::刀:
      p.push_back(Piece({0.12f, 0.0f, 0.0f}, {type == W::刀 ? 0.30f : 0.20f, 0.04f, 0.008f}, kSteel));
      p.push_back(Piece({-0.08f, 0.0f, 0.0f}, {0.12f, 0.035f, 0.03f}, kDark));
      break;
    case W::斧:
      p.push_back(Piece({0.0f, 0.0f, 0.0f}, {0.7f, 0.04f, 0.04f}, kWood));
      p.push_back(Piece({0.32f, 0.06f, 0.0f}, {0.12f, 0.18f, 0.02f}, kSteel));
      break;
    // Also catches a type without a case of its own, which then shows as a wooden club instead of
    // an empty mesh.
    default: {
      // Bats, clubs and the crowbar: a handle and a longer striking end.
      const glm::vec4 c = type == W::撬棍 ? glm::vec4(0.55f, 0.12f, 0.10f, 1.0f)
                          : type == W::高尔夫球棒 ? kSteel
                          : type == W::接力棒 ? kDark
                                              : kWood;
      // The handle ends at -0.025 and the striking end starts at -0.05, so the two overlap and
      // leave no gap.
      p.push_back(Piece({-0.2f, 0.0f, 0.0f}, {0.35f, 0.035f, 0.035f}, kDark));
      p.push_back(Piece({0.2f, 0.0f, 0.0f}, {0.5f, 0.055f, 0.055f}, c));
      break;
    }
  }
  // One merged mesh lets a single renderer draw the whole weapon.
  return engine::Mesh::Merge(p, "weapon " + std::string(game::AnimatorStates::Name(type)));
}

engine::MeshPtr AmmoBox() {
  // Built on the first call and shared by all items. The yellow band is 0.005 longer and wider
  // than the box, so its sides stand just proud of the box's and do not flicker against them.
  static const engine::MeshPtr box = engine::Mesh::Merge(
      {Piece({0, 0, 0}, {0.34f, 0.2f, 0.22f}, {0.25f, 0.32f, 0.18f, 1.0f}),
       Piece({0, 0.03f, 0}, {0.345f, 0.04f, 0.225f}, {0.85f, 0.70f, 0.20f, 1.0f})},
      "ammunition box");
  return box;
}

// Looks at direct children only and returns the first match, or null; o itself must not be null.
engine::SceneObject* Child(engine::SceneObject* o, const std::string& name) {
  for (engine::Transform* c : o->transform()->children())
    if (c->gameObject()->name == name) return c->gameObject();
  return nullptr;
}

engine::Transform* Model(engine::Scene& s, engine::SceneObject* parent, const std::string& name, engine::MeshPtr mesh,
                         glm::vec3 at, glm::quat rot) {
  engine::SceneObject* o = s.CreateObject(name, parent);
  // The pose is in world space: Stock passes the same values for an item and for the weapon under
  // it, and the two coincide.
  o->transform()->SetPositionAndRotation(at, rot);
  o->AddComponent<engine::MeshRenderer>(std::move(mesh), engine::Material::Create(glm::vec4(1.0f)));
  return o->transform();
}

// The items of one list on a rack: slot i is marker i % markers, one row higher per round, for as
// many rounds as the shop is high. An item past the last place is left off, with a word in the log.
void Stock(engine::Scene& s, engine::SceneObject* shop, const std::string& marker, const std::vector<W>& types,
           std::vector<engine::Ref<game::WeaponItem>>& out) {
  std::vector<engine::SceneObject*> slots;
  // Markers count up from 0 and the search stops at the first missing number: with 0, 1 and 3
  // present, only two are used.
  for (int i = 0;; ++i) {
    engine::SceneObject* m = Child(shop, marker + std::to_string(i));
    if (!m) break;
    slots.push_back(m);
  }
  // A rack without markers is skipped before the warning, and out stays as it was.
  if (slots.empty()) return;
  const size_t places = slots.size() * ShopScenery::kRackRounds;
  if (types.size() > places)
    engine::Log::Warning("ShopScenery: " + std::to_string(types.size()) + " weapons for " + std::to_string(places) +
                         " places on the " + marker + " rack; the last are not on sale");
  for (size_t i = 0; i < types.size() && i < places; ++i) {
    engine::SceneObject* slot = slots[i % slots.size()];
    // The division is between whole numbers, before the cast, so the lift grows by full rows. With
    // five markers, items 0 to 4 get no lift and item 7 takes marker 2, one kRoundLift up.
    const float lift = ShopScenery::kRoundLift * static_cast<float>(i / slots.size());
    const glm::vec3 at = slot->transform()->position() + glm::vec3(0.0f, lift, 0.0f);
    const glm::quat rot = slot->transform()->rotation();
    const std::string name = std::string(game::AnimatorStates::Name(types[i]));
    engine::SceneObject* itemObj = s.CreateObject("Item_" + name, shop);
    itemObj->transform()->SetPositionAndRotation(at, rot);
    auto* item = itemObj->AddComponent<game::WeaponItem>();
    item->nowWeaponType = types[i];
    item->weaponTransform = Model(s, itemObj, "weapon", WeaponModel(types[i]), at, rot);
    // The ammunition box waits below its weapon.
    item->buttleTransform = Model(s, itemObj, "ammunition", AmmoBox(), at + glm::vec3(0.0f, -0.32f, 0.0f), rot);
    // Build empties the list first, so an item's index here equals its type's index in types.
    out.push_back(item);
  }
}

}  // namespace

// The order is the order on the rack, and Stock drops from the end when places run out, so entries
// added last are the first to go.
const std::vector<W>& ShopScenery::Ranged() {
  static const std::vector<W> list = {W::格洛克手枪, W::马格南手枪, W::沙漠之鹰, W::UZI微冲, W::爆能手枪, W::AK47,
                                      W::M4A1步枪, W::霰弹猎枪, W::短射猎枪, W::SPAS战斗霰弹枪, W::PKM, W::榴弹发射器,
                                      W::镭射枪, W::磁轨炮, W::RPG火箭发射器, W::闪光枪, W::加特林机枪};
  return list;
}

const std::vector<W>& ShopScenery::Melee() {
  static const std::vector<W> list = {W::接力棒, W::球棒, W::小刀, W::撬棍, W::高尔夫球棒, W::刀, W::斧};
  return list;
}

bool ShopScenery::Build(engine::Scene& s, game::UImanage& ui) {
  engine::SceneObject* shop = s.Find(kShop);
  if (!shop) return false;
  engine::SceneObject* farCam = Child(shop, "FarCamera");
  engine::SceneObject* farSpot = Child(shop, "FarDisplay");
  engine::SceneObject* nearCam = Child(shop, "NearCamera");
  engine::SceneObject* nearSpot = Child(shop, "NearDisplay");
  engine::SceneObject* zone = Child(shop, "ShopZone");
  // Everything required is checked before the first change, so a false return leaves the scene and
  // the UI untouched. Rack markers are not among these: a missing rack only leaves its list empty.
  if (!farCam || !farSpot || !nearCam || !nearSpot || !zone) return false;
  engine::Scene::BuildScope scope(s);
  // Both pairs hold the camera first and the display spot second.
  ui.weaponPos = {farCam->transform(), farSpot->transform()};
  ui.nearPos = {nearCam->transform(), nearSpot->transform()};
  ui.farWeapons.clear();
  ui.nearWeapons.clear();
  Stock(s, shop, "FarItem_", Ranged(), ui.farWeapons);
  Stock(s, shop, "NearItem_", Melee(), ui.nearWeapons);
  auto* trigger = zone->AddComponent<game::ShopCollider>();
  // Without a game panel, or without a child of that name in it, shopUi is not set here and Build
  // still succeeds.
  if (engine::SceneObject* game = ui.gamePanel.get())
    for (engine::Transform* c : game->transform()->children())
      if (c->gameObject()->name == MenusLayout::kShopButtons) trigger->shopUi = c->gameObject();
  // The lamp count is ignored, so the shop counts as built even when no lamps are added.
  ShopLights::Build(s, shop);
  return true;
}

}  // namespace content
