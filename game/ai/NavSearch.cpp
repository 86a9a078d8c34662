/*
 * Runs a three-state path follower that its owner steps through Update. While waiting it plans a
 * path: CalculatePath calls Find, which leaves the result in pathCorners. The next Update copies
 * that into corners, and later ones steer from corner to corner by writing
 * normalizedDeltaPosition. Reaching the last corner or failing to plan returns it to waiting.
 * Update does nothing until root is set, normally by Initiate.
 */
#include "game/ai/NavSearch.h"

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavModule.h"
#include "game/ai/RoleAI.h"
#include "game/character/CarControllerBase.h"

namespace game {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr size_t kCornerRoom = 64;
}

const char* NavSearch::StateName(State s) {
  switch (s) {
    case State::等待:
      return "等待";
    case State::寻找:
      return "寻找";
    case State::执行寻路:
      return "执行寻路";
  }
  return "?";
}

void NavSearch::Initiate(RoleAI* aI) {
  roleAI = aI;
  root.reset();
  if (aI) {
    CarControllerBase* car = aI->useCar.get();
    engine::SceneObject* carRoot = car ? car->PlayerCameraRoot.get() : nullptr;
    root = carRoot ? carRoot : aI->gameObject();
  }
  navPath.Clear();
  // Room for the longest paths of a city walk, so following never grows them.
  for (std::vector<glm::vec3>* v : {&navPath.corners, &corners, &pathCorners}) v->reserve(kCornerRoom);
  cornerIndex = 0;
  corners.clear();
  state = State::等待;
  lastTargetPosition = glm::vec3(kInf);
}

// Leaves nextPathTime alone, so a new plan still waits out the rest of the interval. The old
// corners stay too, until the next plan replaces them.
void NavSearch::Stop() {
  state = State::等待;
  normalizedDeltaPosition = glm::vec3(0.0f);
}

float NavSearch::HorDistance(const glm::vec3& p1, const glm::vec3& p2) {
  const float dx = p1.x - p2.x, dz = p1.z - p2.z;
  return std::sqrt(dx * dx + dz * dz);
}

engine::NavMesh* NavSearch::Mesh() const {
  engine::Engine* e = engine::Engine::Current();
  engine::NavModule* nav = e ? e->GetModule<engine::NavModule>() : nullptr;
  return nav ? &nav->mesh() : nullptr;
}

float NavSearch::CornerRadius() const { return roleAI ? roleAI->cornerRadius : 0.1f; }

glm::vec3 NavSearch::BodyPosition() const {
  engine::SceneObject* r = root.get();
  return r ? r->transform()->position() : glm::vec3(0.0f);
}

void NavSearch::Update(const glm::vec3& targetPosition) {
  if (!root) return;
  const double now = engine::Time::time();
  switch (state) {
    case State::等待:
      if (activeNav && now > nextPathTime) CalculatePath(targetPosition);
      return;
    case State::寻找:
      corners = pathCorners;  // into the capacity the last paths left
      cornerIndex = 0;
      normalizedDeltaPosition = glm::vec3(0.0f);
      if (!corners.empty()) {
        state = State::执行寻路;
      } else {
        engine::Log::Warning("零角路径 (" + root->name + ")");
        Stop();
      }
      return;
    case State::执行寻路: {
      // With the default 1 m threshold, a target that has shifted 0.8 m keeps the current path; at
      // 1.5 m it is planned again once the interval is over.
      if (activeNav && now > nextPathTime && HorDistance(targetPosition, lastTargetPosition) > recalculateOnPathDistance) {
        CalculatePath(targetPosition);
        return;
      }
      if (cornerIndex >= static_cast<int>(corners.size())) return;
      const glm::vec3 body = BodyPosition();
      const glm::vec3& corner = corners[static_cast<size_t>(cornerIndex)];
      tagetDir = glm::vec3(corner.x - body.x, 0.0f, corner.z - body.z);
      const float d = glm::length(tagetDir);
      // Height is ignored: from (0,0,0) to a corner at (3,5,4), d is 5 and the direction
      // (0.6,0,0.8). The zero test avoids dividing by zero when standing exactly on a corner.
      normalizedDeltaPosition = d > 0.0f ? tagetDir / d : glm::vec3(0.0f);
      if (d < CornerRadius()) {
        ++cornerIndex;
        if (cornerIndex >= static_cast<int>(corners.size())) Stop();
      }
      return;
    }
  }
}

void NavSearch::CalculatePath(const glm::vec3& targetPosition) {
  ++plans;
  if (Find(targetPosition)) {
    lastTargetPosition = targetPosition;
    state = State::寻找;
  } else {
    Stop();
  }
  // Set after failures as well, so an unreachable target costs one attempt per interval rather
  // than one per frame.
  nextPathTime = engine::Time::time() + nextPathInterval;
}

bool NavSearch::Find(const glm::vec3& targetPosition) {
  const glm::vec3 body = BodyPosition();
  if (HorDistance(body, targetPosition) < CornerRadius()) return false;
  engine::NavMesh* mesh = Mesh();
  if (!mesh) return false;
  if (mesh->CalculatePath(body, targetPosition, navPath)) {
    FindCloseEdge(targetPosition);
    return true;
  }
  // No path was found: settle for the mesh point nearest the target and go there in a straight
  // line, without the edge adjustment.
  if (!mesh->SamplePosition(targetPosition, maxSampleDistance, hit) || !hit.hit) return false;
  pathCorners.clear();
  pathCorners.push_back(body);
  pathCorners.push_back(hit.position);
  return true;
}

void NavSearch::FindCloseEdge(const glm::vec3& targetPosition) {
  pathCorners = navPath.corners;
  engine::NavMesh* mesh = Mesh();
  if (!mesh) return;
  const size_t n = pathCorners.size();
  // Starts at 1 because corner 0 is where the path begins. Corners 1 m or more from an edge stay
  // as planned; a last corner nearer than that becomes the exact target.
  for (size_t i = 1; i < n; ++i) {
    if (!mesh->FindClosestEdge(pathCorners[i], hit) || !hit.hit || hit.distance >= 1.0f) continue;
    if (i + 1 == n) {
      pathCorners[i] = targetPosition;
    } else {
      // Off the wall into the walkable side, by a little more than a shoulder.
      pathCorners[i] = hit.position + hit.normal * engine::Random::Global().Range(0.5f, 1.0f);
    }
  }
}

}  // namespace game
