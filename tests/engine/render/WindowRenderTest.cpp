#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <SDL.h>

#include "RenderRig.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Overlay2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Window.h"

using engine::Material;
using engine::Mesh;

namespace {

// Real GL under a display (xvfb-run here); skipped where there is none. Every case runs twice: on
// a desktop GL 3.3 core context and on a GL ES 3.0 one, as a phone gives.
class WindowRender : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string why;
    if (!engine::Window::DisplayAvailable(why)) GTEST_SKIP() << why;
    rig = std::make_unique<testutil::RenderRig>();
    std::string err;
    engine::Window::Options o;
    o.preferGles = GetParam();
    ASSERT_TRUE(window.Open(o, err)) << err;
    ASSERT_EQ(window.isGles(), GetParam()) << "the display offers no context of this kind";
    ASSERT_TRUE(rig->render->AttachWindow(window, err)) << err;
    window.ConnectInput(*rig->input);
  }
  void TearDown() override {
    if (rig) rig->render->DetachWindow();
    window.Close();  // before the input module it feeds
    rig.reset();
  }

  // A 2 m box on a floor, the sun shining along +X and down, the camera behind and above.
  void BuildShadowScene() {
    rig->Add(Mesh::Plane(40, 40), Material::Create({0.8f, 0.8f, 0.8f, 1}), {0, 0, 0})->castShadows = false;
    rig->Add(Mesh::Box(), Material::Create({0.8f, 0.3f, 0.2f, 1}), {0, 1, 0}, glm::vec3(2.0f));
    rig->sun->transform()->SetForward(glm::normalize(glm::vec3(1, -1, 0)));
    rig->camera->transform()->SetPosition({0, 6, -14});
    rig->camera->transform()->LookAt({0, 0, 2});
    rig->camera->farClipPlane = 200.0f;
    rig->render->settings.fog = false;
  }

  struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    glm::vec3 At(glm::vec2 p) const {
      int x = std::clamp(static_cast<int>(p.x), 0, w - 1), y = std::clamp(static_cast<int>(p.y), 0, h - 1);
      const uint8_t* c = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      return glm::vec3(c[0], c[1], c[2]) / 255.0f;
    }
    float Luma(glm::vec2 p) const { return glm::dot(At(p), glm::vec3(0.299f, 0.587f, 0.114f)); }
  };
  Pixels Frame() {
    rig->e.Frame();
    Pixels px;
    EXPECT_TRUE(rig->render->ReadLastFrame(px.w, px.h, px.rgba));
    return px;
  }
  glm::vec2 At(const glm::vec3& world) const { return glm::vec2(rig->camera->WorldToScreenPoint(world)); }

  // A dozen two-bone figures in two looks, each bent its own way, over a floor with the sun's
  // shadows, drawn three ways: instanced on the GPU, one by one on the GPU, and bent on the CPU
  // into plain meshes. All three must show the same picture, and the figures their poses.
  void CheckSkinnedFigures() {
    engine::QualitySettings::SetQualityLevel(1);  // shadows, no multisampling
    rig->Add(Mesh::Plane(40, 40), Material::Create({0.8f, 0.8f, 0.8f, 1}), {0, 0, 8})->castShadows = false;
    rig->sun->transform()->SetForward(glm::normalize(glm::vec3(1, -1.2f, 0.4f)));
    rig->camera->transform()->SetPosition({0, 2.5f, -6});
    rig->camera->transform()->LookAt({0, 1, 4});
    rig->render->settings.fog = false;
    const engine::MeshPtr looks[2] = {testutil::TwoBoneFigure({0.9f, 0.2f, 0.15f, 1}), testutil::TwoBoneFigure({0.15f, 0.3f, 0.9f, 1})};
    auto mat = Material::Create({1, 1, 1, 1});
    const float bends[] = {90, -90, 45, -120, 150, -30, 100, -60, 20, -150, 75, -100};
    struct Figure {
      engine::SkinnedMeshRenderer* skinned;
      engine::MeshRenderer* cpu;
      std::vector<glm::mat4> bones;
    };
    std::vector<Figure> figures;
    for (int i = 0; i < 12; ++i) {
      glm::vec3 pos(-5.0f + 2.0f * static_cast<float>(i % 6), 0.0f, i < 6 ? 2.0f : 5.0f);
      std::vector<glm::mat4> bones = testutil::Bend(bends[i], static_cast<float>((i % 3) - 1) * 12.0f);
      const engine::MeshPtr& mesh = looks[i % 2];
      Figure f{rig->AddSkinned(mesh, mat, pos, bones), rig->Add(testutil::SkinnedCopy(*mesh, bones), mat, pos), bones};
      f.cpu->SetEnabled(false);
      figures.push_back(std::move(f));
    }

    Pixels instanced = Frame();
    EXPECT_EQ(rig->render->drawCallsLastFrame(), 1 + 1 + 2 + 2) << "sky, floor, a body and a shadow batch per look";
    EXPECT_EQ(rig->render->drawCallsLastFrame(), rig->render->lastPlan().DrawCalls());
    rig->render->settings.instanceSkinnedMeshes = false;
    Pixels single = Frame();
    EXPECT_EQ(rig->render->drawCallsLastFrame(), 1 + 1 + 12 + 12);
    rig->render->settings.instanceSkinnedMeshes = true;
    for (Figure& f : figures) {
      f.skinned->SetEnabled(false);
      f.cpu->SetEnabled(true);
    }
    Pixels cpu = Frame();
    for (Figure& f : figures) f.cpu->SetEnabled(false);
    Pixels empty = Frame();

    // Pixels that differ by more than a rounding step anywhere in the frame.
    auto differing = [](const Pixels& a, const Pixels& b) {
      size_t n = 0;
      for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
          if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 6) {
            ++n;
            break;
          }
      return static_cast<double>(n) / static_cast<double>(a.w * a.h);
    };
    const double figureArea = differing(cpu, empty);
    EXPECT_GT(figureArea, 0.05) << "the figures and their shadows fill a good part of the view";
    EXPECT_LT(differing(instanced, cpu), 0.002) << "instanced against bent on the CPU";
    EXPECT_LT(differing(single, cpu), 0.002) << "one by one against bent on the CPU";
    EXPECT_LT(differing(instanced, single), 0.0005);

    // Each figure's arm is where its bones put it, and gone from where it was at rest.
    for (const Figure& f : figures) {
      glm::vec3 pos = f.skinned->transform()->position();
      glm::vec3 posed = pos + glm::vec3(f.bones[1] * glm::vec4(0, 1.75f, 0, 1));  // the arm's far half
      glm::vec3 rest = pos + glm::vec3(0, 1.75f, 0);
      glm::vec2 p = At(posed), q = At(rest);
      EXPECT_GT(glm::distance(instanced.At(p), empty.At(p)), 0.15f) << "arm of the figure at x " << pos.x << " z " << pos.z;
      if (glm::distance(posed, rest) > 0.6f) {
        // Unless another figure stands there.
        EXPECT_TRUE(glm::distance(instanced.At(q), empty.At(q)) < 0.05f || glm::distance(instanced.At(q), cpu.At(q)) < 0.05f);
      }
    }
  }

  engine::Window window;
  std::unique_ptr<testutil::RenderRig> rig;
};

TEST_P(WindowRender, InstancedSkinnedFiguresDrawInTheirPoses) { CheckSkinnedFigures(); }

// Every program of the renderer compiles and links in its context's shading language (Init stops
// at the first compile or link error and names the program), and a renderer made for the desktop
// refuses an ES context with a message instead of drawing nothing.
TEST_P(WindowRender, EveryShaderCompilesAndLinksForItsContext) {
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  ASSERT_NE(getString, nullptr);
  const std::string language = reinterpret_cast<const char*>(getString(0x8B8C));  // GL_SHADING_LANGUAGE_VERSION
  if (GetParam()) EXPECT_EQ(language.rfind("OpenGL ES GLSL ES 3", 0), 0u) << language;
  else EXPECT_EQ(language.find("ES"), std::string::npos) << language;

  std::string err;
  engine::GlRenderer same(GetParam());
  EXPECT_TRUE(same.Init(err)) << err;
  if (GetParam()) {
    engine::GlRenderer desktop(false);
    err.clear();
    EXPECT_FALSE(desktop.Init(err));
    EXPECT_EQ(err, "the context is GL ES but the shaders were chosen for desktop GL");
  }
}

TEST_P(WindowRender, SunCastsAShadowOnlyWhenTheQualityLevelHasShadows) {
  BuildShadowScene();
  glm::vec2 shadowed = At({2.5f, 0, 0});  // the box's shadow reaches 2 m past its +X face
  glm::vec2 lit = At({-3.0f, 0, 0});
  engine::QualitySettings::SetQualityLevel(1);
  Pixels a = Frame();
  ASSERT_EQ(a.w, 1280);
  ASSERT_EQ(a.h, 720);
  // Hemisphere ambient still lights the shadow; without one the two would match.
  EXPECT_LT(a.Luma(shadowed), a.Luma(lit) * 0.8f) << "shadow " << a.Luma(shadowed) << " lit " << a.Luma(lit);
  EXPECT_GT(a.Luma(lit), 0.35f) << "the sunlit floor is bright";
  glm::vec3 sky = a.At({640, 715});
  EXPECT_GT(sky.z, sky.x) << "the top of the view is sky blue";

  engine::QualitySettings::SetQualityLevel(0);
  Pixels b = Frame();
  EXPECT_NEAR(b.Luma(shadowed), b.Luma(lit), 0.05f) << "level 0 draws no shadows";

  engine::QualitySettings::SetQualityLevel(2);  // a bigger map and multisampling, switched while running
  Pixels c = Frame();
  EXPECT_LT(c.Luma(shadowed), c.Luma(lit) * 0.8f);
  EXPECT_LE(rig->render->drawCallsLastFrame(), 5) << "sky, floor, box and the box's shadow";
}

// A point light over a grey floor lights the floor under it, less with distance, and leaves the
// floor beyond its range exactly as it was; a spot light keeps to its cone. The sun is off, so
// only the hemisphere ambient lights the floor otherwise.
TEST_P(WindowRender, PointAndSpotLightsBrightenOnlyWithinTheirReach) {
  engine::QualitySettings::SetQualityLevel(1);
  rig->Add(Mesh::Plane(40, 40), Material::Create({0.5f, 0.5f, 0.5f, 1}), {0, 0, 0})->castShadows = false;
  rig->sun->SetEnabled(false);
  rig->render->settings.fog = false;
  rig->camera->transform()->SetPosition({0, 9, -4});
  rig->camera->transform()->LookAt({0, 0, 6});
  auto lamp = [&](engine::LightType type, glm::vec3 pos) {
    engine::SceneObject* o = rig->e.scene().CreateObject("lamp");
    o->transform()->SetPosition(pos);
    o->transform()->SetForward({0, -1, 0});
    auto* l = o->AddComponent<engine::Light>();
    l->type = type;
    l->color = {1.0f, 0.9f, 0.7f};
    l->intensity = 3.0f;
    return l;
  };
  const Pixels dark = Frame();
  engine::Light* point = lamp(engine::LightType::Point, {-4, 1, 6});
  point->range = 3.0f;  // reaches the floor out to sqrt(3^2 - 1) = 2.83 m from the spot under it
  engine::Light* spot = lamp(engine::LightType::Spot, {4, 4, 6});
  spot->range = 6.0f;
  spot->spotAngle = 40.0f;  // a circle of 4 tan 20 = 1.46 m on the floor
  const Pixels lit = Frame();
  EXPECT_EQ(rig->render->lastPlan().localLightCount, 2);
  struct Case {
    const char* what;
    glm::vec3 floor;
    float brighterBy;  // at least; 0: unchanged
  };
  const std::vector<Case> cases = {
      {"under the point light", {-4, 0, 6}, 0.25f},
      {"1.5 m from it", {-5.5f, 0, 6}, 0.08f},
      {"2.5 m from it, near the edge of its reach", {-4, 0, 8.5f}, 0.003f},
      {"3.2 m from it, out of its range", {-4, 0, 9.2f}, 0.0f},
      {"5 m from it", {-4, 0, 1}, 0.0f},
      {"under the spot light", {4, 0, 6}, 0.15f},
      {"1 m off its axis, inside the cone", {4, 0, 5}, 0.1f},
      {"2.2 m off its axis: in range, outside the cone", {4, 0, 3.8f}, 0.0f},
      {"between the two", {0, 0, 6}, 0.0f},
  };
  for (const Case& c : cases) {
    const glm::vec2 p = At(c.floor);
    const float gain = lit.Luma(p) - dark.Luma(p);
    if (c.brighterBy > 0.0f) EXPECT_GT(gain, c.brighterBy) << c.what;
    else EXPECT_NEAR(gain, 0.0f, 1.5f / 255.0f) << c.what;
  }
  EXPECT_GT(lit.Luma(At({-4, 0, 6})), lit.Luma(At({-5.5f, 0, 6}))) << "dimmer with distance";

  // Switched off, the floor is as dark as before.
  point->SetEnabled(false);
  spot->gameObject()->SetActive(false);
  const Pixels off = Frame();
  EXPECT_EQ(rig->render->lastPlan().localLightCount, 0);
  EXPECT_NEAR(off.Luma(At({-4, 0, 6})), dark.Luma(At({-4, 0, 6})), 1.5f / 255.0f);
}

TEST_P(WindowRender, FogFadesDistantThingsIntoTheFogColourAtTheFarClip) {
  BuildShadowScene();
  rig->render->settings.fog = true;
  rig->render->settings.fogColor = {0.9f, 0.2f, 0.9f};  // a colour nothing else has
  rig->render->settings.fogStart = 0.2f;
  rig->camera->farClipPlane = 30.0f;
  Pixels px = Frame();
  glm::vec3 nearFloor = px.At(At({-3, 0, -2}));
  glm::vec3 farFloor = px.At(At({-3, 0, 15.5f}));  // about 29.5 m away: almost all fog
  EXPECT_LT(glm::distance(farFloor, glm::vec3(0.9f, 0.2f, 0.9f)), 0.12f);
  EXPECT_GT(glm::distance(nearFloor, glm::vec3(0.9f, 0.2f, 0.9f)), 0.4f);
}

TEST_P(WindowRender, ThreeThousandBoxesInTwentyMaterialsTakeFewDrawCalls) {
  auto box = Mesh::Box();
  std::vector<engine::MaterialPtr> mats;
  for (int i = 0; i < 20; ++i) mats.push_back(Material::Create({0.05f * i, 0.6f, 0.4f, 1}));
  for (int i = 0; i < 3000; ++i)
    rig->Add(box, mats[static_cast<size_t>(i % 20)], {static_cast<float>(i % 60) - 30.0f, 0.5f, 20.0f + static_cast<float>(i / 60)});
  rig->camera->transform()->SetPosition({0, 30, -30});
  rig->camera->transform()->LookAt({0, 0, 45});
  Frame();
  EXPECT_LE(rig->render->drawCallsLastFrame(), 50);
  EXPECT_EQ(rig->render->drawCallsLastFrame(), rig->render->lastPlan().DrawCalls()) << "the plan's count is what GL got";
}

TEST_P(WindowRender, ScreenshotsAndOverlays) {
  BuildShadowScene();
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("citybreak-shot-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  int id = rig->render->AddOverlay([](engine::Overlay2D& o) {
    o.DrawRect(0, 0, 40, 30, {1, 0, 0, 1});
    o.DrawText(50, 100, "Citybreak", {1, 1, 1, 1});
  });
  auto r = rig->e.console().Execute("screenshot " + (dir / "cmd.png").string());
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_FALSE(fs::exists(dir / "cmd.png")) << "the picture is taken once the frame is drawn";
  Pixels px = Frame();
  ASSERT_TRUE(fs::exists(dir / "cmd.png"));
  std::ifstream in(dir / "cmd.png", std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  glm::vec3 corner = px.At({5, 5});
  EXPECT_GT(corner.x, 0.95f) << "the overlay is drawn over the scene at the bottom left";
  EXPECT_LT(corner.y, 0.05f);
  rig->render->RemovePass(id);
  px = Frame();
  EXPECT_LT(px.At({5, 5}).x, 0.95f);

  std::string err;
  EXPECT_TRUE(rig->render->SaveLastFrame((dir / "last.png").string(), err)) << err;
  EXPECT_GT(fs::file_size(dir / "last.png"), 10000u);
  r = rig->e.console().Execute("screenshot /nonexistent-dir/x.png");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("/nonexistent-dir/x.png"), std::string::npos);
  fs::remove_all(dir);
}

// Overlays draw by their order, and a windowed frame with every kind of thing in it (shadows,
// see-through boxes, particles, lines, a world pass, overlays) takes nothing from the heap once
// running; the GL driver's own memory is its business.
TEST_P(WindowRender, OverlaysDrawInOrderAndSteadyFramesAllocateNothing) {
  ASSERT_TRUE(engine::AllocationCounter::hooked());
  BuildShadowScene();
  for (int i = 0; i < 6; ++i) {
    auto* glass = rig->Add(Mesh::Box(), Material::Create({0.2f, 0.4f, 0.9f, 0.5f}), {-4.0f + i * 1.6f, 1, 4});
    glass->material->transparent = true;
  }
  engine::SceneObject* fx = rig->e.scene().CreateObject("smoke");
  fx->transform()->SetPosition({2, 1, 0});
  auto* ps = fx->AddComponent<engine::ParticleSystem>();
  ps->rateOverTime = 60.0f;
  ps->startLifetime = {1.0f, 1.0f};
  auto* line = rig->e.scene().CreateObject("trail")->AddComponent<engine::LineRenderer>();
  line->SetPositions({{-3, 0.5f, 0}, {0, 2, 1}, {3, 0.5f, 0}});
  for (engine::LightType type : {engine::LightType::Point, engine::LightType::Spot}) {
    engine::SceneObject* o = rig->e.scene().CreateObject("lamp");
    o->transform()->SetPosition({type == engine::LightType::Spot ? 2.0f : -2.0f, 3, 1});
    o->transform()->SetForward({0, -1, 0});
    auto* l = o->AddComponent<engine::Light>();
    l->type = type;
    l->range = 6.0f;
  }
  int worldPasses = 0;
  rig->render->AddWorldPass([&](const engine::FramePlan&) { ++worldPasses; });
  // Added top first: the order, not the adding, puts green over red.
  rig->render->AddOverlay([](engine::Overlay2D& o) { o.DrawRect(0, 0, 40, 30, {0, 1, 0, 1}); }, 5);
  rig->render->AddOverlay([](engine::Overlay2D& o) { o.DrawRect(0, 0, 40, 30, {1, 0, 0, 1}); }, -5);
  Pixels px = Frame();
  EXPECT_GT(px.At({5, 5}).y, 0.95f);
  EXPECT_LT(px.At({5, 5}).x, 0.05f);
  for (int f = 0; f < 40; ++f) rig->e.Frame();  // the particles reach their steady number
  const uint64_t before = engine::AllocationCounter::ThisThread();
  for (int f = 0; f < 20; ++f) rig->e.Frame();
  EXPECT_EQ(engine::AllocationCounter::ThisThread() - before, 0u);
  EXPECT_GT(ps->particleCount(), 30);
  EXPECT_EQ(worldPasses, 61);
  EXPECT_EQ(rig->render->lastPlan().localLightCount, 2);
}

TEST_P(WindowRender, SdlEventsBecomeInputWithBottomLeftPixels) {
  // The display's own events (the window mapping, the pointer entering) go first; on a busy machine
  // they trickle in over several frames, so drain them before sending ours.
  for (int i = 0, quiet = 0; i < 50 && quiet < 3; ++i) {
    rig->e.Frame();
    SDL_PumpEvents();
    quiet = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 ? quiet + 1 : 0;
    SDL_Delay(10);
  }
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_w;
  SDL_PushEvent(&key);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 100;
  move.motion.y = 20;  // 20 pixels below the top edge
  move.motion.xrel = 4;
  move.motion.yrel = -3;  // upwards on the screen
  SDL_PushEvent(&move);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 77;
  // On the window's pixel (320, 180) from the top left, as SDL gives a finger: over the last pixel.
  finger.tfinger.x = 320.0f / 1279.0f;
  finger.tfinger.y = 180.0f / 719.0f;
  SDL_PushEvent(&finger);
  rig->e.Frame();
  EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::W));
  EXPECT_EQ(engine::Input::mousePosition(), glm::vec3(100, 700, 0));
  EXPECT_FLOAT_EQ(engine::Input::GetAxis("Mouse Y"), 0.3f) << "moving up is positive";
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 0);
  EXPECT_NEAR(engine::Input::GetTouch(0).position.x, 320.0f, 0.01f);
  EXPECT_NEAR(engine::Input::GetTouch(0).position.y, 540.0f, 0.01f) << "where the mouse on that pixel is";
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowRender, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "GlEs30" : "DesktopGl33"; });

}  // namespace
