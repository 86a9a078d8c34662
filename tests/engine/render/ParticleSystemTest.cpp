/*
 * Steps particle systems through a headless engine at a fixed 0.1 s per frame, so particle counts
 * can be worked out from rate, lifetime and frame number. MakeSystem gives each test the same
 * base: 10 particles per second, each living 1 s, with a fixed seed. Tests then change fields,
 * start the system by activation, Play or Emit, run frames and read the state back. The last test
 * runs no frames and evaluates colour and size on a particle made by hand.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "RenderRig.h"
#include "engine/render/ParticleSystem.h"

using engine::ParticleSystem;
using testutil::RenderRig;

namespace {

ParticleSystem* MakeSystem(RenderRig& r, bool playOnAwake = true) {
  engine::SceneObject* o = r.e.scene().CreateObject("fx");
  // Kept inactive while the fields are set, because activation is what starts a playOnAwake
  // system; configured afterwards, it would start with default values.
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = playOnAwake;
  ps->rateOverTime = 10.0f;
  ps->startLifetime = {1.0f, 1.0f};
  ps->randomSeed = 42;
  o->SetActive(true);
  return ps;
}

TEST(ParticleSystemState, PlaysHeadlessAndStopsWhenItsParticlesRunOut) {
  RenderRig r(0.1f);
  ParticleSystem* ps = MakeSystem(r);
  EXPECT_TRUE(ps->isPlaying()) << "play on awake";
  r.e.RunFrames(5);  // 0.5 s at 10 per second
  EXPECT_EQ(ps->particleCount(), 5);
  r.e.RunFrames(10);
  EXPECT_EQ(ps->particleCount(), 10) << "a 1 s lifetime keeps 10 alive";
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "still playing while particles live";
  // The newest particle has at most 1 s left, which is 10 frames; the eleventh keeps float
  // rounding from deciding the result.
  r.e.RunFrames(11);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "headless: no video driver was loaded";
}

TEST(ParticleSystemState, PooledEffectRestartsOnEveryActivation) {
  RenderRig r(0.1f);
  ParticleSystem* ps = MakeSystem(r);
  ps->loop = false;
  ps->duration = 0.3f;
  // Ends at 1.2 s, after emission stopped at 0.3 s but before the last particle dies at 1.3 s; the
  // two frames that follow reach 1.4 s.
  r.e.RunFrames(12);
  EXPECT_TRUE(ps->isPlaying()) << "the last particle, born at 0.3 s, lives 1 s";
  EXPECT_FALSE(ps->isEmitting());
  r.e.RunFrames(2);
  EXPECT_FALSE(ps->isPlaying()) << "a one-shot effect ends after its duration and lifetime";
  ps->gameObject()->SetActive(false);  // back to the pool
  EXPECT_EQ(ps->particleCount(), 0);
  ps->gameObject()->SetActive(true);  // taken again
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->time(), 0.0f);
  r.e.RunFrames(2);
  EXPECT_EQ(ps->particleCount(), 2);
}

TEST(ParticleSystemState, WithoutPlayOnAwakeItWaitsForPlay) {
  RenderRig r(0.1f);
  ParticleSystem* ps = MakeSystem(r, false);
  r.e.RunFrames(3);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  r.e.RunFrames(3);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 3);
  // Unlike the plain Stop() in the first test, which lets living particles run out.
  ps->Stop(true);
  EXPECT_FALSE(ps->isPlaying()) << "stop with clear ends at once";
}

TEST(ParticleSystemEmission, BurstsFireOncePerCycleAtTheirTime) {
  RenderRig r(0.1f);
  ParticleSystem* ps = MakeSystem(r, false);
  ps->rateOverTime = 0.0f;
  // With no steady rate and a lifetime far beyond the 1.1 s simulated, particleCount is the
  // running total of all bursts.
  ps->startLifetime = {10.0f, 10.0f};
  ps->duration = 1.0f;
  ps->loop = true;
  // Each burst is time, count, cycles and interval: the second fires 5 particles at 0.45 s and 5
  // more at 0.65 s.
  ps->bursts = {{0.0f, 20, 1, 0.0f}, {0.45f, 5, 2, 0.2f}};
  ps->Play();
  struct Step {
    int frames, count;
  };
  // Frame k covers [0.1(k-1), 0.1k): the burst at 0 fires in frame 1, at 0.45 in frame 5, at 0.65 in frame 7.
  for (const Step& s : std::vector<Step>{{1, 20}, {3, 20}, {1, 25}, {1, 25}, {1, 30}, {3, 30}, {1, 50}}) {
    r.e.RunFrames(s.frames);
    EXPECT_EQ(ps->particleCount(), s.count) << "at t=" << r.e.time().time;
  }
}

TEST(ParticleSystemEmission, MaxParticlesCapsAndSeedsRepeat) {
  RenderRig r(0.1f);
  ParticleSystem* a = MakeSystem(r, false);
  ParticleSystem* b = MakeSystem(r, false);
  a->maxParticles = b->maxParticles = 8;
  // Emit works without Play, and asking for 20 fills the system just to its cap of 8.
  a->Emit(20);
  b->Emit(20);
  EXPECT_EQ(a->particleCount(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity) << "same seed, same particles";
    float speed = glm::length(a->particles()[i].velocity);
    EXPECT_NEAR(speed, 5.0f, 1e-4f) << "the default start speed";
    EXPECT_GE(a->particles()[i].velocity.z, 0.0f) << "a cone opens along +Z";
  }
}

TEST(ParticleSystemMotion, WorldSpaceStaysBehindAndLocalSpaceFollows) {
  RenderRig r(0.1f);
  for (auto space : {ParticleSystem::SimulationSpace::World, ParticleSystem::SimulationSpace::Local}) {
    ParticleSystem* ps = MakeSystem(r, false);
    ps->simulationSpace = space;
    ps->startSpeed = {0.0f, 0.0f};
    ps->shape = ParticleSystem::Shape::Point;
    ps->gravityModifier = 1.0f;
    // Must come before the object moves to x = 10: the particle is born at the origin, and the
    // space decides whether it is carried along.
    ps->Emit(1);
    ps->Play();
    ps->rateOverTime = 0.0f;
    ps->gameObject()->transform()->SetPosition({10, 0, 0});
    r.e.Frame();
    glm::vec3 p = ps->WorldPositionOf(ps->particles()[0]);
    bool world = space == ParticleSystem::SimulationSpace::World;
    EXPECT_NEAR(p.x, world ? 0.0f : 10.0f, 1e-4f);
    // Velocity is updated before position, so one frame already moves the particle: -0.981 m/s
    // times 0.1 s is -0.0981 m. The other order would leave it at 0.
    EXPECT_NEAR(p.y, -9.81f * 0.1f * 0.1f, 1e-4f) << "gravity pulls down in either space";
  }
}

TEST(ParticleSystemLook, ColourAndSizeOverLifetime) {
  RenderRig r(0.1f);
  ParticleSystem* ps = MakeSystem(r, false);
  ps->startColor = {1, 0.5f, 1, 1};
  ps->colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {0.5f, {1, 1, 1, 1}}, {1.0f, {0, 1, 1, 0}}};
  ps->sizeOverLifetime = 3.0f;
  ParticleSystem::Particle p;
  p.lifetime = 2.0f;
  p.size = 1.0f;
  p.color = ps->startColor;
  // A quarter of the 2 s lifetime: the gradient is still white, leaving the start colour, and size
  // is 1 + (3 - 1) * 0.25 = 1.5.
  p.age = 0.5f;
  EXPECT_EQ(ps->ColorOf(p), glm::vec4(1, 0.5f, 1, 1));
  EXPECT_FLOAT_EQ(ps->SizeOf(p), 1.5f);
  // Three quarters through, halfway between the keys at 0.5 and 1, so red and alpha are 0.5; size
  // is 1 + 2 * 0.75 = 2.5.
  p.age = 1.5f;
  glm::vec4 c = ps->ColorOf(p);
  EXPECT_NEAR(c.x, 0.5f, 1e-5f);
  EXPECT_NEAR(c.w, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(ps->SizeOf(p), 2.5f);
}

}  // namespace
