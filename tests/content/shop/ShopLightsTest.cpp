#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunProcess.h"
#include "content/shop/ShopLights.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderRig.h"

namespace {

using engine::LightType;

// The shop's markers as the city lays them out: a 12 x 16 m room with the counter 8.6 m in, the
// racks on the far wall facing back into the room, the zone where the customers stand.
struct ShopRig {
  testutil::RenderRig r;
  engine::SceneObject* shop = nullptr;
  explicit ShopRig(const std::vector<std::string>& leaveOut = {}) {
    engine::Scene& s = r.e.scene();
    shop = s.CreateObject("Shop");
    auto marker = [&](const std::string& name, glm::vec3 at) {
      for (const std::string& n : leaveOut)
        if (n == name) return static_cast<engine::SceneObject*>(nullptr);
      engine::SceneObject* o = s.CreateObject(name, shop);
      o->transform()->SetPositionAndRotation(at, engine::Mathf::Euler(0.0f, 270.0f, 0.0f));
      return o;
    };
    marker("FarDisplay", {17.6f, 1.35f, 34.0f});
    marker("NearDisplay", {17.6f, 1.35f, 38.0f});
    if (engine::SceneObject* zone = marker("ShopZone", {13.0f, 1.7f, 36.0f})) {
      auto* box = zone->AddComponent<engine::BoxCollider>();
      box->SetSize({7.0f, 3.0f, 14.8f});
      box->SetIsTrigger(true);
    }
    for (int k = 0; k < 8; ++k) {
      const float y = k < 4 ? 1.35f : 2.15f, step = 1.3f * static_cast<float>(k % 4);
      marker("FarItem_" + std::to_string(k), {20.4f, y, 29.8f + step});
      marker("NearItem_" + std::to_string(k), {20.4f, y, 37.6f + step});
    }
  }
  std::vector<engine::Light*> Lights() const {
    std::vector<engine::Light*> out;
    for (engine::Light* l : r.render->lights())
      if (l->type != LightType::Directional) out.push_back(l);
    return out;
  }
  // How much of a light reaches a point: inside its range and, for a spot, inside its cone.
  static bool Reaches(const engine::Light& l, glm::vec3 p) {
    const glm::vec3 to = p - l.transform()->position();
    if (glm::length(to) >= l.range) return false;
    if (l.type != LightType::Spot) return true;
    return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(to), l.direction()), -1.0f, 1.0f))) < l.spotAngle * 0.5f;
  }
};

TEST(ShopLights, TheCounterTheRacksAndTheRoomAreLitFromInside) {
  ShopRig s;
  ASSERT_EQ(content::ShopLights::Build(s.r.e.scene(), s.shop), 6);
  const std::vector<engine::Light*> lights = s.Lights();
  ASSERT_EQ(lights.size(), 6u);
  int spots = 0;
  for (const engine::Light* l : lights) {
    spots += l->type == LightType::Spot ? 1 : 0;
    const glm::vec3 p = l->transform()->position();
    SCOPED_TRACE(l->gameObject()->name);
    // Within the room's walls and under its 4.7 m ceiling, above the heads of the customers.
    EXPECT_TRUE(p.x > 9.0f && p.x < 21.0f && p.z > 28.0f && p.z < 44.0f) << p.x << " " << p.z;
    EXPECT_GT(p.y, 2.0f);
    EXPECT_LT(p.y, 4.7f);
    EXPECT_GT(l->intensity, 0.0f);
    EXPECT_EQ(l->shadows, engine::LightShadows::None);
  }
  EXPECT_EQ(spots, 2);
  struct Place {
    const char* what;
    glm::vec3 at;
    LightType by;
  };
  const std::vector<Place> places = {
      {"the ranged display spot", {17.6f, 1.35f, 34.0f}, LightType::Spot},
      {"the melee display spot", {17.6f, 1.35f, 38.0f}, LightType::Spot},
      {"the ranged rack's middle", {20.2f, 1.75f, 31.75f}, LightType::Point},
      {"the melee rack's middle", {20.2f, 1.75f, 39.55f}, LightType::Point},
      {"the floor by the door", {10.5f, 0.2f, 31.0f}, LightType::Point},
      {"the floor by the door, the other end", {10.5f, 0.2f, 41.0f}, LightType::Point},
  };
  for (const Place& p : places) {
    bool lit = false;
    for (const engine::Light* l : lights) lit = lit || (l->type == p.by && ShopRig::Reaches(*l, p.at));
    EXPECT_TRUE(lit) << p.what;
  }
  // The spots keep to the counter: the floor where the customers stand is out of their cones.
  for (const engine::Light* l : lights) {
    if (l->type == LightType::Spot) {
      EXPECT_FALSE(ShopRig::Reaches(*l, {13.0f, 0.2f, 36.0f})) << l->gameObject()->name;
    }
  }

  // From the shop's camera every one of them lights the view, none is left out.
  s.r.camera->transform()->SetPositionAndRotation({14.0f, 1.9f, 34.0f}, engine::Mathf::Euler(12.0f, 90.0f, 0.0f));
  const engine::FramePlan& plan = s.r.render->PlanFrame(*s.r.camera);
  EXPECT_EQ(plan.localLightCount, 6);
  EXPECT_EQ(plan.localLightsDropped, 0);

  EXPECT_EQ(content::ShopLights::Build(s.r.e.scene(), s.shop), 0) << "building again adds nothing";
  EXPECT_EQ(s.Lights().size(), 6u);
}

TEST(ShopLights, WithoutTheCounterOrTheZoneThereAreNone) {
  for (const char* missing : {"FarDisplay", "NearDisplay", "ShopZone"}) {
    ShopRig s({missing});
    EXPECT_EQ(content::ShopLights::Build(s.r.e.scene(), s.shop), 0) << missing;
    EXPECT_TRUE(s.Lights().empty()) << missing;
  }
  ShopRig racksGone({"FarItem_0", "NearItem_0"});
  EXPECT_EQ(content::ShopLights::Build(racksGone.r.e.scene(), racksGone.shop), 4) << "a rack without its first slot has no light";
  testutil::RenderRig bare;
  EXPECT_EQ(content::ShopLights::Build(bare.e.scene(), nullptr), 0);
}

// The city the game builds has the shop's lights, and the dump shows them.
TEST(ShopLights, TheCityHasThemInItsDump) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("citybreak-shoplights-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const testutil::ProcessResult r = testutil::RunProcess(
      {CITYBREAK_BIN, "--headless", "--scene", "Game", "--frames", "2", "--data-dir", (dir / "data").string(), "--dump",
       (dir / "dump.json").string()},
      dir.string());
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;
  const auto dump = nlohmann::json::parse(testutil::ReadAll((dir / "dump.json").string()));
  EXPECT_EQ(dump["render"]["pointLights"], 4);
  EXPECT_EQ(dump["render"]["spotLights"], 2);
  EXPECT_EQ(dump["render"]["localLightsOn"], true);
  fs::remove_all(dir);
}

}  // namespace
