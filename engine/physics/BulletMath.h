#pragma once
// Internal to engine/physics: conversions between GLM and Bullet. Both are plain right-multiplied
// quaternion algebra, so our left-handed frame needs no axis flips, only component moves.
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

static_assert(sizeof(btScalar) == sizeof(float), "Bullet must be built in single precision");

namespace engine::bt {

inline btVector3 V(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 V(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion Q(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat Q(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform T(const glm::vec3& p, const glm::quat& q) { return btTransform(Q(q), V(p)); }

}  // namespace engine::bt
