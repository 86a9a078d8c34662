/*
 * Draws a jagged beam from start to target, with a new random shape on each drawn frame. Draw
 * places the end effect and fixes both ends, CollectLinPos fills _linePosList between them by
 * splitting the segment again and again, and the list then goes to the line renderer.
 */
#include "game/combat/Beam.h"

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void Beam::Awake() {
  if (!_lineRender) _lineRender = gameObject()->GetComponent<engine::LineRenderer>();
  _linePosList.clear();
}

void Beam::OnEnable() {
  if (engine::ParticleSystem* p = startParticleS.get()) p->Play();
}

void Beam::LateUpdate() {
  if (engine::Time::timeScale() == 0.0f) return;
  Draw();
}

void Beam::Draw() {
  _linePosList.clear();
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  glm::vec3 d(0.0f);
  glm::vec3 s(0.0f);
  engine::SceneObject* from = start.get();
  if (!engine::Mathf::VecEqual(target, glm::vec3(0.0f))) {
    d = target + up * yOffset;
    if (engine::ParticleSystem* e = endParticleS.get()) {
      engine::Transform* et = e->transform();
      et->SetPosition(d + et->forward() * endOffset);
      if (from) et->LookAt(from->transform()->position());
    }
  }
  if (from) {
    s = from->transform()->position() + up * yOffset;
    if (engine::ParticleSystem* p = startParticleS.get(); p && !p->isPlaying()) p->Play();
  }
  CollectLinPos(s, d, displacement);
  // The recursion adds only the start of each piece, so the far end is added here.
  _linePosList.push_back(d);
  if (engine::LineRenderer* line = _lineRender.get()) line->SetPositions(_linePosList);
}

void Beam::CollectLinPos(const glm::vec3& a, const glm::vec3& b, float d) {
  // detail has to be above zero for the halving to end the recursion. With detail 1, d runs 4, 2,
  // 1, 0.5, which gives 8 pieces.
  if (d < detail) {
    _linePosList.push_back(a);
    return;
  }
  engine::Random& r = engine::Random::Global();
  glm::vec3 m = (a + b) * 0.5f;
  m.x += d * (r.Range(0.0f, 1.0f) - 0.5f);
  m.y += d * (r.Range(0.0f, 1.0f) - 0.5f);
  m.z += d * (r.Range(0.0f, 1.0f) - 0.5f);
  // The half nearer a goes first, which keeps the points in order along the line.
  CollectLinPos(a, m, d / 2.0f);
  CollectLinPos(m, b, d / 2.0f);
}

}  // namespace game
