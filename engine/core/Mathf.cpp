/*
 * Scalar, vector and quaternion helpers that keep no state of their own; the spring's velocity
 * belongs to the caller, who passes the same variable to SmoothDamp on each step. Clamped
 * interpolations limit t and then use the unclamped formula. Angle versions first reduce the
 * difference to the shortest turn through DeltaAngle and then work linearly. Vector turns share
 * TurnTowards, which expects unit vectors, so callers divide out the lengths and handle tiny ones
 * first.
 */
#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Equality of vectors: squared distance below 1e-5 squared, computed in float (9.9999994e-11).
constexpr float kVecEqualSq = 1e-5f * 1e-5f;

// A unit axis perpendicular to the unit vector a, as near to +Y as possible, so that a half turn
// between opposite horizontal directions sweeps round the side rather than over the top.
glm::vec3 PerpendicularAxis(const glm::vec3& a) {
  // Taking away the part of +Y that lies along a leaves the perpendicular remainder. For a = (0,
  // 0, 1) that is +Y itself; for a = +Y or -Y nothing is left, so +X is used instead.
  glm::vec3 axis = glm::vec3(0.0f, 1.0f, 0.0f) - a * a.y;
  float len = glm::length(axis);
  if (len < 1e-4f) {
    axis = glm::vec3(1.0f, 0.0f, 0.0f) - a * a.x;
    len = glm::length(axis);
  }
  return axis / len;
}

// Turns the unit vector a by `radians` in the plane it shares with the unit vector b (towards b when
// positive).
glm::vec3 TurnTowards(const glm::vec3& a, const glm::vec3& b, float radians) {
  glm::vec3 axis = glm::cross(a, b);
  float len = glm::length(axis);
  // The cross product vanishes for parallel and for opposite vectors alike. They share no unique
  // plane, so a fixed perpendicular axis is chosen rather than dividing by almost zero.
  axis = len < 1e-6f ? PerpendicularAxis(a) : axis / len;
  return glm::angleAxis(radians, axis) * a;
}

float WrapDegrees360(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  // Narrowing can round up to the excluded end: -1e-9 becomes 359.999999999 in double, which is
  // 360 as a float.
  if (f >= 360.0f) f = 0.0f;
  return f + 0.0f;  // no -0 on the way out
}

}  // namespace

// ---------------------------------------------------------------- scalars

float Mathf::Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

int Mathf::Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Mathf::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Mathf::InverseLerp(float a, float b, float value) {
  // Avoids dividing by zero. A reversed range works as well: a = 10, b = 0, value = 2.5 gives -7.5
  // / -10 = 0.75.
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float Mathf::Repeat(float t, float length) {
  // Written as a negated comparison so that a NaN length is caught along with zero and negative
  // ones.
  if (!(length > 0.0f)) return 0.0f;
  // Floor, unlike truncation, carries negatives up into the range: t = -30 with length 360 gives
  // -30 + 360 = 330.
  float r = t - std::floor(t / length) * length;
  // A tiny negative t lands on `length` after rounding; that is the start of the next lap.
  if (r >= length || r < 0.0f) r = 0.0f;
  return r;
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 350 to 10 the wrapped difference is 20 and stays; from 10 to 350 it is 340 and becomes
  // -20.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  // A negative maxDelta fails this test and moves away from the target: from 5 towards 10 with -2
  // gives 3.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  // Within reach the caller's own target value is returned. Otherwise the result is not wrapped:
  // from 350 towards 10 with a limit of 15 it is 365.
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  // The lower bound keeps omega finite when smoothTime is zero or negative.
  const float T = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / T;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling exp: at x = 1 it gives 1 / 2.715 = 0.3683, against
  // 0.3679.
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTo = target;
  // Speed is limited by shortening the distance the spring sees, so a far target is replaced by
  // one at most maxSpeed * T away. An infinite maxSpeed leaves the distance alone.
  const float maxChange = maxSpeed * T;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  // Must be computed before velocity is overwritten, since the output below also depends on the
  // old velocity.
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * k;
  float output = target + (change + temp) * k;
  // Both sides agree when the step went past the real target, which is why originalTo was saved
  // before target was shifted. Clearing velocity stops the next call from carrying on beyond it.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = 0.0f;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
  // The target is moved to its nearest equivalent around current, so 350 to 10 heads for 370 and
  // the result can leave [0, 360).
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::Round(float f) {
  if (!std::isfinite(f)) return f;
  const float fl = std::floor(f);
  const float frac = f - fl;  // exact in single precision
  if (frac > 0.5f) return fl + 1.0f;
  // Adding zero turns a -0 from floor into +0.
  if (frac < 0.5f) return fl + 0.0f;
  // An exact half goes to the even neighbour: 2.5 has floor 2 and stays there, while -2.5 has
  // floor -3, which is odd, and becomes -2.
  return std::fmod(fl, 2.0f) == 0.0f ? fl : fl + 1.0f;
}

int Mathf::RoundHalfEven(float f) {
  if (std::isnan(f)) return 0;
  const float r = Round(f);
  // Converting an out-of-range float to int is undefined, so the limits are tested first. The
  // largest int has no exact float, hence >= against 2^31; -2^31 is exact and still converts,
  // hence the strict < below.
  if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (r < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

int Mathf::RoundToInt(float f) { return RoundHalfEven(f); }

float Mathf::Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

bool Mathf::Approximately(float a, float b) {
  // The tolerance scales with the larger operand, about 0.001 at 1000. The Epsilon term keeps it
  // above zero, without which the strict comparison would call 0 and 0 different.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// ---------------------------------------------------------------- vectors

glm::vec3 Mathf::Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

glm::vec3 Mathf::LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

glm::vec3 Mathf::MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
  const glm::vec3 d = target - current;
  const float sq = glm::dot(d, d);
  // The zero test prevents a division by zero below. The sign of the limit is checked separately
  // because squaring hides it: a negative limit has to fall through and move away from the target.
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + d / std::sqrt(sq) * maxDistanceDelta;
}

glm::vec3 Mathf::SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  const float T = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / T;
  const float x = omega * deltaTime;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Limits the length of the whole offset rather than each axis, so the direction of travel is
  // kept.
  const glm::vec3 change = ClampMagnitude(current - target, maxSpeed * T);
  const glm::vec3 shiftedTarget = current - change;
  const glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * k;
  glm::vec3 output = shiftedTarget + (change + temp) * k;
  // A positive dot product means the output lies beyond the target as seen from current, the
  // vector form of the scalar overshoot test.
  if (glm::dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = glm::vec3(0.0f);
  }
  return output;
}

glm::vec3 Mathf::RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
  const float lenC = glm::length(current);
  const float lenT = glm::length(target);
  // A vector this short has no usable direction, so the move is a straight line and the angle
  // limit is not applied.
  if (lenC < 1e-6f || lenT < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
  const glm::vec3 dirC = current / lenC;
  const glm::vec3 dirT = target / lenT;
  // Rounding can push the dot product of unit vectors slightly past 1, where acos returns NaN.
  const float angle = std::acos(Clamp(glm::dot(dirC, dirT), -1.0f, 1.0f));
  const float newLen = MoveTowards(lenC, lenT, maxMagnitudeDelta);
  // Turning away stops at the opposite direction.
  const float turn = maxRadiansDelta >= 0.0f ? std::min(maxRadiansDelta, angle)
                                             : std::max(maxRadiansDelta, angle - PI);
  // A completed turn takes the target's direction directly, which leaves no rotation error and
  // needs no axis for parallel inputs.
  if (turn == angle) return dirT * newLen;
  return TurnTowards(dirC, dirT, turn) * newLen;
}

glm::vec3 Mathf::Slerp(const glm::vec3& a, const glm::vec3& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

glm::vec3 Mathf::SlerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
  // The end points return the inputs exactly, free of rounding from the normalising and rotating
  // below.
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  const float lenA = glm::length(a);
  const float lenB = glm::length(b);
  if (lenA < 1e-6f || lenB < 1e-6f) return LerpUnclamped(a, b, t);
  const glm::vec3 dirA = a / lenA;
  const glm::vec3 dirB = b / lenB;
  const float angle = std::acos(Clamp(glm::dot(dirA, dirB), -1.0f, 1.0f));
  // Direction and length are interpolated apart: halfway between lengths 2 and 4 the result has
  // length 3. Exactly opposite inputs swing round the axis PerpendicularAxis picks.
  return TurnTowards(dirA, dirB, angle * t) * LerpUnclamped(lenA, lenB, t);
}

float Mathf::Angle(const glm::vec3& from, const glm::vec3& to) {
  const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denominator < 1e-15f) return 0.0f;
  const float d = Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(d) * Rad2Deg;
}

float Mathf::SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  // The axis supplies only the sign; the size is the full angle between the vectors, not the angle
  // seen along the axis. A zero dot product counts as positive.
  return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

glm::vec3 Mathf::Project(const glm::vec3& v, const glm::vec3& onNormal) {
  const float s = glm::dot(onNormal, onNormal);
  if (s < Epsilon) return glm::vec3(0.0f);
  // Dividing by the squared length means onNormal need not be a unit vector: v = (3, 4, 0) on (2,
  // 0, 0) gives (2, 0, 0) * 6 / 4 = (3, 0, 0).
  return onNormal * glm::dot(v, onNormal) / s;
}

glm::vec3 Mathf::ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
  const float s = glm::dot(planeNormal, planeNormal);
  // A zero normal defines no plane, so v comes back unchanged, whereas Project returns zero for
  // the same case.
  if (s < Epsilon) return v;
  return v - planeNormal * glm::dot(v, planeNormal) / s;
}

glm::vec3 Mathf::ClampMagnitude(const glm::vec3& v, float maxLength) {
  const float sq = glm::dot(v, v);
  // Comparing squares saves the square root for vectors already short enough.
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

glm::vec3 Mathf::Normalized(const glm::vec3& v) {
  const float len = glm::length(v);
  if (len > 1e-5f) return v / len;
  return glm::vec3(0.0f);
}

bool Mathf::VecEqual(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) < kVecEqualSq;
}

bool Mathf::VecEqual(const glm::vec2& a, const glm::vec2& b) {
  const glm::vec2 d = a - b;
  return glm::dot(d, d) < kVecEqualSq;
}

bool Mathf::VecEqual(const glm::quat& a, const glm::quat& b) { return glm::dot(a, b) > 1.0f - 1e-6f; }

// ---------------------------------------------------------------- rotations

glm::quat Mathf::AngleAxis(float degrees, const glm::vec3& axis) {
  const float len = glm::length(axis);
  // The negated test rejects a NaN length as well as a tiny one, and isfinite rejects a length
  // that overflowed.
  if (!(len > 1e-12f) || !std::isfinite(len)) return Identity();
  return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

glm::quat Mathf::Euler(const glm::vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

glm::quat Mathf::Euler(float x, float y, float z) {
  return glm::normalize(glm::angleAxis(y * Deg2Rad, glm::vec3(0, 1, 0)) *
                        glm::angleAxis(x * Deg2Rad, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(z * Deg2Rad, glm::vec3(0, 0, 1)));
}

glm::vec3 Mathf::EulerAngles(const glm::quat& qf) {
  // M = Ry(y) Rx(x) Rz(z). Row 1 gives pitch and roll, then yaw is read from M Rz(-z), which stays
  // well conditioned even when pitch is near +-90 and yaw and roll share one axis.
  glm::dquat q(qf.w, qf.x, qf.y, qf.z);
  const double n = glm::length(q);
  if (!(n > 0.0)) return glm::vec3(0.0f);
  q /= n;
  const glm::dmat3 m = glm::mat3_cast(q);  // m[col][row]
  const double m10 = m[0][1], m11 = m[1][1], m12 = m[2][1];
  const double cosX = std::sqrt(m10 * m10 + m11 * m11);
  // cosX is never negative, so pitch comes out within -90 to 90 and the wrap at the end turns -30
  // into 330.
  const double x = std::atan2(-m12, cosX);
  // At pitch 90, yaw 30 with roll 10 is the same orientation as yaw 20 with roll 0, so the two
  // cannot be told apart. Roll is then set to 0 and yaw takes the whole turn.
  const double z = cosX > 1e-7 ? std::atan2(m10, m11) : 0.0;
  const double cz = std::cos(z), sz = std::sin(z);
  // With the roll undone, the first column of the matrix is (cos y, 0, -sin y), so these two
  // entries are enough for yaw.
  const double n00 = m[0][0] * cz - m[1][0] * sz;
  const double n20 = m[0][2] * cz - m[1][2] * sz;
  const double y = std::atan2(-n20, n00);
  constexpr double kToDeg = 180.0 / 3.14159265358979323846;
  return glm::vec3(WrapDegrees360(x * kToDeg), WrapDegrees360(y * kToDeg), WrapDegrees360(z * kToDeg));
}

glm::quat Mathf::LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float len = glm::length(forward);
  if (!(len > 1e-6f)) return Identity();
  const glm::vec3 f = forward / len;
  // The operand order matters: up x forward gives +X for +Y and +Z, and swapping them would flip
  // the right-hand axis.
  glm::vec3 r = glm::cross(up, f);
  const float rl = glm::length(r);
  if (rl < 1e-6f) return FromToRotation(glm::vec3(0, 0, 1), f);
  // up need not be perpendicular to forward, so r can be shorter than 1 and has to be rescaled. u
  // then has unit length without a division, and the three columns form a pure rotation.
  r /= rl;
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat Mathf::FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  // Half-way quaternion (|a||b| + a.b, a x b), in double so that near-opposite pairs keep their axis.
  const glm::dvec3 a(from), b(to);
  const double la = glm::length(a), lb = glm::length(b);
  if (!(la > 1e-12) || !(lb > 1e-12)) return Identity();
  // With c and s the cosine and sine of the angle, w is proportional to 1 + c and the axis to s,
  // which is the half-angle quaternion after normalising. At 90 degrees with unit inputs both are
  // 1, a half angle of 45.
  const double w = la * lb + glm::dot(a, b);
  const glm::dvec3 axis = glm::cross(a, b);
  // Opposite vectors leave both w and the cross product near zero, so the axis must come from
  // elsewhere. The threshold scales with the lengths, so short inputs are judged like long ones.
  if (w <= 1e-12 * la * lb) return glm::angleAxis(PI, PerpendicularAxis(glm::vec3(a / la)));
  const glm::dquat q = glm::normalize(glm::dquat(w, axis.x, axis.y, axis.z));
  return glm::quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                   static_cast<float>(q.z));
}

glm::quat Mathf::Slerp(const glm::quat& a, const glm::quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

glm::quat Mathf::SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t) {
  glm::quat end = b;
  float cosTheta = glm::dot(a, b);
  // q and -q are the same rotation, so flipping one end when the dot product is negative selects
  // the shorter arc.
  if (cosTheta < 0.0f) {
    end = -b;
    cosTheta = -cosTheta;
  }
  // For nearly equal rotations sin(theta) approaches zero, so the division below is avoided by a
  // normalised linear blend.
  if (cosTheta > 1.0f - 1e-6f) return glm::normalize(a * (1.0f - t) + end * t);
  const float theta = std::acos(std::min(cosTheta, 1.0f));
  const float s = std::sin(theta);
  return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + end * (std::sin(t * theta) / s));
}

glm::quat Mathf::Lerp(const glm::quat& a, const glm::quat& b, float t) {
  t = Clamp01(t);
  const glm::quat end = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(a * (1.0f - t) + end * t);
}

glm::quat Mathf::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees between the two and a limit of 30, t is 1/3. The cap at 1 prevents overshoot,
  // while a negative limit gives a negative t and turns away.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

float Mathf::Angle(const glm::quat& a, const glm::quat& b) {
  // Below about 0.16 degrees the orientations count as the same, as with quaternion equality.
  const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // The dot product is the cosine of half the angle, hence the doubling: 0.7071 gives 45, so 90
  // degrees. The absolute value above makes q and -q count as one orientation.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

}  // namespace engine
