/*
 * Checks the camera's mapping between world, screen and clip space, and the choice of the main
 * camera. The projection tests put a camera in a fresh engine with a render module, then compare
 * projected points with positions worked out by hand or sent back through the inverse calls. The
 * last test changes tags, enabled flags and object activity step by step, so each expectation
 * depends on the state left by the one before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"

using engine::Camera;

namespace {

// Removes the part of the offset that runs along the ray and measures what is left. This needs a
// unit-length direction; the round-trip test checks that length separately.
float DistanceToRay(const engine::Ray& r, const glm::vec3& p) {
  glm::vec3 d = p - r.origin;
  return glm::length(d - r.direction * glm::dot(d, r.direction));
}

TEST(CameraProjection, LeftHandedScreenWithBottomLeftOrigin) {
  engine::Engine e;
  e.AddModule<engine::RenderModule>(e);
  Camera* cam = e.scene().CreateObject("cam")->AddComponent<Camera>();
  EXPECT_EQ(cam->pixelWidth(), 1280);
  EXPECT_EQ(cam->pixelHeight(), 720);
  struct Case {
    glm::vec3 world;
    const char* where;
    int sx, sy;  // -1 left/below the centre, 0 on it, +1 right/above
  };
  const std::vector<Case> cases = {
      {{0, 0, 10}, "straight ahead", 0, 0},
      {{3, 0, 10}, "+X is to the right", 1, 0},
      {{0, 3, 10}, "+Y is up the screen", 0, 1},
      {{-3, -3, 10}, "down-left", -1, -1},
  };
  for (const Case& c : cases) {
    glm::vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f) << c.where;
    // A dead zone of one pixel on each side of the centre absorbs rounding: with a centre of 640,
    // x = 640.5 counts as on it and 641.5 as right of it.
    auto side = [](float v, float mid) { return v > mid + 1.0f ? 1 : v < mid - 1.0f ? -1 : 0; };
    EXPECT_EQ(side(s.x, 640.0f), c.sx) << c.where << " x=" << s.x;
    EXPECT_EQ(side(s.y, 360.0f), c.sy) << c.where << " y=" << s.y;
  }
  glm::vec3 behind = cam->WorldToScreenPoint({0, 0, -5});
  EXPECT_LT(behind.z, 0.0f) << "a point behind the camera has a negative depth";

  // The top edge of the view is half the vertical field of view above the axis.
  glm::vec3 top = cam->WorldToScreenPoint({0, 10.0f * std::tan(glm::radians(30.0f)), 10});
  EXPECT_NEAR(top.y, 720.0f, 0.05f);
  engine::Ray centre = cam->ScreenPointToRay({640, 360, 0});
  EXPECT_NEAR(glm::dot(centre.direction, glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
  EXPECT_NEAR(centre.origin.z, cam->nearClipPlane, 1e-4f) << "rays start on the near plane";
}

TEST(CameraProjection, ScreenRayAndWorldToScreenRoundTrip) {
  engine::Engine e;
  e.AddModule<engine::RenderModule>(e);
  engine::SceneObject* o = e.scene().CreateObject("cam");
  Camera* cam = o->AddComponent<Camera>();
  struct Pose {
    glm::vec3 position, euler;
    float fov;
  };
  const std::vector<Pose> poses = {
      {{0, 0, 0}, {0, 0, 0}, 60},
      {{10, 5, -20}, {20, 35, 0}, 45},
      {{-3, 40, 7}, {85, -120, 0}, 75},
      {{1, 2, 3}, {-10, 200, 15}, 30},  // rolled
  };
  const std::vector<glm::vec3> offsets = {{0, 0, 12}, {4, -2, 30}, {-7, 3, 5}, {0.5f, 0.5f, 150}};
  for (const Pose& p : poses) {
    o->transform()->SetPositionAndRotation(p.position, engine::Mathf::Euler(p.euler));
    cam->fieldOfView = p.fov;
    for (const glm::vec3& off : offsets) {
      glm::vec3 world = o->transform()->TransformPoint(off);
      glm::vec3 s = cam->WorldToScreenPoint(world);
      // The tolerance grows with depth because float error does: 0.005 at depth 5, 0.15 at depth
      // 150.
      EXPECT_NEAR(s.z, off.z, 1e-3f * off.z) << "depth is the distance along the view axis";
      engine::Ray r = cam->ScreenPointToRay(s);
      EXPECT_LT(DistanceToRay(r, world), 1e-3f * off.z) << "the ray through the screen point hits the world point";
      EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
      glm::vec3 back = cam->ScreenToWorldPoint(s);
      EXPECT_LT(glm::length(back - world), 1e-3f * off.z);
    }
  }
}

TEST(CameraProjection, FarClipEndsTheDepthRange) {
  engine::Engine e;
  e.AddModule<engine::RenderModule>(e);
  Camera* cam = e.scene().CreateObject("cam")->AddComponent<Camera>();
  cam->farClipPlane = 100.0f;  // the view-distance setting
  // The camera is unmoved, so world z equals depth. After the divide by w the far plane lands on 1
  // and the near plane on -1, the OpenGL depth range.
  glm::vec4 atFar = cam->viewProjectionMatrix() * glm::vec4(0, 0, 100, 1);
  glm::vec4 atNear = cam->viewProjectionMatrix() * glm::vec4(0, 0, cam->nearClipPlane, 1);
  EXPECT_NEAR(atFar.z / atFar.w, 1.0f, 1e-4f);
  EXPECT_NEAR(atNear.z / atNear.w, -1.0f, 1e-4f);
}

TEST(CameraMain, PrefersTheTaggedCameraAndSkipsDisabledOnes) {
  // The same steps run with and without the render module, since the main camera must be found
  // either way.
  for (bool withModule : {true, false}) {
    engine::Engine e;
    if (withModule) e.AddModule<engine::RenderModule>(e);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = e.scene().CreateObject("a")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), a);
    engine::SceneObject* bo = e.scene().CreateObject("b");
    bo->tag = "MainCamera";
    Camera* b = bo->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), b) << (withModule ? "module" : "scene scan");
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    // The object goes inactive before its camera is enabled again, so only the inactive object can
    // rule the tagged camera out.
    bo->SetActive(false);
    b->SetEnabled(true);
    EXPECT_EQ(Camera::main(), a) << "a camera on an inactive object is no camera";
    // The tagged camera's object is still inactive, so destroying the other leaves no candidate,
    // and the lookup must notice at once.
    e.scene().Destroy(a->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
  }
}

}  // namespace
