/*
 * Checks that skinning moves vertices and normals with their bones and that validation names what
 * is wrong with a mesh. Shin builds a one-triangle mesh in the rig's bind pose; one test skins it
 * with an animator's bone matrices, the other damages a fresh copy per case.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "AnimTestRig.h"
#include "engine/anim/SkinnedMesh.h"

using namespace engine;
using namespace animtest;

namespace {

SkinnedMesh Shin(std::shared_ptr<Skeleton> rig) {
  SkinnedMesh m;
  m.name = "shin";
  m.skeleton = rig;
  int knee = rig->FindBone("LeftLowerLeg"), hip = rig->FindBone("LeftUpperLeg");
  // The second bone gets the rest of the weight, so with w0 = 1 its index has no effect.
  auto v = [&](glm::vec3 p, int b0, int b1, float w0) {
    SkinnedVertex x;
    x.position = p;
    x.bones = glm::u8vec4(b0, b1, 0, 0);
    x.weights = glm::vec4(w0, 1.0f - w0, 0, 0);
    m.vertices.push_back(x);
  };
  v({-0.1f, 0.48f, 0.0f}, knee, hip, 0.5f);  // at the knee, shared
  v({-0.1f, 0.06f, 0.0f}, knee, 0, 1.0f);    // at the ankle
  v({-0.1f, 0.06f, 0.1f}, knee, 0, 1.0f);
  m.indices = {0, 1, 2};
  return m;
}

}  // namespace

using SkinnedMeshTest = AnimScene;

TEST_F(SkinnedMeshTest, BindPoseLeavesVerticesAndBentKneeMovesTheShin) {
  SkinnedMesh m = Shin(rig);
  ASSERT_EQ(m.Validate(), "");
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState("Bind");
  SceneObject* o = MakeModel(c, false);
  auto* a = o->GetComponent<Animator>();
  engine.RunFrames(1);
  std::vector<glm::vec3> p;
  m.Skin(a->boneMatrices(), p);
  for (size_t i = 0; i < p.size(); ++i) EXPECT_LT(glm::distance(p[i], m.vertices[i].position), 1e-5f);

  auto bent = std::make_shared<AnimatorController>();
  bent->AddLayer("Base Layer").AddState("Bent", Hold("b", 1.0f, "LeftLowerLeg", {1, 0, 0}, 90.0f));
  // The comma runs Compile first and then passes on the same controller.
  a->SetController((bent->Compile(), bent));
  engine.RunFrames(1);
  std::vector<glm::vec3> n;
  m.Skin(a->boneMatrices(), p, &n);
  // This vertex lies 0.42 m below the knee, and the 90 degree bend swings it the same distance
  // back along -Z.
  EXPECT_LT(glm::distance(p[1], glm::vec3(-0.1f, 0.48f, -0.42f)), 1e-4f);
  // Thigh and shin both leave the pivot in place, so their equal blend does too.
  EXPECT_LT(glm::distance(p[0], m.vertices[0].position), 1e-4f) << "the knee vertex sits on the pivot";
  EXPECT_LT(glm::distance(n[1], glm::vec3(0, 0, 1)), 1e-4f) << "the normal turns with the bone";
}

TEST(SkinnedMeshValidate, NamesTheFault) {
  auto rig = MakeRig();
  struct Case {
    const char* what;
    std::function<void(SkinnedMesh&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"index past the end", [](SkinnedMesh& m) { m.indices[2] = 9; }, "past its 3 vertices"},
      {"ragged triangles", [](SkinnedMesh& m) { m.indices.push_back(0); }, "multiple of 3"},
      {"weights off", [](SkinnedMesh& m) { m.vertices[1].weights = glm::vec4(0.7f, 0, 0, 0); }, "summing to"},
      {"bone missing", [](SkinnedMesh& m) { m.vertices[2].bones.x = 40; }, "names bone 40"},
  };
  for (const Case& c : cases) {
    SkinnedMesh m = Shin(rig);
    c.damage(m);
    // An empty result means a valid mesh, so finding the text also proves the fault was noticed.
    EXPECT_NE(m.Validate().find(c.message), std::string::npos) << c.what << ": " << m.Validate();
  }
}
