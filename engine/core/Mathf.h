#pragma once
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// The math helpers gameplay code leans on, with the meanings our tuning was balanced under.
// Angles are degrees at every interface (RotateTowards on vectors takes radians, as its callers
// do). Space is left-handed, +X right, +Y up, +Z forward: a positive yaw about +Y turns +Z towards
// +X and a positive pitch about +X turns +Z towards -Y (looks down). Numerically this is plain
// quaternion algebra, so glm's quat * vec3 rotates the way we mean.
class Mathf {
 public:
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 57.29578f;
  // Smallest positive float (denormal), the "is it zero at all" threshold of projections.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  // ---- scalars ----
  static float Clamp(float value, float min, float max);
  static int Clamp(int value, int min, int max);
  static float Clamp01(float value);
  static float Lerp(float a, float b, float t);  // t clamped to [0, 1]
  static float LerpUnclamped(float a, float b, float t);
  static float InverseLerp(float a, float b, float value);  // clamped; 0 when a == b
  // t wrapped into [0, length).
  static float Repeat(float t, float length);
  // Shortest signed difference target - current, in (-180, 180].
  static float DeltaAngle(float current, float target);
  static float LerpAngle(float a, float b, float t);
  static float MoveTowards(float current, float target, float maxDelta);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // Critically damped spring (Game Programming Gems 4, 1.10). Never passes the target.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                          float deltaTime);
  static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                               float deltaTime);
  // Half to even on single precision (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). std::round is not this.
  static float Round(float f);
  static int RoundHalfEven(float f);  // NaN gives 0; out of range saturates
  static int RoundToInt(float f);     // same rule as RoundHalfEven
  static float Sign(float f);         // 0 counts as positive
  static bool Approximately(float a, float b);

  // ---- vectors ----
  static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
  static glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
  static glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
  static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                              float smoothTime, float maxSpeed, float deltaTime);
  // Turns current's direction towards target's by at most maxRadiansDelta (negative turns away,
  // no further than opposite) and moves its length by at most maxMagnitudeDelta.
  static glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
  // Spherical in direction, linear in length; t clamped.
  static glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);
  static glm::vec3 SlerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
  // Degrees in [0, 180]; 0 when sqrt(|a|^2 |b|^2) < 1e-15.
  static float Angle(const glm::vec3& from, const glm::vec3& to);
  // Angle signed by which side of axis the turn from -> to lies on (Z to X about +Y is +90).
  static float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
  static glm::vec3 Project(const glm::vec3& v, const glm::vec3& onNormal);
  static glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);
  static glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
  // Unit vector, or zero when the length is 1e-5 or less.
  static glm::vec3 Normalized(const glm::vec3& v);
  // Squared distance below 1e-10.
  static bool VecEqual(const glm::vec3& a, const glm::vec3& b);
  static bool VecEqual(const glm::vec2& a, const glm::vec2& b);
  // Rotations equal when their dot product exceeds 1 - 1e-6 (q and -q do not compare equal).
  static bool VecEqual(const glm::quat& a, const glm::quat& b);

  // ---- rotations ----
  static glm::quat Identity() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
  static glm::quat AngleAxis(float degrees, const glm::vec3& axis);  // zero axis gives identity
  // Applied roll (z), then pitch (x), then yaw (y): q = yaw * pitch * roll.
  static glm::quat Euler(const glm::vec3& degrees);
  static glm::quat Euler(float x, float y, float z);
  // The inverse of Euler, each angle in [0, 360).
  static glm::vec3 EulerAngles(const glm::quat& q);
  // Turns +Z onto forward with +Y as near to up as possible. Zero forward gives identity; forward
  // parallel to up turns +Z onto forward along the shortest arc.
  static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
  // Shortest rotation taking from's direction onto to's; opposite vectors turn 180 degrees about a
  // perpendicular axis; a zero vector gives identity.
  static glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
  static glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);  // t clamped, shorter arc
  static glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
  // Normalised lerp along the shorter arc, t clamped.
  static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
  static glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t) { return Lerp(a, b, t); }
  static glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
  // Degrees in [0, 180] between the two orientations.
  static float Angle(const glm::quat& a, const glm::quat& b);
};

}  // namespace engine
