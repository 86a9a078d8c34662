/*
 * Changes an object's layer, active flag, components and place in the tree, and hands the
 * consequences to its scene. Activity and parent changes refresh the hierarchy state first and
 * sync the object afterwards. While a build scope is open, the object is also noted in
 * builtRoots_.
 */
#include "engine/core/SceneObject.h"

#include <cassert>

#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < 32);
  // An unchanged layer returns here, so the watcher hears only of real changes.
  if (layer < 0 || layer >= 32 || layer == layer_) return;
  layer_ = layer;
  NotifyChange();
}

void SceneObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : transform_.children()) c->gameObject()->SetLayerRecursively(layer);
}

void SceneObject::SetActive(bool active) {
  if (destroyed_ || activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  // A root has no parent to inherit from, so it is refreshed as if under an active one.
  scene_->RefreshHierarchy(this, p ? p->gameObject()->activeInHierarchy_ : true);
  if (scene_->building()) scene_->builtRoots_.push_back(this);
  scene_->Sync(this);
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c, uint32_t hooks) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->hookBits_ = hooks;
  components_.push_back(std::move(c));
  if (destroyed_) return;
  if (scene_->building())
    scene_->builtRoots_.push_back(this);
  else
    scene_->SyncComponent(raw);
}

void SceneObject::OnParentChanged(bool wasRoot) {
  Transform* p = transform_.parent();
  bool isRoot = p == nullptr;
  auto& roots = scene_->roots_;
  if (wasRoot && !isRoot) {
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  } else if (!wasRoot && isRoot && !destroyed_) {
    // A destroyed object that loses its parent must not reappear among the roots.
    roots.push_back(this);
  }
  scene_->RefreshHierarchy(this, p ? p->gameObject()->activeInHierarchy_ : true);
  if (scene_->building()) scene_->builtRoots_.push_back(this);
  scene_->Sync(this);
}

}  // namespace engine
