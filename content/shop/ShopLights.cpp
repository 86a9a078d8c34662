#include "content/shop/ShopLights.h"

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"

namespace content {

namespace {

engine::SceneObject* Child(engine::SceneObject* o, const std::string& name) {
  for (engine::Transform* c : o->transform()->children())
    if (c->gameObject()->name == name) return c->gameObject();
  return nullptr;
}

struct Lamp {
  const char* name;
  engine::LightType type;
  glm::vec3 color;  // sRGB
  float intensity, range, spotAngle;
};

// Warm over the counter and the customers, cooler on the goods so the metal reads as metal.
constexpr Lamp kCounter{"counter", engine::LightType::Spot, {1.0f, 0.93f, 0.80f}, 2.4f, 4.0f, 70.0f};
constexpr Lamp kCeiling{"ceiling", engine::LightType::Point, {1.0f, 0.84f, 0.64f}, 1.3f, 7.5f, 0.0f};
constexpr Lamp kRack{"rack", engine::LightType::Point, {0.84f, 0.92f, 1.0f}, 1.6f, 3.6f, 0.0f};

void Add(engine::Scene& s, engine::SceneObject* parent, const Lamp& lamp, const std::string& suffix, glm::vec3 at) {
  engine::SceneObject* o = s.CreateObject(std::string(lamp.name) + suffix, parent);
  o->transform()->SetPosition(at);
  o->transform()->SetForward({0.0f, -1.0f, 0.0f});  // spots shine straight down
  auto* l = o->AddComponent<engine::Light>();
  l->type = lamp.type;
  l->color = lamp.color;
  l->intensity = lamp.intensity;
  l->range = lamp.range;
  if (lamp.type == engine::LightType::Spot) l->spotAngle = lamp.spotAngle;
  l->shadows = engine::LightShadows::None;
}

// The middle of a rack's markers and the way its goods face (into the room).
bool Rack(engine::SceneObject* shop, const std::string& marker, glm::vec3& centre, glm::vec3& facing) {
  std::vector<engine::Transform*> slots;
  for (int i = 0;; ++i) {
    engine::SceneObject* m = Child(shop, marker + std::to_string(i));
    if (!m) break;
    slots.push_back(m->transform());
  }
  if (slots.empty()) return false;
  centre = glm::vec3(0.0f);
  for (engine::Transform* t : slots) centre += t->position() / static_cast<float>(slots.size());
  facing = slots.front()->forward();
  return true;
}

}  // namespace

int ShopLights::Build(engine::Scene& s, engine::SceneObject* shop) {
  if (!shop || Child(shop, kLights)) return 0;
  engine::SceneObject* farSpot = Child(shop, "FarDisplay");
  engine::SceneObject* nearSpot = Child(shop, "NearDisplay");
  engine::SceneObject* zone = Child(shop, "ShopZone");
  if (!farSpot || !nearSpot || !zone) return 0;
  engine::Scene::BuildScope scope(s);
  engine::SceneObject* lights = s.CreateObject(kLights, shop);
  int added = 0;
  // Over the counter, high enough that the shop camera's view of the goods is not in the glare.
  Add(s, lights, kCounter, "_far", farSpot->transform()->position() + glm::vec3(0.0f, 1.6f, 0.0f));
  Add(s, lights, kCounter, "_near", nearSpot->transform()->position() + glm::vec3(0.0f, 1.6f, 0.0f));
  added += 2;
  // Under the ceiling over the zone where the customers stand, a quarter of its length from each end.
  glm::vec3 centre = zone->transform()->position(), half(1.0f);
  if (auto* box = zone->GetComponent<engine::BoxCollider>()) {
    centre += box->center();
    half = box->size() * 0.5f;
  }
  for (float end : {-0.5f, 0.5f}) {
    Add(s, lights, kCeiling, end < 0.0f ? "_0" : "_1", centre + glm::vec3(0.0f, half.y + 1.0f, end * half.z));
    ++added;
  }
  // In front of each rack, at the middle of its rows.
  for (const char* marker : {"FarItem_", "NearItem_"}) {
    glm::vec3 at, facing;
    if (!Rack(shop, marker, at, facing)) continue;
    Add(s, lights, kRack, std::string("_") + (marker[0] == 'F' ? "far" : "near"), at + facing * 1.1f + glm::vec3(0.0f, 0.9f, 0.0f));
    ++added;
  }
  return added;
}

}  // namespace content
