/*
 * Runs a particle effect on the CPU: Simulate ages and moves live particles, then spends the rest
 * of the step on emission, cycle by cycle. Rate and bursts both go through Emit to EmitOne, which
 * places a particle according to the shape. playing_ covers the effect's whole life, while
 * emitting_ covers only the time when new particles are born by themselves. Random numbers need a
 * seed, so Play and Emit call Awake if it has not run yet.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {
const glm::vec3 kGravity(0.0f, -9.81f, 0.0f);
}

void ParticleSystem::Awake() {
  // Play or Emit may have seeded already; seeding again would restart the random sequence midway.
  if (seeded_) return;
  RenderModule* m = RenderModule::Current();
  rng_.Seed(randomSeed ? randomSeed : m ? m->NextParticleSeed() : 0x9a27u);
  seeded_ = true;
}

void ParticleSystem::OnEnable() {
  if (RenderModule* m = RenderModule::Current()) m->Add(this);
  if (playOnAwake) {
    Clear();
    Play();
  }
}

void ParticleSystem::OnDisable() {
  // Clearing leaves no particles, so Stop also resets playing_ and the next Play starts from time
  // zero with the full delay.
  Stop(true);
  if (module_) module_->Remove(this);
}

void ParticleSystem::Play() {
  if (!seeded_) Awake();
  // Play during a running effect only turns emission back on; time, delay and the emission carry
  // go on from where they were.
  if (!playing_) {
    time_ = 0.0f;
    emitCarry_ = 0.0f;
    delayLeft_ = startDelay;
  }
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
  if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  if (!seeded_) Awake();
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // At the limit new particles are dropped, not queued, and no live one is replaced.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  glm::vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
  switch (shape) {
    case Shape::Cone: {
      glm::vec2 disc = rng_.InsideUnitCircle();
      pos = glm::vec3(disc * shapeRadius, 0.0f);
      // Directions spread towards the cone's rim in proportion to where on the base they start.
      float tanA = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
      // With a 45 degree angle tanA is 1: a particle from the rim leaves at 45 degrees, one from
      // halfway out at about 27, one from the centre straight ahead.
      dir = glm::normalize(glm::vec3(disc * tanA, 1.0f));
      break;
    }
    case Shape::Sphere:
      dir = rng_.OnUnitSphere();
      pos = dir * (shapeRadius * rng_.Value());
      break;
    case Shape::Point:
      break;
  }
  p.velocity = dir * rng_.Range(startSpeed.min, startSpeed.max);
  // The floor keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
  p.lifetime = std::max(1e-3f, rng_.Range(startLifetime.min, startLifetime.max));
  p.size = rng_.Range(startSize.min, startSize.max);
  p.color = startColor;
  // World particles are converted once at birth, so they stay behind when the object moves on.
  // Local ones follow it through WorldPositionOf.
  if (simulationSpace == SimulationSpace::World) {
    const Transform* t = transform();
    p.position = t->TransformPoint(pos);
    p.velocity = t->TransformDirection(p.velocity);
  } else {
    p.position = pos;
  }
  particles_.push_back(p);
}

void ParticleSystem::FireBursts(float from, float to) {
  for (const Burst& b : bursts)
    for (int c = 0; c < std::max(1, b.cycles); ++c) {
      float at = b.time + static_cast<float>(c) * b.interval;
      // The end is excluded, so a burst exactly where two time slices meet fires once, in the
      // later slice.
      if (at >= from && at < to) Emit(b.count);
    }
}

void ParticleSystem::Simulate(float dt) {
  if (!playing_ || dt <= 0.0f) return;
  // Age and move what is alive first, so a particle born this step starts at its birth place.
  glm::vec3 g = kGravity * gravityModifier;
  // Local velocities are in the object's axes, so world gravity is turned into them; otherwise a
  // tilted object's particles would fall sideways.
  if (simulationSpace == SimulationSpace::Local && gravityModifier != 0.0f) g = transform()->InverseTransformDirection(g);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, which is cheap but changes the order. i stays put because
      // the moved particle has not been aged yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  if (emitting_) {
    float step = dt;
    if (delayLeft_ > 0.0f) {
      // Only the time left after the delay emits: a delay of 0.1 in a step of 0.25 leaves 0.15.
      float used = std::min(delayLeft_, step);
      delayLeft_ -= used;
      step -= used;
    }
    const float cycle = std::max(1e-3f, duration);
    while (step > 1e-6f && emitting_) {  // a float crumb left at a cycle's end is no time
      // Cuts the step at the cycle's end. With a looping cycle of 1, time 0.9 and a step of 0.3,
      // the parts are 0.1 and 0.2, and bursts at time 0 fire again in the second.
      float part = std::min(step, cycle - time_);
      FireBursts(time_, time_ + part);
      emitCarry_ += rateOverTime * part;
      int n = static_cast<int>(std::floor(emitCarry_));
      // The fraction carries over so that slow rates still emit: at 10 per second and steps of
      // 0.016, the seventh step reaches 1.12, emits one and keeps 0.12.
      emitCarry_ -= static_cast<float>(n);
      Emit(n);
      time_ += part;
      step -= part;
      if (time_ >= cycle - 1e-6f) {
        time_ = loop ? 0.0f : cycle;
        if (!loop) emitting_ = false;
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
  if (colorOverLifetime.empty()) return p.color;
  float t = Mathf::Clamp01(p.age / p.lifetime);
  const auto& k = colorOverLifetime;
  // Times before the first key or after the last take that key's colour. The search takes the
  // first key at or past t, so keys need ascending times.
  if (t <= k.front().time) return p.color * k.front().color;
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].time) {
      float span = k[i].time - k[i - 1].time;
      float f = span > 0.0f ? (t - k[i - 1].time) / span : 1.0f;
      return p.color * glm::mix(k[i - 1].color, k[i].color, f);
    }
  return p.color * k.back().color;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.size * Mathf::Lerp(1.0f, sizeOverLifetime, p.age / p.lifetime);
}

glm::vec3 ParticleSystem::WorldPositionOf(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

}  // namespace engine
