/*
 * Turns local position, rotation and scale into a cached world pose and moves scene objects around
 * their hierarchy. Setters change the local values, converting world input through the parent
 * first, and end in MarkDirty, which invalidates this transform and the descendants seen since
 * their last write. World reads go through UpdateWorld, which rebuilds the cache from the root
 * down only when it is stale. A new setter must call MarkDirty after its change, or readers keep
 * the old pose.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

// The handle holds the cell of the owning scene object, so it reads null once that cell's pointer
// is cleared.
Ref<Transform>::Ref(Transform* t) {
  if (t) cell_ = t->gameObject()->Cell();
}

Transform* Ref<Transform>::get() const {
  if (!cell_ || !cell_->ptr) return nullptr;
  return static_cast<SceneObject*>(cell_->ptr)->transform();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at this transform, so it counts as its own child; SetParent relies on that to
// refuse itself as parent.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// The global count goes up once per write, however many descendants the write reaches.
void Transform::MarkDirty() {
  ++globalVersion_;
  MarkSubtree();
}

// A bone chain written parent first, or a body moved twice in a frame, costs one pass over what
// was seen in between rather than the whole tree below each write.
void Transform::MarkSubtree() {
  dirty_ = true;
  observed_ = false;
  ++version_;
  gameObject_->NotifyChange();
  // Example: in a chain A, B, C that was all seen, writing A clears all three. Writing B next
  // stops at B, since C is already dirty.
  for (Transform* c : children_)
    if (c->observed_) c->MarkSubtree();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1.0f), localScale_);
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    // Composed from rotations rather than taken from the matrix, whose axes also carry scale.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  worldPosition_ = glm::vec3(world_[3]);
  dirty_ = false;
  observed_ = true;  // the parent was brought up to date (and so seen) above
}

// Only unlinks: the local values and the dirty flag are left to the caller, as SetParent does.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  assert(!parent || !parent->IsChildOf(this));
  if (parent && parent->IsChildOf(this)) return;
  // The world pose must be read before the links change, because it is derived through the old
  // parent.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  bool wasRoot = parent_ == nullptr;
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
      glm::vec3 ps = parent_->lossyScale();
      // World scale 6 under a parent of 2 becomes local 3. An axis the parent flattens to 0 gets 0
      // instead of a division by zero.
      localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  MarkDirty();
  // Called last, when the links and the local pose are already the new ones.
  gameObject_->OnParentChanged(wasRoot);
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so the index counts among the other siblings: with three others, 10
  // becomes 3 (the end) and -1 becomes 0.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Takes the first child matching each part and never backtracks: if two children are named "a" and
// only the second has "b", "a/b" gives null. An empty path gives null too, while "a/" finds "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject_->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

// A child's whole subtree is searched before its next sibling, so a deep match under the first
// child wins over a direct second child.
Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->gameObject_->name == name) return c;
    if (Transform* t = c->FindDeep(name)) return t;
  }
  return nullptr;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  // Kept at unit length, which the conversion to a matrix in UpdateWorld assumes.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return Mathf::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& deg) { SetLocalRotation(Mathf::Euler(deg)); }

glm::vec3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}
glm::quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
// Multiplies scales axis by axis up the chain and ignores rotations between levels, so it is only
// approximate for a rotated child under a non-uniformly scaled parent. It needs no cached pose.
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale_;
  for (Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

void Transform::SetPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}
void Transform::SetRotation(const glm::quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkDirty();
}
// Both values are worked out against the parent before a single MarkDirty, so descendants are
// walked once.
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  MarkDirty();
}
glm::vec3 Transform::eulerAngles() const { return Mathf::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& deg) { SetRotation(Mathf::Euler(deg)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
void Transform::SetForward(const glm::vec3& f) { SetRotation(Mathf::LookRotation(f, glm::vec3(0, 1, 0))); }

// A local offset is turned by the rotation but not scaled.
void Transform::Translate(const glm::vec3& d, bool worldSpace) {
  SetPosition(position() + (worldSpace ? d : rotation() * d));
}
void Transform::Rotate(const glm::vec3& eulerDeg, bool worldSpace) {
  glm::quat r = Mathf::Euler(eulerDeg);
  // Multiplying on the left turns about the world axes, on the right about the transform's own.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float deg) {
  glm::quat r = Mathf::AngleAxis(deg, axis);
  // The offset from the pivot and the rotation turn together. Half a turn about Y around (1,0,0)
  // takes (3,0,0) to (-1,0,0).
  SetPositionAndRotation(point + r * (position() - point), r * rotation());
}
void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  glm::vec3 d = worldTarget - position();
  // Closer than a millionth of a unit there is no usable direction, so the rotation stays.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(Mathf::LookRotation(d, worldUp));
}

// The reference is to the cache itself, which a later write and read overwrite; copy it to keep an
// old pose.
const glm::mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  // Inverse of T*R*S without a general matrix inverse, so it stays exact for unit scale.
  glm::vec3 local = glm::inverse(rotation()) * (p - position());
  glm::vec3 s = lossyScale();
  return glm::vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
  // With w = 0 the translation drops out, while rotation and scale still apply; TransformDirection
  // applies rotation alone.
  return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}
// Same steps as InverseTransformPoint without subtracting the position; a zero scale axis gives 0.
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
  glm::vec3 local = glm::inverse(rotation()) * v;
  glm::vec3 s = lossyScale();
  return glm::vec3(s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0);
}

}  // namespace engine
