#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object in its parent's space, with the world pose
// derived on demand. Left-handed: +X right, +Y up, +Z forward.
class Transform {
 public:
  explicit Transform(SceneObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject* gameObject() const { return gameObject_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  Transform* root();
  bool IsChildOf(const Transform* other) const;

  // Keeps the world pose unless told otherwise, as scenes and templates expect.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  void SetSiblingIndex(int index);
  int GetSiblingIndex() const;

  // Direct child by name, or a path "a/b/c" through children.
  Transform* Find(std::string_view path) const;
  // Any descendant by name, depth first.
  Transform* FindDeep(std::string_view name) const;

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& deg);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  glm::vec3 eulerAngles() const;
  void SetEulerAngles(const glm::vec3& deg);

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  void SetForward(const glm::vec3& f);

  void Translate(const glm::vec3& d, bool worldSpace = false);
  void Rotate(const glm::vec3& eulerDeg, bool worldSpace = false);
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float deg);
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
  glm::vec3 TransformVector(const glm::vec3& v) const;
  glm::vec3 InverseTransformVector(const glm::vec3& v) const;

  // Changes whenever this transform's world pose may have changed (own write or an ancestor's), so
  // physics and rendering can tell a teleport from their own write-back. Only equality means
  // anything: a pose written again before anyone looked keeps the number it had.
  uint64_t version() const {
    Observe();
    return version_;
  }
  // Bumped on every pose change anywhere: nothing moved since a reading means no sync is needed.
  static uint64_t globalVersion() { return globalVersion_; }

 private:
  friend class SceneObject;
  friend class Scene;
  void MarkDirty();
  void MarkSubtree();
  // Someone has seen this pose or its version: the next write must reach it again.
  void Observe() const {
    for (const Transform* t = this; t && !t->observed_; t = t->parent_) t->observed_ = true;
  }
  void UpdateWorld() const;
  void DetachFromParent();

  SceneObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};

  mutable bool dirty_ = true;
  // Seen since the last write reached it. Writes stop at a child no one has seen since: it and
  // everything below it are still dirty, with new versions and their watchers told. So a seen
  // transform's parents have all been seen too.
  mutable bool observed_ = false;
  mutable glm::mat4 world_{1.0f};
  mutable glm::vec3 worldPosition_{0.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  uint64_t version_ = 1;
  static inline uint64_t globalVersion_ = 1;
};

}  // namespace engine
