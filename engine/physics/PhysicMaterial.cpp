/*
 * Combines two surface values by the rule of whichever side ranks higher.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

namespace engine {

namespace {
int Priority(PhysicMaterialCombine c) {
  switch (c) {
    case PhysicMaterialCombine::Maximum: return 3;
    case PhysicMaterialCombine::Multiply: return 2;
    case PhysicMaterialCombine::Minimum: return 1;
    case PhysicMaterialCombine::Average: break;
  }
  return 0;
}
}  // namespace

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ca, float b, PhysicMaterialCombine cb) {
  // Equal ranks mean equal rules, so a tie does not depend on the order of the sides. Friction 0.6
  // with Average against 0.2 with Minimum gives 0.2; with Average on both it gives 0.4.
  PhysicMaterialCombine mode = Priority(ca) >= Priority(cb) ? ca : cb;
  switch (mode) {
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
    case PhysicMaterialCombine::Average: break;
  }
  return 0.5f * (a + b);
}

}  // namespace engine
