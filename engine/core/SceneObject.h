#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectWatcher.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A named object in the scene: one transform, a layer, an active flag and components.
class SceneObject : public Object {
 public:
  SceneObject(Scene* scene, std::string name);
  ~SceneObject() override;

  std::string name;
  std::string tag;

  Scene* scene() const { return scene_; }
  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }

  int layer() const { return layer_; }
  void SetLayer(int layer);
  // Sets the layer on this object and every descendant.
  void SetLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Survives scene changes (moves with its children to the next scene).
  bool dontDestroyOnLoad = false;
  bool destroyed() const { return destroyed_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), detail::HookBitsOf<T>());
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then descendants depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // Self first, then ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      const SceneObject* o = t->gameObject();
      if (!includeInactive && !o->activeInHierarchy_) continue;
      if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The one module watching this object (ObjectWatcher), or null, and the watcher's own number
  // for it (where it keeps what it mirrors). Setting a watcher re-arms it.
  ObjectWatcher* watcher() const { return watcher_; }
  int watchSlot() const { return watchSlot_; }
  void SetWatcher(ObjectWatcher* w, int slot = -1) {
    watcher_ = w;
    watchSlot_ = w ? slot : -1;
    changeReported_ = false;
    transform_.Observe();
  }
  // A change was reported and not acknowledged yet.
  bool changeReported() const { return changeReported_; }
  // The watcher has taken the reported change in; the next change is reported again.
  void AcknowledgeChange() {
    changeReported_ = false;
    transform_.Observe();
  }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
  }
  void AttachComponent(std::unique_ptr<Component> c, uint32_t hooks);
  void OnParentChanged(bool wasRoot);
  void NotifyChange() {
    if (watcher_ && !changeReported_) {
      changeReported_ = true;
      watcher_->ObjectChanged(this);
    }
  }

  Scene* scene_;
  Transform transform_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool changeReported_ = false;
  int watchSlot_ = -1;
  ObjectWatcher* watcher_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  size_t sceneIndex_ = 0;
};

}  // namespace engine
