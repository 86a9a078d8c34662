/*
 * Makes the humanoid's animation clips in code and hands them out by name. Small maker functions
 * key joint angles through ClipBuilder and share pose helpers, so one clip can end where another
 * begins. MakeAll gathers the clips into a list that is built once, and Get searches it. The other
 * functions turn attack or vehicle numbers into clip names, or build blend trees over the gaits.
 * For thighs and upper arms a negative pitch swings the limb forward; a positive pitch bends a
 * knee, a negative one an elbow.
 */
#include "content/humanoid/HumanoidClips.h"

#include <cmath>
#include <functional>

#include "content/humanoid/ClipBuilder.h"
#include "engine/core/Mathf.h"

namespace content {

namespace {

using engine::HumanBone;
using Clip = std::shared_ptr<const engine::AnimationClip>;

constexpr HumanBone Hips = HumanBone::Hips, Spine = HumanBone::Spine, Chest = HumanBone::Chest, Neck = HumanBone::Neck,
                    Head = HumanBone::Head, LUA = HumanBone::LeftUpperArm, LLA = HumanBone::LeftLowerArm,
                    LH = HumanBone::LeftHand, RUA = HumanBone::RightUpperArm, RLA = HumanBone::RightLowerArm,
                    RH = HumanBone::RightHand, LUL = HumanBone::LeftUpperLeg, LLL = HumanBone::LeftLowerLeg,
                    LF = HumanBone::LeftFoot, RUL = HumanBone::RightUpperLeg, RLL = HumanBone::RightLowerLeg,
                    RF = HumanBone::RightFoot;

constexpr float kTau = 6.28318530718f;
constexpr float kLeg = 0.84f;  // hip to ankle

// Hips lift (relative to standing) that puts a foot at the ground for a leg at these angles.
float Drop(float hipPitch, float kneeBend) {
  float h = kLeg * 0.5f *
            (std::cos(hipPitch * engine::Mathf::Deg2Rad) + std::cos((hipPitch - kneeBend) * engine::Mathf::Deg2Rad));
  return h - kLeg;
}

// ---------------------------------------------------------------- locomotion

struct Gait {
  float hip;         // forward/back swing of the thighs
  float kneeSwing;   // extra knee bend while a leg swings through
  float kneeStance;  // knee bend while a leg carries the body
  float arm;         // arm swing
  float elbow;       // elbow bend
  float lean;        // trunk lean forward
  float flight;      // hips rise between steps (running)
};

enum class Way { Forward, Backward, Left, Right, TurnLeft, TurnRight };

// One gait cycle: the left foot strikes at a quarter, the right at three quarters.
Clip MakeGait(const char* name, float length, float speed, const Gait& g, Way way) {
  ClipBuilder b(name, length, true);
  const bool sideways = way == Way::Left || way == Way::Right;
  const bool turning = way == Way::TurnLeft || way == Way::TurnRight;
  // Seventeen keys, a sixteenth of the cycle apart, so the foot strikes at 0.25 and 0.75 fall
  // exactly on keys 4 and 12. The first and last keys hold the same pose, which closes the loop.
  b.Sampled(16, [&](float p, float t) {
    // Backwards is the forward cycle played in reverse.
    float q = way == Way::Backward ? 1.0f - p : p;
    float s = std::sin(kTau * q), c = std::cos(kTau * q);
    // The left thigh travels forward in the cycle while c is above 0, so its knee gets the extra
    // bend then, and the right one in the other half. For Walk at p = 0 that is 5 + 45 = 50
    // degrees on the left and 5 on the right.
    float kneeL = g.kneeStance + g.kneeSwing * std::max(0.0f, c);
    float kneeR = g.kneeStance + g.kneeSwing * std::max(0.0f, -c);
    if (sideways) {
      float dir = way == Way::Right ? 1.0f : -1.0f;
      float roll = g.hip * s * dir;
      // The feet cancel thigh and knee to stay about level: the pitch is -10 + kneeL + (10 -
      // kneeL) = 0, and the roll is undone the same way.
      b.Pose(t, {{LUL, {-10.0f, 0, roll}},
                 {RUL, {-10.0f, 0, roll}},
                 {LLL, {kneeL, 0, 0}},
                 {RLL, {kneeR, 0, 0}},
                 {LF, {-kneeL + 10.0f, 0, -roll}},
                 {RF, {-kneeR + 10.0f, 0, -roll}},
                 {Spine, {g.lean, 0, -6.0f * dir}},
                 {Chest, {0, 0, 0}},
                 {LUA, {-20.0f - g.arm * 0.3f * s, 0, -12.0f}},
                 {RUA, {-20.0f + g.arm * 0.3f * s, 0, 12.0f}},
                 {LLA, {-g.elbow, 0, 0}},
                 {RLA, {-g.elbow, 0, 0}}});
    } else {
      // The thighs swing in opposition: for Walk at p = 0.25 the left is at -26, ahead, and the
      // right at 26, behind.
      float hipL = -g.hip * s, hipR = g.hip * s;
      // Added to a level foot. At the left strike s = 1 gives -12, toes up for the heel to land
      // first, while the right foot gets +12 and pushes off from its toes.
      float toe = 12.0f * -s;
      // The trunk's yaws cancel, 4 - 8 + 4 = 0 at full swing, so the chest twists against the step
      // while the face stays ahead. The arms swing against the leg on their own side.
      b.Pose(t, {{LUL, {hipL, 0, 0}},
                 {RUL, {hipR, 0, 0}},
                 {LLL, {kneeL, 0, 0}},
                 {RLL, {kneeR, 0, 0}},
                 {LF, {-(hipL + kneeL) + toe, 0, 0}},
                 {RF, {-(hipR + kneeR) - toe, 0, 0}},
                 {Spine, {g.lean, 4.0f * s, 0}},
                 {Chest, {g.lean * 0.3f, -8.0f * s, 0}},
                 {Head, {-g.lean * 0.8f, 4.0f * s, 0}},
                 {LUA, {g.arm * s, 0, -6.0f}},
                 {RUA, {-g.arm * s, 0, 6.0f}},
                 {LLA, {-g.elbow - 10.0f * std::max(0.0f, -s), 0, 0}},
                 {RLA, {-g.elbow - 10.0f * std::max(0.0f, s), 0, 0}}});
    }
    // Travel uses the real time t, not the reversed q, so a backward clip moves steadily along -Z:
    // RunBackward covers 4 * 0.8 = 3.2 m per cycle. Height stays 0 here because planting sets it.
    glm::vec3 at(0.0f);
    if (way == Way::Forward) at.z = speed * t;
    if (way == Way::Backward) at.z = -speed * t;
    if (way == Way::Right) at.x = speed * t;
    if (way == Way::Left) at.x = -speed * t;
    b.Root(t, at);
    // Turns evenly through 90 degrees per cycle, positive to the right. The turning clips are made
    // with speed 0, so they turn on the spot.
    if (turning) b.RootYaw(t, (way == Way::TurnRight ? 90.0f : -90.0f) * p);
  });
  // Runs leave the ground between steps, highest with the legs spread.
  b.PlantFeet([&g, length](float t) { return g.flight * std::fabs(std::sin(kTau * t / length)); });
  // Also right for Backward: at p = 0.25 its q is 0.75, where the left leg is farthest behind, and
  // that is where a backward step lands.
  b.Event(0.25f * length, "OnFootSound", "left");
  b.Event(0.75f * length, "OnFootSound", "right");
  // The lift function holds g by reference and runs inside this call, while g is still alive.
  return b.Build();
}

// A two-second breathing loop. The head's sine is shifted by 1 radian so that its slow turn
// doesn't move in step with the chest, yet it still matches at both ends. Planting finds the hip
// height for the uneven legs.
Clip Idle() {
  ClipBuilder b("Idle", 2.0f, true);
  b.Sampled(8, [&](float p, float t) {
    float s = std::sin(kTau * p);
    b.Pose(t, {{Spine, {2.0f + 1.5f * s, 0, 0}},
               {Chest, {1.0f * s, 0, 0}},
               {Head, {-2.0f, 6.0f * std::sin(kTau * p + 1.0f), 0}},
               {LUA, {2.0f, 0, -4.0f - 2.0f * s}},
               {RUA, {2.0f, 0, 4.0f + 2.0f * s}},
               {LLA, {-12.0f, 0, 0}},
               {RLA, {-12.0f, 0, 0}},
               {LUL, {-3.0f, 0, -2.0f}},
               {RUL, {2.0f, 0, 2.0f}},
               {LLL, {5.0f, 0, 0}},
               {RLL, {2.0f, 0, 0}},
               {LF, {-2.0f, 0, 2.0f}},
               {RF, {-4.0f, 0, -2.0f}}});
    b.Root(t, glm::vec3(0.0f));
  });
  return b.PlantFeet().Build();
}

// ---------------------------------------------------------------- air

Clip JumpUp() {
  // Crouch, stretch, then tuck. The root heights are set by hand, -0.15, 0 and 0.1, and there is
  // no PlantFeet: planting would overwrite them and pull the feet back to the ground.
  ClipBuilder b("JumpUp", 0.4f, false);
  b.Pose(0.0f, {{LUL, {-35, 0, 0}},
                {RUL, {-35, 0, 0}},
                {LLL, {60, 0, 0}},
                {RLL, {60, 0, 0}},
                {LF, {-25, 0, 0}},
                {RF, {-25, 0, 0}},
                {Spine, {20, 0, 0}},
                {LUA, {30, 0, -10}},
                {RUA, {30, 0, 10}},
                {LLA, {-20, 0, 0}},
                {RLA, {-20, 0, 0}}});
  b.Root(0.0f, {0, -0.15f, 0});
  b.Pose(0.15f, {{LUL, {-5, 0, 0}},
                 {RUL, {-5, 0, 0}},
                 {LLL, {5, 0, 0}},
                 {RLL, {5, 0, 0}},
                 {LF, {30, 0, 0}},
                 {RF, {30, 0, 0}},
                 {Spine, {-5, 0, 0}},
                 {LUA, {-150, 0, -15}},
                 {RUA, {-150, 0, 15}},
                 {LLA, {-10, 0, 0}},
                 {RLA, {-10, 0, 0}}});
  b.Root(0.15f, {0, 0.0f, 0});
  b.Pose(0.4f, {{LUL, {-60, 0, 0}},
                {RUL, {-40, 0, 0}},
                {LLL, {90, 0, 0}},
                {RLL, {70, 0, 0}},
                {LF, {10, 0, 0}},
                {RF, {10, 0, 0}},
                {Spine, {10, 0, 0}},
                {LUA, {-110, 0, -30}},
                {RUA, {-110, 0, 30}},
                {LLA, {-30, 0, 0}},
                {RLA, {-30, 0, 0}}});
  b.Root(0.4f, {0, 0.1f, 0});
  return b.Build();
}

Clip Fall() {
  // Has no Root call, so the clip gets no root position keys. The swaying terms come from one sine
  // that is equal at p = 0 and p = 1, so the loop has no jump; the legs move against each other.
  ClipBuilder b("Fall", 0.8f, true);
  b.Sampled(8, [&](float p, float t) {
    float s = std::sin(kTau * p);
    b.Pose(t, {{LUL, {-25 + 8 * s, 0, -5}},
               {RUL, {-15 - 8 * s, 0, 5}},
               {LLL, {40 - 10 * s, 0, 0}},
               {RLL, {30 + 10 * s, 0, 0}},
               {LF, {10, 0, 0}},
               {RF, {10, 0, 0}},
               {Spine, {5, 0, 0}},
               {Head, {-10, 0, 0}},
               {LUA, {-20, 0, -70 - 10 * s}},
               {RUA, {-20, 0, 70 - 10 * s}},
               {LLA, {-25, 0, 0}},
               {RLA, {-25, 0, 0}}});
  });
  return b.Build();
}

Clip Land() {
  // Planting turns the bent legs into the dip of the hips. With thigh and shin taken as 0.42 m
  // each, angles of 55 and 35 degrees from vertical give 0.42 * (0.57 + 0.82) = 0.59 instead of
  // 0.84, about a quarter metre lower at touchdown.
  ClipBuilder b("Land", 0.4f, false);
  b.Pose(0.0f, {{LUL, {-55, 0, 0}},
                {RUL, {-55, 0, 0}},
                {LLL, {90, 0, 0}},
                {RLL, {90, 0, 0}},
                {LF, {-35, 0, 0}},
                {RF, {-35, 0, 0}},
                {Spine, {25, 0, 0}},
                {Head, {-20, 0, 0}},
                {LUA, {-40, 0, -20}},
                {RUA, {-40, 0, 20}},
                {LLA, {-30, 0, 0}},
                {RLA, {-30, 0, 0}}});
  b.Root(0.0f, glm::vec3(0.0f));
  b.Pose(0.4f, {{LUL, {-3, 0, 0}},
                {RUL, {-3, 0, 0}},
                {LLL, {5, 0, 0}},
                {RLL, {5, 0, 0}},
                {LF, {-2, 0, 0}},
                {RF, {-2, 0, 0}},
                {Spine, {3, 0, 0}},
                {Head, {0, 0, 0}},
                {LUA, {0, 0, -5}},
                {RUA, {0, 0, 5}},
                {LLA, {-12, 0, 0}},
                {RLA, {-12, 0, 0}}});
  b.Root(0.4f, glm::vec3(0.0f));
  // At time 0 because the clip starts with the feet already down.
  b.Event(0.0f, "OnFootSound", "land");
  return b.PlantFeet().Build();
}

Clip DoubleJumpFlip() {
  ClipBuilder b("DoubleJumpFlip", 0.6f, false);
  // The dense keys are needed: rotations at 0 and 360 degrees are the same orientation, so with
  // end keys alone the body wouldn't turn. Twelve steps make 30 degrees each.
  b.Sampled(12, [&](float p, float t) {
    // A forward somersault: the hips turn a full circle while the body tucks in the middle.
    float tuck = std::sin(std::min(1.0f, p * 1.25f) * 3.14159f);
    // tuck peaks at p = 0.4 and is back to 0 from p = 0.8, so the body is stretched for the last
    // fifth of the turn.
    b.Pose(t, {{Hips, {360.0f * p, 0, 0}},
               {LUL, {-100.0f * tuck, 0, 0}},
               {RUL, {-100.0f * tuck, 0, 0}},
               {LLL, {120.0f * tuck, 0, 0}},
               {RLL, {120.0f * tuck, 0, 0}},
               {Spine, {25.0f * tuck, 0, 0}},
               {Head, {20.0f * tuck, 0, 0}},
               {LUA, {-60.0f * tuck, 0, -10}},
               {RUA, {-60.0f * tuck, 0, 10}},
               {LLA, {-100.0f * tuck, 0, 0}},
               {RLA, {-100.0f * tuck, 0, 0}}});
    // A small hop on top of the flip, highest at 0.25 m halfway through.
    b.Root(t, {0, 0.25f * std::sin(p * 3.14159f), 0});
  });
  return b.Build();
}

// ---------------------------------------------------------------- weapons

struct Stance {
  const char* group;
  // Whole joint angles, not offsets. In the table rua.x + rla.x is -90 throughout, for Rifle -50 -
  // 40, which is what levels the right forearm, so change the two together. The head's yaw works
  // against the trunk's: for Pistol 10 + 5 - 15 = 0.
  glm::vec3 lua, lla, rua, rla, spine, chest, head;
  float recoil;  // degrees the shooting arm kicks up
  float reload;  // seconds
  // Makes the left upper arm rise with the recoil too, so that the supporting hand stays with the
  // weapon.
  bool twoHanded;
};

// attackType 0..6. The right forearm points where the weapon does, so a weapon held at the grip
// (its barrel along the fingers) lies level; the left hand reaches forward under the barrel.
const Stance kStances[] = {
    {"Pistol", {-75, 0, 25}, {-25, 0, 0}, {-90, 0, 0}, {0, 0, 0}, {3, 10, 0}, {0, 5, 0}, {0, -15, 0}, 12, 1.2f, false},
    {"Uzi", {-20, 0, -5}, {-20, 0, 0}, {-70, 0, 0}, {-20, 0, 0}, {4, 5, 0}, {0, 0, 0}, {0, -5, 0}, 6, 1.2f, false},
    {"Rifle", {-80, 0, 35}, {-15, 0, 0}, {-50, 0, 15}, {-40, 0, 0}, {5, 8, 0}, {0, 4, 0}, {0, -12, 0}, 6, 1.4f, true},
    {"Laser", {-70, 0, 35}, {-25, 0, 0}, {-40, 0, 15}, {-50, 0, 0}, {5, 6, 0}, {0, 4, 0}, {5, -10, 0}, 4, 1.4f, true},
    {"Shotgun",
     {-75, 0, 35},
     {-20, 0, 0},
     {-45, 0, 20},
     {-45, 0, 0},
     {10, 10, 0},
     {0, 4, 0},
     {0, -14, 0},
     15,
     1.6f,
     true},
    {"Rocket", {-60, 0, 25}, {-45, 0, 0}, {-30, 0, 30}, {-60, 0, 0}, {5, 6, 0}, {0, 4, 0}, {0, -10, 0}, 10, 2.0f, true},
    {"Gatling",
     {-35, 0, 30},
     {-55, 0, 0},
     {-10, 0, 10},
     {-80, 0, 0},
     {-5, 10, 0},
     {0, 5, 0},
     {0, -10, 0},
     3,
     1.8f,
     true},
};

// Left leg ahead, right leg behind. The pitches add up to level soles: -12 + 12 + 0 on the left
// and 10 + 8 - 18 on the right. Calling this also turns planting on for the whole clip, so root
// heights set elsewhere in that clip are replaced; calling it again changes nothing more.
void StanceLegs(ClipBuilder& b, float t) {
  b.Pose(t, {{LUL, {-12, 0, -4}},
             {RUL, {10, 0, 6}},
             {LLL, {12, 0, 0}},
             {RLL, {8, 0, 0}},
             {LF, {0, 0, 4}},
             {RF, {-18, 0, -6}}});
  b.Root(t, glm::vec3(0.0f));
  b.PlantFeet();
}

// `kick` is in degrees and is subtracted, as a negative pitch raises the arm. A Pistol kick of 12
// takes the right upper arm from -90 to -102 and leans the spine back by 12 * 0.2 = 2.4. `breathe`
// moves the spine alone.
void StanceArms(ClipBuilder& b, float t, const Stance& s, float kick, float breathe) {
  b.Pose(t, {{LUA, s.lua + glm::vec3(s.twoHanded ? -kick : 0.0f, 0, 0)},
             {LLA, s.lla},
             {RUA, s.rua + glm::vec3(-kick, 0, 0)},
             {RLA, s.rla},
             {Spine, s.spine + glm::vec3(breathe - kick * 0.2f, 0, 0)},
             {Chest, s.chest},
             {Head, s.head}});
}

Clip Aim(const Stance& s) {
  ClipBuilder b(std::string("Aim") + s.group, 1.0f, true);
  // Four steps are enough here: they hit the sine at 0, 1, 0, -1 and 0, so both extremes of the
  // one-degree breath are keyed.
  b.Sampled(4, [&](float p, float t) {
    StanceArms(b, t, s, 0.0f, 1.0f * std::sin(kTau * p));
    StanceLegs(b, t);
  });
  return b.Build();
}

Clip Shoot(const Stance& s) {
  // Loops while the trigger is held: the shot leaves at 0.05 s, the kick settles by the end.
  ClipBuilder b(std::string("Shoot") + s.group, 0.5f, true);
  // Pairs of time and share of the full recoil. For Rifle, with 6 degrees, the kick is 0, 6, 2.1
  // and 0. Starting and ending at 0 lets repeated shots join without a jump, and the peak comes
  // just after the shot event.
  for (auto [t, k] : {std::pair{0.0f, 0.0f}, {0.06f, 1.0f}, {0.2f, 0.35f}, {0.5f, 0.0f}}) {
    StanceArms(b, t, s, s.recoil * k, 0.0f);
    StanceLegs(b, t);
  }
  b.Event(0.05f, "OnAttack", s.group);
  return b.Build();
}

Clip Reload(const Stance& s) {
  ClipBuilder b(std::string("Reload") + s.group, s.reload, false);
  // The keys are placed by fraction of the length, so the same motion stretches to the weapon's
  // reload time: the half-way key is at 0.6 s for Pistol and at 1 s for Rocket.
  const float L = s.reload;
  StanceArms(b, 0.0f, s, 0.0f, 0.0f);
  // Weapon drops to the chest, the free hand goes to the belt and back.
  b.Pose(0.25f * L, {{RUA, {-30, 0, 15}},
                     {RLA, {-110, 0, 0}},
                     {LUA, {-35, 0, 30}},
                     {LLA, {-100, 0, 0}},
                     {Head, {25, -5, 0}},
                     {Spine, s.spine},
                     {Chest, s.chest}});
  b.Pose(0.5f * L,
         {{RUA, {-30, 0, 15}}, {RLA, {-110, 0, 0}}, {LUA, {10, 0, -10}}, {LLA, {-40, 0, 0}}, {Head, {30, 10, 0}}});
  b.Pose(0.75f * L,
         {{RUA, {-30, 0, 15}}, {RLA, {-110, 0, 0}}, {LUA, {-35, 0, 30}}, {LLA, {-100, 0, 0}}, {Head, {25, -5, 0}}});
  // Ends in the very pose it began with, the aim pose without breathing, so the clip can follow an
  // aim and return to it.
  StanceArms(b, L, s, 0.0f, 0.0f);
  // The legs don't move, so two equal keys at the ends are enough.
  for (float t : {0.0f, L}) StanceLegs(b, t);
  // Fires once the hand is on its way back to the weapon: at 1.02 s of Pistol's 1.2.
  b.Event(0.85f * L, "OnRangedWeapon", s.group);
  return b.Build();
}

// ---------------------------------------------------------------- melee

void Guard(ClipBuilder& b, float t) {
  b.Pose(t, {{LUA, {-40, 0, -10}},
             {LLA, {-110, 0, 0}},
             {RUA, {-40, 0, 10}},
             {RLA, {-110, 0, 0}},
             {Spine, {8, 0, 0}},
             {Chest, {0, 0, 0}},
             {Head, {-5, 0, 0}}});
  StanceLegs(b, t);
}

Clip Swing1() {
  // Wind-up at 0.18, contact at 0.35, follow-through at 0.5. The chest's yaw carries the blow from
  // 45 through 0 to -40. The left arm is keyed by Guard alone and so holds still.
  ClipBuilder b("Swing1", 0.8f, false);  // forehand, right to left
  Guard(b, 0.0f);
  b.Pose(0.18f,
         {{Chest, {0, 45, 0}}, {Spine, {5, 15, 0}}, {RUA, {-40, 0, 85}}, {RLA, {-60, 0, 0}}, {Head, {0, -30, 0}}});
  b.Pose(0.35f, {{Chest, {0, 0, 0}}, {Spine, {10, 0, 0}}, {RUA, {-90, 0, 20}}, {RLA, {-5, 0, 0}}, {Head, {0, 0, 0}}});
  b.Pose(0.5f,
         {{Chest, {0, -40, 0}}, {Spine, {10, -15, 0}}, {RUA, {-90, 0, -35}}, {RLA, {-20, 0, 0}}, {Head, {0, 20, 0}}});
  Guard(b, 0.8f);
  // Sits on the contact key; if that pose moves in time, the event has to move with it.
  b.Event(0.35f, "OnAttack", "1");
  return b.Build();
}

Clip Swing2() {
  // Runs Swing1's path the other way. Its wind-up has the chest at -40, where Swing1's
  // follow-through leaves it, so the two suit each other as a combination.
  ClipBuilder b("Swing2", 0.8f, false);  // backhand, left to right
  Guard(b, 0.0f);
  b.Pose(0.18f,
         {{Chest, {0, -40, 0}}, {Spine, {5, -15, 0}}, {RUA, {-80, 0, -40}}, {RLA, {-90, 0, 0}}, {Head, {0, 25, 0}}});
  b.Pose(0.35f, {{Chest, {0, 0, 0}}, {Spine, {10, 0, 0}}, {RUA, {-90, 0, 20}}, {RLA, {-10, 0, 0}}, {Head, {0, 0, 0}}});
  b.Pose(0.5f,
         {{Chest, {0, 40, 0}}, {Spine, {8, 15, 0}}, {RUA, {-70, 0, 75}}, {RLA, {-15, 0, 0}}, {Head, {0, -20, 0}}});
  Guard(b, 0.8f);
  b.Event(0.35f, "OnAttack", "2");
  return b.Build();
}

Clip Swing3() {
  // Both arms rise by 0.25 s and come down by 0.45, where the event fires, while the spine goes
  // from leaning back 12 degrees to bending forward 28. The chest keeps its guard angle
  // throughout.
  ClipBuilder b("Swing3", 0.9f, false);  // overhead smash
  Guard(b, 0.0f);
  b.Pose(0.25f, {{RUA, {-170, 0, 10}},
                 {RLA, {-70, 0, 0}},
                 {LUA, {-150, 0, -10}},
                 {LLA, {-70, 0, 0}},
                 {Spine, {-12, 0, 0}},
                 {Head, {-15, 0, 0}}});
  b.Pose(0.45f, {{RUA, {-70, 0, 5}},
                 {RLA, {-5, 0, 0}},
                 {LUA, {-70, 0, 15}},
                 {LLA, {-15, 0, 0}},
                 {Spine, {28, 0, 0}},
                 {Head, {10, 0, 0}}});
  b.Pose(0.6f, {{RUA, {-50, 0, 5}},
                {RLA, {-10, 0, 0}},
                {LUA, {-50, 0, 15}},
                {LLA, {-20, 0, 0}},
                {Spine, {25, 0, 0}},
                {Head, {5, 0, 0}}});
  Guard(b, 0.9f);
  b.Event(0.45f, "OnAttack", "3");
  return b.Build();
}

Clip Punch() {
  // The elbow folds to -130 and then opens to -5 at 0.25 s, as the chest turns 40 degrees, from 15
  // to -25, to bring the right shoulder forward. The event fires at full reach.
  ClipBuilder b("Punch", 0.6f, false);
  Guard(b, 0.0f);
  b.Pose(0.1f, {{RUA, {-30, 0, 15}}, {RLA, {-130, 0, 0}}, {Chest, {0, 15, 0}}});
  b.Pose(0.25f, {{RUA, {-90, 0, -5}}, {RLA, {-5, 0, 0}}, {Chest, {0, -25, 0}}, {Spine, {12, -10, 0}}});
  b.Pose(0.4f, {{RUA, {-60, 0, 5}}, {RLA, {-80, 0, 0}}, {Chest, {0, -5, 0}}, {Spine, {10, 0, 0}}});
  Guard(b, 0.6f);
  b.Event(0.25f, "OnAttack", "punch");
  return b.Build();
}

Clip Kick() {
  ClipBuilder b("Kick", 0.8f, false);
  Guard(b, 0.0f);
  b.Pose(0.18f, {{RUL, {-75, 0, 0}}, {RLL, {100, 0, 0}}, {RF, {20, 0, 0}}, {Spine, {-5, 0, 0}}});
  // Full reach: the knee opens from 100 to 10 degrees while the spine leans back and the left arm
  // goes out for balance.
  b.Pose(0.35f, {{RUL, {-90, 0, 0}}, {RLL, {10, 0, 0}}, {RF, {20, 0, 0}}, {Spine, {-18, 0, 0}}, {LUA, {-20, 0, -30}}});
  b.Pose(0.55f, {{RUL, {-50, 0, 0}}, {RLL, {80, 0, 0}}, {RF, {0, 0, 0}}, {Spine, {0, 0, 0}}});
  // Planting works at root keys alone, so these have it measure the kicking poses too. The right
  // foot is in the air there, which leaves the standing left foot as the lowest and keeps it on
  // the ground.
  for (float t : {0.18f, 0.35f, 0.55f}) b.Root(t, glm::vec3(0.0f));
  Guard(b, 0.8f);
  // Fires "Ability", not the "OnAttack" that the other strikes use.
  b.Event(0.35f, "Ability", "kick");
  return b.Build();
}

// Guards held while a melee weapon is readied (the melee animation groups' aim poses): attackType
// 7 the bare fists, 8 a bat-like weapon cocked over the right shoulder, 9 a knife held low.
struct Guard2 {
  // The full clip name, unlike Stance's group, which gets a prefix.
  const char* name;
  glm::vec3 lua, lla, rua, rla, spine, chest, head;
};
// GuardClip picks a row by attackType - 7, so the order of the rows matters.
const Guard2 kGuards[] = {
    {"AimFist", {-60, 0, -15}, {-120, 0, 0}, {-50, 0, 15}, {-125, 0, 0}, {10, -8, 0}, {0, -10, 0}, {-6, 8, 0}},
    {"AimBat", {-70, 0, 40}, {-90, 0, 0}, {-60, 0, 50}, {-100, 0, 0}, {6, 10, 0}, {0, 25, 0}, {0, -20, 0}},
    {"AimKnife", {-45, 0, -20}, {-100, 0, 0}, {-55, 0, 10}, {-60, 0, 0}, {15, 0, 0}, {0, -10, 0}, {-10, 0, 0}},
};

Clip MeleeGuard(const Guard2& g) {
  ClipBuilder b(g.name, 1.2f, true);
  b.Sampled(4, [&](float p, float t) {
    // Sways the spine by up to 1.5 degrees; starting and ending at 0, it loops without a jump.
    const float breathe = 1.5f * std::sin(kTau * p);
    b.Pose(t, {{LUA, g.lua},
               {LLA, g.lla},
               {RUA, g.rua},
               {RLA, g.rla},
               {Spine, g.spine + glm::vec3(breathe, 0, 0)},
               {Chest, g.chest},
               {Head, g.head}});
    StanceLegs(b, t);
  });
  return b.Build();
}

// ---------------------------------------------------------------- vehicles

constexpr float kSeatDrop = -0.45f;

// Thighs level and shins hanging: -90 + 90 = 0 leaves the soles flat. The defaults hold the arms
// out in front; callers pass their own arm angles for other seats. It also adds the root key for
// the lowered hips, so a clip using it mustn't plant its feet, or that height would be lost.
void Seated(ClipBuilder& b, float t, glm::vec3 armsL = {-50, 0, 10}, glm::vec3 armsR = {-50, 0, -10},
            float elbow = -40.0f) {
  b.Pose(t, {{Hips, {0, 0, 0}},
             {LUL, {-90, 0, -4}},
             {RUL, {-90, 0, 4}},
             {LLL, {90, 0, 0}},
             {RLL, {90, 0, 0}},
             {LF, {0, 0, 0}},
             {RF, {0, 0, 0}},
             {Spine, {-8, 0, 0}},
             {Chest, {0, 0, 0}},
             {Head, {5, 0, 0}},
             {LUA, armsL},
             {RUA, armsR},
             {LLA, {elbow, 0, 0}},
             {RLA, {elbow, 0, 0}}});
  b.Root(t, {0, kSeatDrop, 0});
}

// The neutral upright pose at which several clips begin or end. It keys the hips back to zero,
// which lets a fallen body come upright, and its soles are level, -2 + 4 - 2 = 0. `root` lets a
// clip finish away from where it started.
void Standing(ClipBuilder& b, float t, glm::vec3 root = glm::vec3(0.0f)) {
  b.Pose(t, {{Hips, {0, 0, 0}},
             {LUL, {-2, 0, 0}},
             {RUL, {-2, 0, 0}},
             {LLL, {4, 0, 0}},
             {RLL, {4, 0, 0}},
             {LF, {-2, 0, 0}},
             {RF, {-2, 0, 0}},
             {Spine, {2, 0, 0}},
             {Chest, {0, 0, 0}},
             {Head, {0, 0, 0}},
             {LUA, {0, 0, -5}},
             {RUA, {0, 0, 5}},
             {LLA, {-12, 0, 0}},
             {RLA, {-12, 0, 0}}});
  b.Root(t, root);
}

Clip GetInCar() {
  // Lowers the hips by hand from 0 through -0.1 and -0.3 to the seat's -0.45, with the right leg
  // going in first. It ends in Seated's default pose, which is also SitCar's first frame, so one
  // runs into the other.
  ClipBuilder b("GetInCar", 1.2f, false);
  Standing(b, 0.0f);
  b.Pose(0.35f, {{RUL, {-55, 0, 10}},
                 {RLL, {70, 0, 0}},
                 {Spine, {25, 0, 0}},
                 {Head, {-15, 0, 0}},
                 {LUA, {-40, 0, -20}},
                 {RUA, {-60, 0, 10}}});
  b.Root(0.35f, {0, -0.1f, 0});
  b.Pose(0.75f, {{LUL, {-60, 0, 0}},
                 {RUL, {-70, 0, 4}},
                 {LLL, {70, 0, 0}},
                 {RLL, {80, 0, 0}},
                 {Spine, {15, 0, 0}},
                 {Head, {0, 0, 0}}});
  b.Root(0.75f, {0, -0.3f, 0});
  Seated(b, 1.2f);
  return b.Build();
}

Clip GetOutCar() {
  // From the seated pose to standing, left leg first. The right leg has no key of its own at 0.4 s
  // and simply blends from sitting to upright.
  ClipBuilder b("GetOutCar", 1.0f, false);
  Seated(b, 0.0f);
  b.Pose(0.4f,
         {{LUL, {-60, 0, -10}}, {LLL, {60, 0, 0}}, {Spine, {20, 0, 0}}, {LUA, {-30, 0, -30}}, {RUA, {-40, 0, 10}}});
  b.Root(0.4f, {0, -0.3f, 0});
  Standing(b, 1.0f);
  return b.Build();
}

Clip ThrownOutCar() {
  // The root moves left as the body straightens, with x at 0, -0.3, -0.7 and finally -0.9, so the
  // figure ends up 0.9 m beside the seat.
  ClipBuilder b("ThrownOutCar", 1.2f, false);
  Seated(b, 0.0f);
  // Yanked out through the driver's door, stumbling away to the left.
  b.Pose(0.25f, {{Spine, {10, 0, -35}},
                 {Chest, {0, 0, -10}},
                 {LUA, {-60, 0, -100}},
                 {RUA, {-100, 0, 80}},
                 {LUL, {-60, 0, -20}},
                 {RUL, {-40, 0, 10}},
                 {LLL, {50, 0, 0}},
                 {RLL, {70, 0, 0}},
                 {Head, {0, 0, 20}}});
  b.Root(0.25f, {-0.3f, -0.25f, 0});
  b.Pose(0.6f, {{Spine, {25, 0, -10}},
                {Chest, {0, 0, 0}},
                {LUA, {-30, 0, -60}},
                {RUA, {-40, 0, 50}},
                {LUL, {-40, 0, -10}},
                {RUL, {-10, 0, 10}},
                {LLL, {60, 0, 0}},
                {RLL, {30, 0, 0}},
                {Head, {-10, 0, 0}}});
  b.Root(0.6f, {-0.7f, -0.15f, 0});
  Standing(b, 1.2f, {-0.9f, 0, 0});
  return b.Build();
}

Clip JumpOutCar() {
  // Ends 1.2 m to the left, farther out than ThrownOutCar and in two thirds of its time. In the
  // crouch at 0.5 s the soles are level: -60 + 90 - 30 = 0.
  ClipBuilder b("JumpOutCar", 0.8f, false);
  Seated(b, 0.0f);
  b.Pose(0.2f, {{Spine, {30, -20, 0}},
                {LUL, {-30, 0, -10}},
                {RUL, {-40, 0, 0}},
                {LLL, {20, 0, 0}},
                {RLL, {40, 0, 0}},
                {LUA, {-60, 0, -40}},
                {RUA, {-60, 0, 40}}});
  b.Root(0.2f, {-0.4f, -0.2f, 0});
  b.Pose(0.5f, {{Spine, {30, 0, 0}},
                {LUL, {-60, 0, 0}},
                {RUL, {-60, 0, 0}},
                {LLL, {90, 0, 0}},
                {RLL, {90, 0, 0}},
                {LF, {-30, 0, 0}},
                {RF, {-30, 0, 0}},
                {LUA, {-30, 0, -20}},
                {RUA, {-30, 0, 20}}});
  b.Root(0.5f, {-1.1f, Drop(-60.0f, 90.0f), 0});
  Standing(b, 0.8f, {-1.2f, 0, 0});
  return b.Build();
}

Clip DeadInCar() {
  ClipBuilder b("DeadInCar", 1.0f, true);
  // Two equal keys, one at each end, make a loop that holds still.
  for (float t : {0.0f, 1.0f}) {
    Seated(b, t, {-10, 0, -5}, {-10, 0, 5}, -10.0f);
    b.Pose(t, {{Spine, {35, 0, 0}}, {Chest, {5, 0, 15}}, {Head, {40, 0, 25}}});
  }
  return b.Build();
}

Clip SitCar() {
  ClipBuilder b("SitCar", 1.0f, true);
  b.Sampled(4, [&](float p, float t) {
    Seated(b, t);
    b.Key(t, Chest, {0, 2.0f * std::sin(kTau * p), 0});
  });
  return b.Build();
}

// Sits higher than in a car, with the hips lowered by 0.3 instead of 0.45. The feet stay level,
// -60 + 85 - 25 = 0, and the head is pitched back by 25 to look ahead over the bent spine.
Clip SitMoto() {
  ClipBuilder b("SitMoto", 1.0f, true);
  for (float t : {0.0f, 1.0f}) {
    b.Pose(t, {{LUL, {-60, 0, -15}},
               {RUL, {-60, 0, 15}},
               {LLL, {85, 0, 0}},
               {RLL, {85, 0, 0}},
               {LF, {-25, 0, 0}},
               {RF, {-25, 0, 0}},
               {Spine, {25, 0, 0}},
               {Chest, {5, 0, 0}},
               {Head, {-25, 0, 0}},
               {LUA, {-65, 0, -12}},
               {RUA, {-65, 0, 12}},
               {LLA, {-20, 0, 0}},
               {RLA, {-20, 0, 0}}});
    b.Root(t, {0, -0.3f, 0});
  }
  return b.Build();
}

Clip SitPlane() {
  // Uses the seated pose with lower upper arms and elbows bent to -55, and looks from side to side
  // by up to 5 degrees.
  ClipBuilder b("SitPlane", 1.0f, true);
  b.Sampled(4, [&](float p, float t) {
    Seated(b, t, {-35, 0, 5}, {-40, 0, -5}, -55.0f);
    b.Key(t, Head, {5, 5.0f * std::sin(kTau * p), 0});
  });
  return b.Build();
}

// ---------------------------------------------------------------- flight, death

Clip Fly() {
  // The hips' pitch of 75 lays the whole body nearly flat, and the head bends back by 55 to look
  // ahead. The right arm reaches out past the head while the left lies along the body. The legs
  // paddle in opposition, and the hips bob by 3 cm.
  ClipBuilder b("Fly", 1.0f, true);
  b.Sampled(8, [&](float p, float t) {
    float s = std::sin(kTau * p);
    b.Pose(t, {{Hips, {75, 0, 0}},
               {Spine, {0, 0, 0}},
               {Head, {-55, 0, 0}},
               {RUA, {-165, 0, 5}},
               {RLA, {-5, 0, 0}},
               {LUA, {-10, 0, -15}},
               {LLA, {-15, 0, 0}},
               {LUL, {5 + 5 * s, 0, -3}},
               {RUL, {5 - 5 * s, 0, 3}},
               {LLL, {15 + 5 * s, 0, 0}},
               {RLL, {15 - 5 * s, 0, 0}},
               {LF, {40, 0, 0}},
               {RF, {40, 0, 0}}});
    b.Root(t, {0, 0.03f * s, 0});
  });
  return b.Build();
}

// Comes to -0.83. It is an offset from the hips' bind height, as root heights are, not a height
// above the ground.
constexpr float kLying = 0.12f - 0.95f;  // hips on the ground

// The hips' pitch of -90 turns the body's forward axis upwards, so the figure lies on its back.
// Dying ends in this pose and GetUpSupine starts from it; an edit here reaches both.
void LyingSupine(ClipBuilder& b, float t) {
  b.Pose(t, {{Hips, {-90, 0, 0}},
             {Spine, {0, 0, 0}},
             {Chest, {0, 0, 0}},
             {Head, {10, 20, 0}},
             {LUL, {-5, 0, -8}},
             {RUL, {-10, 0, 10}},
             {LLL, {10, 0, 0}},
             {RLL, {20, 0, 0}},
             {LF, {30, 0, 0}},
             {RF, {30, 0, 0}},
             {LUA, {-10, 0, -70}},
             {RUA, {-20, 0, 80}},
             {LLA, {-20, 0, 0}},
             {RLA, {-30, 0, 0}}});
  b.Root(t, {0, kLying, 0});
}

// The opposite pitch, 90, puts the face down. GetUpProne starts from this pose.
void LyingProne(ClipBuilder& b, float t) {
  b.Pose(t, {{Hips, {90, 0, 0}},
             {Spine, {0, 0, 0}},
             {Chest, {0, 0, 0}},
             {Head, {-20, 30, 0}},
             {LUL, {5, 0, -8}},
             {RUL, {0, 0, 8}},
             {LLL, {10, 0, 0}},
             {RLL, {5, 0, 0}},
             {LF, {-40, 0, 0}},
             {RF, {-40, 0, 0}},
             {LUA, {-150, 0, -20}},
             {RUA, {-30, 0, 20}},
             {LLA, {-40, 0, 0}},
             {RLA, {-10, 0, 0}}});
  b.Root(t, {0, kLying, 0});
}

Clip Dying() {
  // Tips backwards in steps, with the hips at 0, -10, -50 and -90 degrees, while the root sinks
  // from 0 through -0.05 and -0.5 to the lying height. The body is down by 1.15 s and rests until
  // the end.
  ClipBuilder b("Dying", 1.4f, false);
  Standing(b, 0.0f);
  b.Pose(0.25f, {{Hips, {-10, 0, 0}},
                 {Spine, {-20, 0, 0}},
                 {Head, {-20, 0, 0}},
                 {LUA, {-40, 0, -60}},
                 {RUA, {-40, 0, 60}},
                 {LUL, {-10, 0, 0}},
                 {RUL, {-25, 0, 0}},
                 {LLL, {20, 0, 0}},
                 {RLL, {35, 0, 0}}});
  b.Root(0.25f, {0, -0.05f, 0});
  b.Pose(0.7f, {{Hips, {-50, 0, 0}},
                {Spine, {-10, 0, 0}},
                {Head, {10, 0, 0}},
                {LUA, {-60, 0, -80}},
                {RUA, {-70, 0, 80}},
                {LUL, {-50, 0, 0}},
                {RUL, {-60, 0, 0}},
                {LLL, {80, 0, 0}},
                {RLL, {90, 0, 0}}});
  b.Root(0.7f, {0, -0.5f, -0.15f});
  LyingSupine(b, 1.15f);
  b.Key(1.15f, Head, {-15, 10, 0});
  LyingSupine(b, 1.4f);
  return b.Build();
}

Clip GetUpSupine() {
  // The hips' pitch goes from -90 through -25 to 30, over the feet, and then back to upright. From
  // the squat on, the soles are level: 30 - 130 + 140 - 40 = 0 at 1 s and 15 - 70 + 90 - 35 = 0 at
  // 1.4 s.
  ClipBuilder b("GetUpSupine", 1.8f, false);
  LyingSupine(b, 0.0f);
  // Sit up on the hands, pull the feet in, rise.
  b.Pose(0.5f, {{Hips, {-25, 0, 0}},
                {Spine, {10, 0, 0}},
                {Head, {10, 0, 0}},
                {LUL, {-65, 0, -5}},
                {RUL, {-65, 0, 5}},
                {LLL, {10, 0, 0}},
                {RLL, {10, 0, 0}},
                {LF, {-10, 0, 0}},
                {RF, {-10, 0, 0}},
                {LUA, {35, 0, -20}},
                {RUA, {35, 0, 20}},
                {LLA, {0, 0, 0}},
                {RLA, {0, 0, 0}}});
  b.Root(0.5f, {0, kLying, 0});
  b.Pose(1.0f, {{Hips, {30, 0, 0}},
                {Spine, {20, 0, 0}},
                {Head, {-20, 0, 0}},
                {LUL, {-130, 0, -8}},
                {RUL, {-130, 0, 8}},
                {LLL, {140, 0, 0}},
                {RLL, {140, 0, 0}},
                {LF, {-40, 0, 0}},
                {RF, {-40, 0, 0}},
                {LUA, {-50, 0, -20}},
                {RUA, {-50, 0, 20}},
                {LLA, {-30, 0, 0}},
                {RLA, {-30, 0, 0}}});
  b.Root(1.0f, {0, -0.62f, 0.1f});
  b.Pose(1.4f, {{Hips, {15, 0, 0}},
                {Spine, {15, 0, 0}},
                {Head, {-10, 0, 0}},
                {LUL, {-70, 0, -4}},
                {RUL, {-70, 0, 4}},
                {LLL, {90, 0, 0}},
                {RLL, {90, 0, 0}},
                {LF, {-35, 0, 0}},
                {RF, {-35, 0, 0}},
                {LUA, {-20, 0, -15}},
                {RUA, {-20, 0, 15}}});
  b.Root(1.4f, {0, -0.3f, 0.15f});
  // Ends 0.15 m ahead of the start, because the body rises over its feet and not over the place
  // where the hips lay.
  Standing(b, 1.8f, {0, 0, 0.15f});
  return b.Build();
}

Clip GetUpProne() {
  // The hips unfold from 90 degrees through 70, 35 and 15 to 0. At 1 s the legs part, the left
  // thigh at -110 and the right at -40, to kneel on one side; the root dips from -0.45 to -0.5 for
  // that. Unlike GetUpSupine it finishes where it began.
  ClipBuilder b("GetUpProne", 1.8f, false);
  LyingProne(b, 0.0f);
  // Push up, knees under, kneel, rise.
  b.Pose(0.5f, {{Hips, {70, 0, 0}},
                {Spine, {-10, 0, 0}},
                {Head, {-40, 0, 0}},
                {LUA, {-80, 0, -10}},
                {RUA, {-80, 0, 10}},
                {LLA, {0, 0, 0}},
                {RLA, {0, 0, 0}},
                {LUL, {-60, 0, -5}},
                {RUL, {-60, 0, 5}},
                {LLL, {110, 0, 0}},
                {RLL, {110, 0, 0}},
                {LF, {20, 0, 0}},
                {RF, {20, 0, 0}}});
  b.Root(0.5f, {0, -0.45f, 0});
  b.Pose(1.0f, {{Hips, {35, 0, 0}},
                {Spine, {10, 0, 0}},
                {Head, {-25, 0, 0}},
                {LUA, {-40, 0, -15}},
                {RUA, {-40, 0, 15}},
                {LLA, {-20, 0, 0}},
                {RLA, {-20, 0, 0}},
                {LUL, {-110, 0, -5}},
                {RUL, {-40, 0, 5}},
                {LLL, {110, 0, 0}},
                {RLL, {110, 0, 0}},
                {LF, {-10, 0, 0}},
                {RF, {40, 0, 0}}});
  b.Root(1.0f, {0, -0.5f, 0});
  b.Pose(1.4f, {{Hips, {15, 0, 0}},
                {Spine, {10, 0, 0}},
                {Head, {-10, 0, 0}},
                {LUL, {-70, 0, -4}},
                {RUL, {-50, 0, 4}},
                {LLL, {90, 0, 0}},
                {RLL, {80, 0, 0}},
                {LF, {-25, 0, 0}},
                {RF, {-30, 0, 0}},
                {LUA, {-20, 0, -15}},
                {RUA, {-20, 0, 15}}});
  b.Root(1.4f, {0, -0.28f, 0});
  Standing(b, 1.8f);
  return b.Build();
}

// Get returns the first clip with a matching name, so the names have to be unique. A new maker has
// to be added here, or its clip can't be found.
std::vector<Clip> MakeAll() {
  std::vector<Clip> v;
  v.push_back(Idle());
  // Length times speed is the distance per cycle: Walk 1.5 m, Run 0.7 * 4 = 2.8 m, Sprint 0.6 * 7
  // = 4.2 m. Changing one of the two without the leg swing makes the feet slide.
  v.push_back(MakeGait("Walk", 1.0f, 1.5f, Gait{26, 45, 5, 18, 15, 3, 0.0f}, Way::Forward));
  v.push_back(MakeGait("Run", 0.7f, 4.0f, Gait{40, 85, 15, 35, 80, 8, 0.04f}, Way::Forward));
  v.push_back(MakeGait("Sprint", 0.6f, 7.0f, Gait{52, 110, 18, 55, 90, 15, 0.06f}, Way::Forward));
  v.push_back(MakeGait("RunBackward", 0.8f, 4.0f, Gait{30, 70, 15, 20, 70, -4, 0.03f}, Way::Backward));
  v.push_back(MakeGait("StrafeLeft", 0.8f, 4.0f, Gait{22, 60, 15, 20, 60, 6, 0.03f}, Way::Left));
  v.push_back(MakeGait("StrafeRight", 0.8f, 4.0f, Gait{22, 60, 15, 20, 60, 6, 0.03f}, Way::Right));
  v.push_back(MakeGait("TurnLeft", 1.0f, 0.0f, Gait{10, 30, 5, 8, 15, 2, 0.0f}, Way::TurnLeft));
  v.push_back(MakeGait("TurnRight", 1.0f, 0.0f, Gait{10, 30, 5, 8, 15, 2, 0.0f}, Way::TurnRight));
  v.push_back(JumpUp());
  v.push_back(Fall());
  v.push_back(Land());
  v.push_back(DoubleJumpFlip());
  for (const Stance& s : kStances) {
    v.push_back(Aim(s));
    v.push_back(Shoot(s));
    v.push_back(Reload(s));
  }
  v.push_back(Swing1());
  v.push_back(Swing2());
  v.push_back(Swing3());
  v.push_back(Punch());
  v.push_back(Kick());
  for (const Guard2& g : kGuards) v.push_back(MeleeGuard(g));
  v.push_back(GetInCar());
  v.push_back(GetOutCar());
  v.push_back(ThrownOutCar());
  v.push_back(JumpOutCar());
  v.push_back(DeadInCar());
  v.push_back(SitCar());
  v.push_back(SitMoto());
  v.push_back(SitPlane());
  v.push_back(Fly());
  v.push_back(Dying());
  v.push_back(GetUpProne());
  v.push_back(GetUpSupine());
  return v;
}

}  // namespace

const std::vector<Clip>& HumanoidClips::All() {
  // Built on the first call and kept until the program ends; later calls return the same list.
  static const std::vector<Clip> all = MakeAll();
  return all;
}

// Compares names one after another, case included, and returns null when none matches.
Clip HumanoidClips::Get(std::string_view name) {
  for (const Clip& c : All())
    if (c->name == name) return c;
  return nullptr;
}

// Valid for 0 to 6, the rows of kStances; other numbers give an empty view. The view points at a
// string literal, so it doesn't expire.
std::string_view HumanoidClips::WeaponGroup(int attackType) {
  if (attackType < 0 || attackType >= static_cast<int>(std::size(kStances))) return {};
  return kStances[attackType].group;
}

// AimClip(2) gives "AimRifle", and AimClip(7) an empty string, as 7 has no weapon group. The
// prefixes here and in the two functions below must match those the makers put before the group.
std::string HumanoidClips::AimClip(int t) {
  return WeaponGroup(t).empty() ? std::string() : "Aim" + std::string(WeaponGroup(t));
}
std::string HumanoidClips::ShootClip(int t) {
  return WeaponGroup(t).empty() ? std::string() : "Shoot" + std::string(WeaponGroup(t));
}
std::string HumanoidClips::ReloadClip(int t) {
  return WeaponGroup(t).empty() ? std::string() : "Reload" + std::string(WeaponGroup(t));
}

// Covers the numbers after the weapon groups: 8 gives row 1, "AimBat", while 6 and 10 give an
// empty string.
std::string HumanoidClips::GuardClip(int attackType) {
  const int i = attackType - 7;
  return i >= 0 && i < static_cast<int>(std::size(kGuards)) ? kGuards[i].name : std::string();
}

// Numbers other than 1 and 2, negative ones included, get the car pose.
std::string HumanoidClips::SitClip(int carType) {
  switch (carType) {
    case 1:
      return "SitMoto";
    case 2:
      return "SitPlane";
    default:
      return "SitCar";
  }
}

std::shared_ptr<engine::BlendTree> HumanoidClips::LocomotionBlend(const std::string& forward) {
  auto t = std::make_shared<engine::BlendTree>();
  t->type = engine::BlendTreeType::Simple1D;
  t->blendParameter = forward;
  // Thresholds in rising order on the `forward` parameter. A value of 0.65 lies half-way between
  // Walk at 0.5 and Run at 0.8, so the two mix equally.
  t->Add(Get("Idle"), 0.0f).Add(Get("Walk"), 0.5f).Add(Get("Run"), 0.8f).Add(Get("Sprint"), 1.5f);
  return t;
}

std::shared_ptr<engine::BlendTree> HumanoidClips::StrafeBlend(const std::string& sideways, const std::string& forward) {
  auto t = std::make_shared<engine::BlendTree>();
  t->type = engine::BlendTreeType::FreeformCartesian2D;
  t->blendParameter = sideways;
  t->blendParameterY = forward;
  // Points are (sideways, forward), with left and back negative. The forward axis repeats
  // LocomotionBlend's thresholds, so both trees agree when there is no sideways movement. There
  // are no diagonal clips; a diagonal is mixed from its neighbours.
  t->Add(Get("Idle"), glm::vec2(0.0f, 0.0f))
      .Add(Get("Walk"), glm::vec2(0.0f, 0.5f))
      .Add(Get("Run"), glm::vec2(0.0f, 0.8f))
      .Add(Get("Sprint"), glm::vec2(0.0f, 1.5f))
      .Add(Get("RunBackward"), glm::vec2(0.0f, -0.8f))
      .Add(Get("StrafeLeft"), glm::vec2(-0.8f, 0.0f))
      .Add(Get("StrafeRight"), glm::vec2(0.8f, 0.0f));
  return t;
}

}  // namespace content
