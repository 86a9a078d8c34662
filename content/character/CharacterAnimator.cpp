#include "content/character/CharacterAnimator.h"

#include "content/humanoid/HumanoidClips.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AvatarMask.h"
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

// ---- the role's actions: flight, the kick, vehicles, the upper-body attack and the hands and
// feet on a vehicle's controls ----

// Attack types with a ranged stance (aim, shoot, reload); 7..9 are the melee guards.
constexpr int kRangedTypes = 7;
constexpr int kFirstMelee = 7, kLastMelee = 9;

// The vehicle and flight flags are read by the role's death too, so they may be there already.
void AddActionParameters(engine::AnimatorController& c) {
  auto add = [&c](const std::string& name, AnimatorParameterType type, float value = 0.0f) {
    if (c.FindParameter(name) < 0) c.AddParameter(name, type, value);
  };
  add(AnimatorStates::Flying, AnimatorParameterType::Bool);
  add(AnimatorStates::GetIn, AnimatorParameterType::Bool);
  add(AnimatorStates::GetOut, AnimatorParameterType::Bool);
  add(AnimatorStates::CarType, AnimatorParameterType::Int);
  add(AnimatorStates::AttackType, AnimatorParameterType::Int);
  add(AnimatorStates::ShootSpeed, AnimatorParameterType::Float, 1.0f);
  add(AnimatorStates::near_Index, AnimatorParameterType::Int);
  add(AnimatorStates::NotBullet, AnimatorParameterType::Bool);
  add(AnimatorStates::notBulletAndNull, AnimatorParameterType::Bool);
  add(AnimatorStates::DoAbility, AnimatorParameterType::Trigger);
}

// Base layer: "Flying" while the flag is set, "Kick" on the ability trigger (the whole body kicks),
// and getting into a vehicle, sitting by its CarType and getting out again.
void AddActionStates(engine::AnimatorLayer& base) {
  engine::AnimatorState& flying = base.AddState(AnimatorStates::Flying, HumanoidClips::Get("Fly"));
  flying.AddTransition("Airborne").When(AnimatorConditionMode::IfNot, AnimatorStates::Flying).Duration(0.25f);
  base.AddAnyStateTransition(AnimatorStates::Flying).When(AnimatorConditionMode::If, AnimatorStates::Flying).Duration(0.3f);

  engine::AnimatorState& kick = base.AddState("Kick", HumanoidClips::Get("Kick"));
  kick.AddTransition(AnimatorStates::Grounded).ExitTime(0.9f).Duration(0.15f);
  base.AddAnyStateTransition("Kick")
      .When(AnimatorConditionMode::If, AnimatorStates::DoAbility)
      .When(AnimatorConditionMode::If, AnimatorStates::OnGround)
      .When(AnimatorConditionMode::IfNot, AnimatorStates::Flying)
      .When(AnimatorConditionMode::IfNot, AnimatorStates::GetIn)
      .Duration(0.1f);

  engine::AnimatorState& getIn = base.AddState("GetInVehicle", HumanoidClips::Get("GetInCar"));
  getIn.AddTransition("GetOutVehicle").When(AnimatorConditionMode::If, AnimatorStates::GetOut).Duration(0.2f);
  for (int carType = 0; carType < 3; ++carType) {
    const std::string sit = HumanoidClips::SitClip(carType);
    getIn.AddTransition(sit).ExitTime(0.95f).When(AnimatorConditionMode::Equals, AnimatorStates::CarType,
                                                  static_cast<float>(carType)).Duration(0.2f);
    engine::AnimatorState& seated = base.AddState(sit, HumanoidClips::Get(sit));
    seated.AddTransition("GetOutVehicle").When(AnimatorConditionMode::If, AnimatorStates::GetOut).Duration(0.2f);
    // Put out of the seat without the get-out (thrown out, dropped): back on foot.
    seated.AddTransition(AnimatorStates::Grounded).When(AnimatorConditionMode::IfNot, AnimatorStates::GetIn).Duration(0.2f);
  }
  engine::AnimatorState& getOut = base.AddState("GetOutVehicle", HumanoidClips::Get("GetOutCar"));
  getOut.AddTransition(AnimatorStates::Grounded).ExitTime(0.95f).Duration(0.15f);
}

// Layer 1, the upper body while attacking (weight 1 from the attack stance on). It follows
// "AttackType" at any weight, so the stance is ready the moment the layer shows. Ranged: aim,
// shoot in a loop at "ShootSpeed" while strafing, reload while the magazine is empty
// ("NotBullet"), only aim when no cartridge is left ("notBulletAndNull"). Melee: the guard, then
// the swing that "nearAttack" names, back to the guard between swings.
void AddUpperBodyLayer(engine::AnimatorController& c) {
  engine::AnimatorLayer& upper = c.AddLayer("UpperBody", 0.0f);
  auto mask = std::make_shared<engine::AvatarMask>();
  mask->Add(engine::HumanBone::Spine);
  upper.mask = mask;
  upper.defaultState = "Ready";
  engine::AnimatorState& ready = upper.AddState("Ready");
  auto leave = [](engine::AnimatorState& st, int type) {
    st.AddTransition("Ready").When(AnimatorConditionMode::NotEqual, AnimatorStates::AttackType, static_cast<float>(type)).Duration(0.0f);
  };
  auto enter = [&ready](const std::string& state, int type) {
    ready.AddTransition(state).When(AnimatorConditionMode::Equals, AnimatorStates::AttackType, static_cast<float>(type)).Duration(0.0f);
  };

  for (int t = 0; t < kRangedTypes; ++t) {
    const std::string aimName = HumanoidClips::AimClip(t), shootName = HumanoidClips::ShootClip(t),
                      reloadName = HumanoidClips::ReloadClip(t);
    enter(aimName, t);
    engine::AnimatorState& aim = upper.AddState(aimName, HumanoidClips::Get(aimName));
    leave(aim, t);
    aim.AddTransition(reloadName)
        .When(AnimatorConditionMode::If, AnimatorStates::NotBullet)
        .When(AnimatorConditionMode::IfNot, AnimatorStates::notBulletAndNull)
        .Duration(0.15f);
    aim.AddTransition(shootName)
        .When(AnimatorConditionMode::If, AnimatorStates::Strafe)
        .When(AnimatorConditionMode::IfNot, AnimatorStates::NotBullet)
        .When(AnimatorConditionMode::IfNot, AnimatorStates::notBulletAndNull)
        .Duration(0.1f);

    engine::AnimatorState& shoot = upper.AddState(shootName, HumanoidClips::Get(shootName));
    shoot.speedParameter = AnimatorStates::ShootSpeed;
    leave(shoot, t);
    shoot.AddTransition(aimName).When(AnimatorConditionMode::If, AnimatorStates::notBulletAndNull).Duration(0.1f);
    shoot.AddTransition(reloadName).When(AnimatorConditionMode::If, AnimatorStates::NotBullet).Duration(0.15f);
    shoot.AddTransition(aimName).When(AnimatorConditionMode::IfNot, AnimatorStates::Strafe).Duration(0.1f);

    engine::AnimatorState& reload = upper.AddState(reloadName, HumanoidClips::Get(reloadName));
    leave(reload, t);
    reload.AddTransition(aimName).ExitTime(0.95f).Duration(0.15f);
  }

  // Swings run at twice "ShootSpeed": a swing then takes about as long as one attack of the
  // weapon's attack rate.
  auto swing = [&upper](const std::string& name) -> engine::AnimatorState& {
    engine::AnimatorState& st = upper.AddState(name, HumanoidClips::Get(name));
    st.speed = 2.0f;
    st.speedParameter = AnimatorStates::ShootSpeed;
    for (int t = kFirstMelee; t <= kLastMelee; ++t)
      st.AddTransition(HumanoidClips::GuardClip(t))
          .ExitTime(0.9f)
          .When(AnimatorConditionMode::Equals, AnimatorStates::AttackType, static_cast<float>(t))
          .Duration(0.1f);
    st.AddTransition("Ready").ExitTime(0.9f).Duration(0.1f);
    return st;
  };
  swing("Punch");
  for (const char* s : {"Swing1", "Swing2", "Swing3"}) swing(s);
  for (int t = kFirstMelee; t <= kLastMelee; ++t) {
    const std::string guardName = HumanoidClips::GuardClip(t);
    enter(guardName, t);
    engine::AnimatorState& guard = upper.AddState(guardName, HumanoidClips::Get(guardName));
    leave(guard, t);
    if (t == kFirstMelee) {
      guard.AddTransition("Punch").When(AnimatorConditionMode::If, AnimatorStates::Strafe).Duration(0.1f);
      continue;
    }
    // The combo runs 1, 2, 3, 0: the fourth blow is the forehand again.
    for (auto [index, name] : {std::pair{1, "Swing1"}, {2, "Swing2"}, {3, "Swing3"}, {0, "Swing1"}})
      guard.AddTransition(name)
          .When(AnimatorConditionMode::If, AnimatorStates::Strafe)
          .When(AnimatorConditionMode::Equals, AnimatorStates::near_Index, static_cast<float>(index))
          .Duration(0.1f);
  }
}

// Layer 2, hands and feet on a vehicle's controls (weight 1 while the role holds them): the seated
// limbs by "CarType"; its IK pass lets the role put hands and feet on the vehicle's points.
void AddHandsAndFeetLayer(engine::AnimatorController& c) {
  engine::AnimatorLayer& limbs = c.AddLayer("HandsAndFeet", 0.0f);
  auto mask = std::make_shared<engine::AvatarMask>();
  mask->Add(engine::HumanBone::LeftUpperArm)
      .Add(engine::HumanBone::RightUpperArm)
      .Add(engine::HumanBone::LeftUpperLeg)
      .Add(engine::HumanBone::RightUpperLeg);
  limbs.mask = mask;
  limbs.ikPass = true;
  const char* names[] = {"HoldCar", "HoldMoto", "HoldPlane"};
  limbs.defaultState = names[0];
  for (int carType = 0; carType < 3; ++carType) {
    engine::AnimatorState& hold = limbs.AddState(names[carType], HumanoidClips::Get(HumanoidClips::SitClip(carType)));
    for (int other = 0; other < 3; ++other)
      if (other != carType)
        hold.AddTransition(names[other])
            .When(AnimatorConditionMode::Equals, AnimatorStates::CarType, static_cast<float>(other))
            .Duration(0.0f);
  }
}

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

  // Death first: its any-state transition outranks the actions'.
  AddLifeStates(*c, base);
  AddActionParameters(*c);
  AddActionStates(base);
  AddUpperBodyLayer(*c);
  AddHandsAndFeetLayer(*c);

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
