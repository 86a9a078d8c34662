#include "content/character/CharacterAnimator.h"

#include "content/humanoid/HumanoidClips.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/BlendTree.h"
#include "engine/core/Log.h"
#include "game/core/AnimatorStates.h"

namespace content {

namespace {

using engine::AnimatorConditionMode;
using engine::AnimatorParameterType;
using game::AnimatorStates;

// Turning in place sits beside the forward line, so a character that spins on the spot steps
// round instead of gliding, while running straight plays the plain gait.
std::shared_ptr<engine::BlendTree> GroundedTree() {
  auto t = std::make_shared<engine::BlendTree>();
  t->type = engine::BlendTreeType::FreeformCartesian2D;
  t->blendParameter = AnimatorStates::Turn;
  t->blendParameterY = AnimatorStates::Forward;
  t->Add(HumanoidClips::Get("Idle"), glm::vec2(0.0f, 0.0f))
      .Add(HumanoidClips::Get("TurnLeft"), glm::vec2(-1.0f, 0.0f))
      .Add(HumanoidClips::Get("TurnRight"), glm::vec2(1.0f, 0.0f))
      .Add(HumanoidClips::Get("Walk"), glm::vec2(0.0f, 0.5f))
      .Add(HumanoidClips::Get("Run"), glm::vec2(0.0f, 0.8f))
      .Add(HumanoidClips::Get("Sprint"), glm::vec2(0.0f, 1.5f));
  return t;
}

// One set of air clips serves both leading legs.
std::shared_ptr<engine::BlendTree> AirborneTree() {
  auto t = std::make_shared<engine::BlendTree>();
  t->type = engine::BlendTreeType::FreeformCartesian2D;
  t->blendParameter = "JumpLeg";
  t->blendParameterY = AnimatorStates::Jump;
  auto up = HumanoidClips::Get("JumpUp");
  auto fall = HumanoidClips::Get("Fall");
  t->Add(up, glm::vec2(-1.0f, 4.0f)).Add(up, glm::vec2(1.0f, 4.0f));
  t->Add(fall, glm::vec2(-1.0f, -4.0f)).Add(fall, glm::vec2(1.0f, -4.0f));
  return t;
}

void AddParameterOnce(engine::AnimatorController& c, const std::string& name, AnimatorParameterType type) {
  if (c.FindParameter(name) < 0) c.AddParameter(name, type);
}

// ---- life: dying, knocked down and getting up ----
// "Die" takes any state into "Dying", which a dead role never leaves. A knock-back cross-fades
// there itself and, once the body has lain still, on into a get-up, which ends standing in
// "Grounded". Death also clears the vehicle flags and reads "Flying".
void AddLifeStates(engine::AnimatorController& c, engine::AnimatorLayer& base) {
  c.AddParameter(AnimatorStates::Die, AnimatorParameterType::Bool);
  AddParameterOnce(c, AnimatorStates::GetIn, AnimatorParameterType::Bool);
  AddParameterOnce(c, AnimatorStates::GetOut, AnimatorParameterType::Bool);
  AddParameterOnce(c, AnimatorStates::Flying, AnimatorParameterType::Bool);
  base.AddState("Dying", HumanoidClips::Get("Dying"));
  base.AddAnyStateTransition("Dying").When(AnimatorConditionMode::If, AnimatorStates::Die).Duration(0.2f);
  for (const char* getUp : {"GetUpProne", "GetUpSupine"}) {
    engine::AnimatorState& g = base.AddState(getUp, HumanoidClips::Get(getUp));
    g.AddTransition(AnimatorStates::Grounded).ExitTime(0.92f).Duration(0.15f);
  }
}
// ---- end of life ----

std::shared_ptr<const engine::AnimatorController> Build() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Character";
  c->AddParameter(AnimatorStates::Forward, AnimatorParameterType::Float)
      .AddParameter(AnimatorStates::Turn, AnimatorParameterType::Float)
      .AddParameter(AnimatorStates::StrafeDir, AnimatorParameterType::Float)
      .AddParameter(AnimatorStates::OnGround, AnimatorParameterType::Bool, 1.0f)
      .AddParameter(AnimatorStates::Strafe, AnimatorParameterType::Bool)
      .AddParameter(AnimatorStates::Jump, AnimatorParameterType::Float)
      .AddParameter("JumpLeg", AnimatorParameterType::Float)
      .AddParameter("DoubleJump", AnimatorParameterType::Bool);

  engine::AnimatorLayer& base = c->AddLayer("Base Layer");
  base.ikPass = true;
  base.defaultState = AnimatorStates::Grounded;

  engine::AnimatorState& grounded = base.AddState(AnimatorStates::Grounded, GroundedTree());
  grounded.AddTransition("Airborne").When(AnimatorConditionMode::IfNot, AnimatorStates::OnGround).Duration(0.15f);
  grounded.AddTransition(AnimatorStates::Aimed).When(AnimatorConditionMode::If, AnimatorStates::Strafe).Duration(0.2f);

  engine::AnimatorState& aimed = base.AddState(AnimatorStates::Aimed, HumanoidClips::StrafeBlend());
  aimed.AddTransition("Airborne").When(AnimatorConditionMode::IfNot, AnimatorStates::OnGround).Duration(0.15f);
  aimed.AddTransition(AnimatorStates::Grounded)
      .When(AnimatorConditionMode::IfNot, AnimatorStates::Strafe)
      .Duration(0.2f);

  engine::AnimatorState& air = base.AddState("Airborne", AirborneTree());
  air.AddTransition(AnimatorStates::Grounded).When(AnimatorConditionMode::If, AnimatorStates::OnGround).Duration(0.1f);

  engine::AnimatorState& dj = base.AddState("DoubleJump", HumanoidClips::Get("DoubleJumpFlip"));
  dj.AddTransition(AnimatorStates::Grounded).When(AnimatorConditionMode::If, AnimatorStates::OnGround).Duration(0.1f);
  dj.AddTransition("Airborne").ExitTime(0.9f).Duration(0.15f);

  base.AddAnyStateTransition("DoubleJump").When(AnimatorConditionMode::If, "DoubleJump").Duration(0.05f);

  AddLifeStates(*c, base);

  if (!c->Compile())
    for (const std::string& e : c->errors()) engine::Log::Error("character animator: " + e);
  return c;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> CharacterAnimator::Controller() {
  static const std::shared_ptr<const engine::AnimatorController> shared = Build();
  return shared;
}

}  // namespace content
