#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {

// The set of live scene objects, the per-frame hook lists, routines and delayed calls.
class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  std::string name = "Empty";

  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Destruction takes effect at once (refs empty, no more hooks, gone from look-ups); memory is
  // freed at the end of the frame.
  void Destroy(SceneObject* obj);
  void Destroy(Component* c);
  // Destroys every object not marked to survive a scene change.
  void Clear(bool keepPersistent);

  // Active objects only, roots first, in creation order; "a/b" walks a path from a root.
  SceneObject* Find(std::string_view name) const;
  SceneObject* FindIncludingInactive(std::string_view name) const;
  const std::vector<SceneObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (SceneObject* r : roots_)
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (SceneObject* r : roots_) {
      auto v = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }

  // While a build scope is open, creation steps and enable hooks wait until the whole tree exists.
  class BuildScope {
   public:
    explicit BuildScope(Scene& s) : scene_(s) { ++scene_.buildDepth_; }
    ~BuildScope() { scene_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Scene& scene_;
  };
  bool building() const { return buildDepth_ > 0; }

  // Frame phases, called by the engine.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunFixedUpdates();
  void RunRoutines(bool physicsPhase);
  void RunInvokes();
  void FreeDestroyed();

  // Counts for tests and dumps.
  size_t routineCount() const;
  size_t updateListSize() const;

 private:
  friend class SceneObject;
  friend class Component;

  struct RoutineEntry {
    Component* owner;
    Routine::Handle handle;
    uint64_t id;
    bool running = false;
    bool dead = false;
  };
  struct InvokeEntry {
    Component* owner;
    std::string name;
    double due;
    double rate;  // < 0: once
    uint64_t scheduledFrame;
    std::function<void()> fn;
    bool dead = false;
  };
  struct HookList {
    std::vector<Component*> items;
    std::vector<Component*> pending;
    bool iterating = false;
    bool holes = false;
  };

  void EndBuild();
  void Sync(SceneObject* obj);
  void SyncComponent(Component* c);
  void RefreshHierarchy(SceneObject* obj, bool parentActive);
  void AddToList(int list, Component* c);
  void RemoveFromList(int list, Component* c);
  void InsertSorted(HookList& l, int list, Component* c);
  void Compact(HookList& l, int list);
  template <int List, class F>
  void RunList(F&& call);
  void StopOwned(Component* c, bool routines, bool invokes);
  void DestroyRecursive(SceneObject* obj);
  void DestroyComponentNow(Component* c);
  void Unregister(SceneObject* obj);

  RoutineId StartRoutine(Component* owner, Routine r);
  void StopRoutine(Component* owner, RoutineId id);
  void PurgeRoutines();
  void AddInvoke(Component* owner, const std::string& name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(Component* owner, const std::string* name);
  bool IsInvoking(const Component* owner, const std::string& name) const;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<std::unique_ptr<SceneObject>> freeObjects_;
  std::vector<Component*> deadComponents_;

  HookList lists_[3];  // update, late update, fixed update
  std::vector<Component*> startQueue_;

  std::vector<RoutineEntry> routines_;
  uint64_t nextRoutineId_ = 1;
  bool routinesIterating_ = false;
  std::vector<InvokeEntry> invokes_;
  std::vector<size_t> dueInvokes_;
  bool invokesIterating_ = false;

  int buildDepth_ = 0;
  std::vector<SceneObject*> builtRoots_;
};

}  // namespace engine
