#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavPath.h"

namespace engine {
class NavMesh;
}

namespace game {

class RoleAI;

// Turns a point to reach into a steering direction over the scene's navigation mesh: plans a path
// through Detour at most once every nextPathInterval seconds, re-plans only when the target has
// moved far enough, keeps corners off the walls, and heads straight for the nearest mesh point when
// the target lies off the mesh. One per brain; the brain calls Update once a frame and scales
// normalizedDeltaPosition into the role's movement.
class NavSearch {
 public:
  enum class State { 等待 = 0, 寻找 = 1, 执行寻路 = 2 };

  bool activeNav = false;                 // planning allowed (the brain's usingNav)
  float recalculateOnPathDistance = 1.0f;  // how far the target must move before a running path is re-planned
  float maxSampleDistance = 5.0f;         // snap radius for a target that has no path
  float nextPathInterval = 3.0f;          // seconds between two plans
  glm::vec3 normalizedDeltaPosition{0.0f};  // horizontal unit vector to the current corner, or zero
  glm::vec3 tagetDir{0.0f};
  State state = State::等待;
  engine::Ref<engine::SceneObject> root;  // the body that moves
  int cornerIndex = 0;
  std::vector<glm::vec3> corners;
  engine::NavPath navPath;
  glm::vec3 lastTargetPosition{0.0f};
  double nextPathTime = 0.0;
  RoleAI* roleAI = nullptr;  // the owner; it holds this object, so it outlives it
  engine::NavMeshHit hit;
  std::vector<glm::vec3> pathCorners;
  // Plans made so far (successful or not), for the dump and the bench.
  int plans = 0;

  void Initiate(RoleAI* aI);
  void Update(const glm::vec3& targetPosition);
  void Stop();
  static float HorDistance(const glm::vec3& p1, const glm::vec3& p2);

  void CalculatePath(const glm::vec3& targetPosition);
  bool Find(const glm::vec3& targetPosition);
  void FindCloseEdge(const glm::vec3& targetPosition);

  static const char* StateName(State s);

 private:
  engine::NavMesh* Mesh() const;
  float CornerRadius() const;
  glm::vec3 BodyPosition() const;
};

}  // namespace game
