#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/WorldTextBuilder.h"

using engine::TextMesh;
using engine::UiGlDrawer;

namespace {

struct Built {
  std::vector<UiGlDrawer::WorldVertex> v;
  std::vector<UiGlDrawer::WorldCommand> c;
  glm::vec3 lo{1e9f}, hi{-1e9f};
};

Built Build(const TextMesh* t, glm::vec3 right = {1, 0, 0}, glm::vec3 up = {0, 1, 0}) {
  Built b;
  engine::WorldTextBuilder::Build({t}, right, up, *engine::Font::Shared(), b.v, b.c);
  for (auto& x : b.v) b.lo = glm::min(b.lo, x.position), b.hi = glm::max(b.hi, x.position);
  return b;
}

}  // namespace

// A mission point's label: one quad per character, centred on its object, a line tall.
TEST(WorldText, LabelsAreCentredAndALineTall) {
  ASSERT_NE(engine::Font::Shared(), nullptr);
  engine::Engine e(engine::EngineConfig{true, 1.0f / 30.0f, 1, ""});
  engine::SceneObject* o = e.scene().CreateObject("Label");
  o->transform()->SetPosition({10, 2, 5});
  TextMesh* t = o->AddComponent<TextMesh>();
  t->text = "还差2辆车辆";
  t->characterSize = 0.5f;
  Built b = Build(t);
  EXPECT_EQ(b.v.size(), 4u * engine::Utf8::Length(t->text));
  ASSERT_EQ(b.c.size(), 1u);
  EXPECT_NEAR((b.lo.x + b.hi.x) * 0.5f, 10.0f, 0.05f) << "centred across";
  EXPECT_NEAR((b.lo.y + b.hi.y) * 0.5f, 2.0f, 0.1f) << "centred up and down";
  EXPECT_LT(b.hi.y - b.lo.y, 0.5f);
  EXPECT_GT(b.hi.y - b.lo.y, 0.3f) << "Chinese characters fill most of a line";
  EXPECT_FLOAT_EQ(b.lo.z, 5.0f);
  EXPECT_FLOAT_EQ(b.hi.z, 5.0f) << "a billboard lies in the camera's plane";

  // Turned towards another camera: the quads follow its axes.
  Built side = Build(t, {0, 0, 1}, {0, 1, 0});
  EXPECT_NEAR(side.lo.x, 10.0f, 1e-4f);
  EXPECT_GT(side.hi.z - side.lo.z, 1.0f);

  // Anchored at the lower left: the text starts at the object and rises from it.
  t->anchor = TextMesh::Anchor::LowerLeft;
  Built ll = Build(t);
  EXPECT_NEAR(ll.lo.x, 10.0f, 0.06f);
  EXPECT_GT(ll.lo.y, 2.0f - 0.05f);
  t->text.clear();
  EXPECT_TRUE(Build(t).v.empty());
}
