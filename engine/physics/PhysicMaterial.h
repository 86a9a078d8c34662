#pragma once

namespace engine {

// How two surfaces' values meet. When the two sides disagree the higher priority wins:
// Maximum > Multiply > Minimum > Average.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Friction and bounce of a collider's surface. Bullet's solver has one friction coefficient, so
// contacts use the combined dynamic friction; staticFriction is kept for callers that read it.
struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  // The value two surfaces give together under the combine rule that wins between them.
  static float Combine(float a, PhysicMaterialCombine ca, float b, PhysicMaterialCombine cb);
};

}  // namespace engine
