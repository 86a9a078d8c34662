/*
 * Drives scene objects and their components through waking, per-frame hooks, routines, delayed
 * calls and destruction. SyncComponent is the hub: it compares what a component should be with
 * live_, then enters it into the hook lists and start queue or takes it out again. Hooks may
 * change the scene while a loop runs, so the loops defer: hook lists use pending additions and
 * null slots, routines and delayed calls use dead marks, tidied up afterwards. Destroyed objects
 * and components keep their memory until FreeDestroyed, so raw pointers held by a running loop
 * stay readable.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // sums of float frame times land a hair short of round values
// Indexed by list number, which must match the RunList<0>, <1> and <2> calls below.
constexpr uint32_t kListHook[3] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate};
}  // namespace

Scene::Scene() = default;

Scene::~Scene() {
  // Runs the disable and destroy hooks, also for objects kept across loads, before the memory
  // goes.
  Clear(false);
  FreeDestroyed();
}

SceneObject* Scene::CreateObject(std::string n, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(this, std::move(n));
  SceneObject* raw = obj.get();
  // Lets Unregister find the object's slot without a search.
  raw->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
  if (parent && !parent->destroyed_) {
    raw->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    roots_.push_back(raw);
    raw->activeInHierarchy_ = true;
  }
  // Children are queued as well as roots; syncing one twice finds nothing left to change.
  if (building()) builtRoots_.push_back(raw);
  return raw;
}

void Scene::EndBuild() {
  // Builds nest, and only the outermost end syncs.
  if (--buildDepth_ > 0) return;
  // Objects pushed while syncing (created in a creation step) are synced in the same pass.
  for (size_t i = 0; i < builtRoots_.size(); ++i) {
    SceneObject* o = builtRoots_[i];
    if (!o->destroyed_) Sync(o);
  }
  builtRoots_.clear();
}

// Sets flags only and calls no hook; Sync is what brings the components in line with them.
void Scene::RefreshHierarchy(SceneObject* obj, bool parentActive) {
  obj->activeInHierarchy_ = obj->activeSelf_ && parentActive && !obj->destroyed_;
  for (Transform* c : obj->transform_.children_) RefreshHierarchy(c->gameObject_, obj->activeInHierarchy_);
}

void Scene::Sync(SceneObject* obj) {
  if (obj->destroyed_) return;
  // A hook may destroy obj, after which this reads empty and the walk must stop.
  Ref<SceneObject> keep(obj);
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    SyncComponent(obj->components_[i].get());
    if (!keep) return;
  }
  // Hooks may reparent or destroy siblings, so the walk uses a copy of the list and weak
  // references.
  std::vector<Transform*> kids = obj->transform_.children_;
  std::vector<Ref<SceneObject>> refs;
  refs.reserve(kids.size());
  for (Transform* k : kids) refs.emplace_back(k->gameObject_);
  for (auto& r : refs)
    if (SceneObject* k = r.get()) Sync(k);
}

void Scene::SyncComponent(Component* c) {
  if (c->destroyed_) return;
  SceneObject* obj = c->gameObject_;
  bool objActive = obj->activeInHierarchy_ && !obj->destroyed_;
  if (objActive && !c->awake_) {
    // Waking waits for EndBuild, when the objects being built are complete.
    if (building()) return;
    // Set before the call, so a sync started from inside Awake does not wake it again.
    c->awake_ = true;
    c->Awake();
    if (c->destroyed_) return;
    // Awake may have switched the object off, so the state is read afresh.
    objActive = obj->activeInHierarchy_ && !obj->destroyed_;
  }
  bool wantLive = objActive && c->enabled_ && c->awake_ && !building();
  if (wantLive && !c->live_) {
    c->live_ = true;
    for (int l = 0; l < 3; ++l)
      if (c->hookBits_ & kListHook[l]) AddToList(l, c);
    // startQueued_ keeps a component that goes off and on before RunStarts from being queued
    // twice.
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.push_back(c);
    }
    c->OnEnable();
  } else if (!wantLive && c->live_) {
    // Here wantLive is false only because a build is open.
    if (building() && objActive && c->enabled_) return;  // still wanted; nothing changes
    c->live_ = false;
    for (int l = 0; l < 3; ++l) RemoveFromList(l, c);
    // Disabling just the component stops its routines but keeps its delayed calls; those go only
    // when the object is inactive.
    StopOwned(c, true, !objActive);
    c->OnDisable();
  }
}

void Scene::InsertSorted(HookList& l, int list, Component* c) {
  // Quick path for the usual append; a null last slot has no order to compare and takes the long
  // way.
  if (!l.items.empty() && l.items.back() && l.items.back()->order <= c->order) {
    c->listSlot_[list] = static_cast<int>(l.items.size());
    l.items.push_back(c);
    return;
  }
  // The binary search reads each probed item's order, so no null slot may remain.
  if (l.holes) Compact(l, list);
  // Goes after equal orders, so ties run in the order they were added: 5 put into 0, 5, 5, 9 lands
  // at index 3.
  auto it = std::upper_bound(l.items.begin(), l.items.end(), c->order,
                             [](int o, const Component* x) { return o < x->order; });
  size_t pos = static_cast<size_t>(it - l.items.begin());
  l.items.insert(it, c);
  for (size_t i = pos; i < l.items.size(); ++i) l.items[i]->listSlot_[list] = static_cast<int>(i);
}

void Scene::Compact(HookList& l, int list) {
  size_t w = 0;
  for (size_t r = 0; r < l.items.size(); ++r) {
    if (!l.items[r]) continue;
    l.items[w] = l.items[r];
    l.items[w]->listSlot_[list] = static_cast<int>(w);
    ++w;
  }
  l.items.resize(w);
  l.holes = false;
}

void Scene::AddToList(int list, Component* c) {
  HookList& l = lists_[list];
  if (l.iterating) {
    // listSlot_ is an index when 0 or more, -2 while waiting in pending, and -1 when in neither.
    c->listSlot_[list] = -2;
    l.pending.push_back(c);
  } else {
    InsertSorted(l, list, c);
  }
}

void Scene::RemoveFromList(int list, Component* c) {
  HookList& l = lists_[list];
  int slot = c->listSlot_[list];
  if (slot >= 0) {
    // Nulled rather than erased, which keeps the other slot numbers right and lets a running loop
    // go on.
    l.items[static_cast<size_t>(slot)] = nullptr;
    l.holes = true;
  } else if (slot == -2) {
    l.pending.erase(std::remove(l.pending.begin(), l.pending.end(), c), l.pending.end());
  }
  c->listSlot_[list] = -1;
}

template <int List, class F>
void Scene::RunList(F&& call) {
  constexpr int list = List;
  HookList& l = lists_[list];
  l.iterating = true;
  // Additions during the loop wait in `pending` and removals only null their slot, so the array
  // stays put while we walk it.
  const size_t n = l.items.size();
  Component* const* items = l.items.data();
  for (size_t i = 0; i < n; ++i) {
    Component* c = items[i];
    if (!c) continue;
    // Frame and after-frame steps wait for the before-first-frame phase; a physics step may come
    // first, so it runs the start step itself.
    if constexpr (list == 2) {
      if (c->PrepareForHook()) call(c);
    } else if (c->live_ & c->started_) {
      call(c);
    }
  }
  l.iterating = false;
  if (l.holes) Compact(l, list);
  if (!l.pending.empty()) {
    // RemoveFromList has already taken out those that went off again, so the rest join now and get
    // their first call in the next run.
    std::vector<Component*> pend;
    pend.swap(l.pending);
    for (Component* c : pend) InsertSorted(l, list, c);
  }
}

void Scene::RunStarts() {
  // Repeats until the queue stays empty, so components that go live during a Start are started in
  // this same phase.
  while (!startQueue_.empty()) {
    std::vector<Component*> q;
    q.swap(startQueue_);
    for (Component* c : q) {
      c->startQueued_ = false;
      // One that is off leaves the queue unstarted and is queued again when it next goes live. One
      // destroyed after the swap is still in q, hence the destroyed_ test.
      if (!c->destroyed_ && c->live_ && !c->started_) {
        c->started_ = true;
        c->Start();
      }
    }
  }
}

void Scene::RunUpdates() {
  RunList<0>([](Component* c) { c->Update(); });
}
void Scene::RunLateUpdates() {
  RunList<1>([](Component* c) { c->LateUpdate(); });
}
void Scene::RunFixedUpdates() {
  RunList<2>([](Component* c) { c->FixedUpdate(); });
}

size_t Scene::updateListSize() const {
  size_t n = 0;
  for (Component* c : lists_[0].items) n += c != nullptr;
  return n + lists_[0].pending.size();
}

// ---- routines ----

RoutineId Scene::StartRoutine(Component* owner, Routine r) {
  // The scene owns the coroutine frame from here on and must destroy it on every path.
  Routine::Handle h = r.Release();
  if (!h) return {};
  if (!owner->live_) {
    h.destroy();
    return {};
  }
  uint64_t id = nextRoutineId_++;
  size_t index = routines_.size();
  // Entered as running before the first resume, so a purge triggered from inside cannot free the
  // frame or shift the index.
  routines_.push_back({owner, h, id, true, false});
  h.resume();
  // Looked up again by index, as the routine may have started others and made the vector
  // reallocate.
  RoutineEntry& e = routines_[index];
  e.running = false;
  if (e.dead || h.done()) {
    e.dead = true;
    PurgeRoutines();
  }
  // The id is returned even if the routine has already ended; stopping it then finds nothing.
  return RoutineId{id};
}

void Scene::StopRoutine(Component* owner, RoutineId id) {
  for (auto& e : routines_)
    if (e.owner == owner && e.id == id.value) e.dead = true;
  PurgeRoutines();
}

void Scene::PurgeRoutines() {
  // RunRoutines walks by index, so nothing may be shifted until it ends and purges by itself.
  if (routinesIterating_) return;
  for (auto& e : routines_)
    if (e.running) return;  // a routine is on the stack; its frame must stay
  size_t w = 0;
  for (size_t r = 0; r < routines_.size(); ++r) {
    if (routines_[r].dead) {
      routines_[r].handle.destroy();
      continue;
    }
    routines_[w++] = routines_[r];
  }
  routines_.resize(w);
}

void Scene::RunRoutines(bool physicsPhase) {
  if (routines_.empty()) return;
  routinesIterating_ = true;
  // Routines started during the loop have already run to their first wait and are not looked at in
  // this pass.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].dead || routines_[i].running) continue;
    Routine::Handle h = routines_[i].handle;
    if (!Routine::IsDue(h, physicsPhase)) continue;
    routines_[i].running = true;
    Routine::ResumeLeaf(h);
    routines_[i].running = false;
    // Tests the top routine: a finished child has already handed control back to its parent.
    if (h.done()) routines_[i].dead = true;
  }
  routinesIterating_ = false;
  PurgeRoutines();
}

size_t Scene::routineCount() const {
  size_t n = 0;
  for (auto& e : routines_) n += !e.dead;
  return n;
}

void Scene::StopOwned(Component* c, bool routines, bool invokes) {
  if (routines) {
    bool any = false;
    for (auto& e : routines_)
      if (e.owner == c && !e.dead) e.dead = any = true;
    if (any) PurgeRoutines();
  }
  if (invokes) CancelInvoke(c, nullptr);
}

// ---- delayed calls ----

void Scene::AddInvoke(Component* owner, const std::string& n, float delay, float rate, std::function<void()> fn) {
  // Asks for an active object, not an enabled component.
  if (owner->destroyed_ || !owner->gameObject_->activeInHierarchy_) return;
  const RoutineClock& clk = RoutineClock::Get();
  // The current frame is stored so that even a zero delay waits for a later frame.
  invokes_.push_back({owner, n, clk.time + delay, rate, clk.frame, std::move(fn), false});
}

// A null name cancels all of the owner's calls.
void Scene::CancelInvoke(Component* owner, const std::string* n) {
  for (auto& e : invokes_)
    if (e.owner == owner && (!n || e.name == *n)) e.dead = true;
  // While RunInvokes holds indices into the list, entries are only marked.
  if (!invokesIterating_)
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.dead; }),
                   invokes_.end());
}

bool Scene::IsInvoking(const Component* owner, const std::string& n) const {
  for (auto& e : invokes_)
    if (!e.dead && e.owner == owner && e.name == n) return true;
  return false;
}

void Scene::RunInvokes() {
  if (invokes_.empty()) return;
  const RoutineClock& clk = RoutineClock::Get();
  std::vector<size_t>& due = dueInvokes_;
  due.clear();
  for (size_t i = 0; i < invokes_.size(); ++i) {
    const InvokeEntry& e = invokes_[i];
    // With kTimeEpsilon, a call due at 1.0 runs when the clock reads 0.9999995.
    if (!e.dead && clk.frame > e.scheduledFrame && clk.time + kTimeEpsilon >= e.due) due.push_back(i);
  }
  // Earliest first, ties in scheduling order; an insertion sort, as std::stable_sort would
  // allocate a buffer and there are only a few due at a time.
  for (size_t k = 1; k < due.size(); ++k) {
    size_t v = due[k], j = k;
    for (; j > 0 && invokes_[v].due < invokes_[due[j - 1]].due; --j) due[j] = due[j - 1];
    due[j] = v;
  }
  invokesIterating_ = true;
  for (size_t i : due) {
    // A call made earlier in this pass may have cancelled this one.
    if (invokes_[i].dead) continue;
    // The call is moved out while it runs (a copy could allocate) and back if it repeats; the
    // list only grows while iterating, so its index stays valid.
    std::function<void()> fn = std::move(invokes_[i].fn);
    bool repeats = invokes_[i].rate >= 0;
    if (!repeats) {
      // Marked before the call, so inside it IsInvoking no longer counts this entry.
      invokes_[i].dead = true;
    } else {
      invokes_[i].due += invokes_[i].rate;
      // Counting from the old due time avoids drift: due 1.0 at rate 0.5 becomes 1.5 even if run
      // at 1.02. If run at 3.0, 1.5 is raised to 3.0, so missed calls shrink to one in the next
      // frame.
      if (invokes_[i].due < clk.time) invokes_[i].due = clk.time;
      invokes_[i].scheduledFrame = clk.frame;
    }
    if (fn) fn();
    // A call that cancelled itself is not put back.
    if (repeats && !invokes_[i].dead) invokes_[i].fn = std::move(fn);
  }
  invokesIterating_ = false;
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return e.dead; }),
                 invokes_.end());
}

// ---- destruction ----

void Scene::Destroy(SceneObject* obj) {
  if (!obj || obj->destroyed_) return;
  // The hooks run first, while the object still hangs in the hierarchy; detaching and
  // unregistering follow.
  DestroyRecursive(obj);
  Transform& t = obj->transform_;
  if (t.parent_) {
    t.DetachFromParent();
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
  }
  Unregister(obj);
}

void Scene::DestroyRecursive(SceneObject* obj) {
  // Set before the hooks, so a child created under this object from now on becomes a root instead.
  obj->destroyed_ = true;
  obj->activeInHierarchy_ = false;
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    Component* c = obj->components_[i].get();
    if (c->destroyed_) continue;
    DestroyComponentNow(c);
  }
  std::vector<Transform*> kids = obj->transform_.children_;
  for (Transform* k : kids)
    if (!k->gameObject_->destroyed_) DestroyRecursive(k->gameObject_);
}

void Scene::DestroyComponentNow(Component* c) {
  if (c->live_) {
    // Off before the hooks, so StartRoutine refuses new routines for it.
    c->live_ = false;
    for (int l = 0; l < 3; ++l) RemoveFromList(l, c);
    StopOwned(c, true, true);
    c->OnDisable();
  }
  // A component that was never woken gets no OnDestroy.
  if (c->awake_) c->OnDestroy();
  c->destroyed_ = true;
  // Delayed calls the disable and destroy hooks scheduled go with it (a disabled component on an
  // active object may schedule them).
  StopOwned(c, true, true);
  if (c->startQueued_) {
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c), startQueue_.end());
    c->startQueued_ = false;
  }
  // Comes last, so references to the component still work inside its own hooks.
  c->MarkDestroyed();
}

void Scene::Unregister(SceneObject* obj) {
  obj->MarkDestroyed();
  size_t idx = obj->sceneIndex_;
  if (idx < objects_.size() && objects_[idx].get() == obj) {
    std::unique_ptr<SceneObject> mine = std::move(objects_[idx]);
    if (idx + 1 != objects_.size()) {
      // The last object fills the gap: removing index 1 of 5 moves index 4 to 1, so objects_ keeps
      // no order.
      objects_[idx] = std::move(objects_.back());
      objects_[idx]->sceneIndex_ = idx;
    }
    objects_.pop_back();
    freeObjects_.push_back(std::move(mine));
  }
  for (Transform* k : obj->transform_.children_) Unregister(k->gameObject_);
}

void Scene::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  DestroyComponentNow(c);
  // The component stays in its object's list for now, as its own hook may be what called this.
  deadComponents_.push_back(c);
}

void Scene::Clear(bool keepPersistent) {
  // Collected first, because Destroy edits roots_. Only the root's flag counts; children share its
  // fate.
  std::vector<SceneObject*> doomed;
  for (SceneObject* r : roots_)
    if (!keepPersistent || !r->dontDestroyOnLoad) doomed.push_back(r);
  for (SceneObject* r : doomed) Destroy(r);
}

void Scene::FreeDestroyed() {
  // Must precede freeObjects_.clear(), since it reads the owning objects. Call it only when no
  // hook or routine of a destroyed object is still running.
  for (Component* c : deadComponents_) {
    SceneObject* o = c->gameObject_;
    if (o->destroyed_) continue;  // freed with its object
    auto& v = o->components_;
    v.erase(std::remove_if(v.begin(), v.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
            v.end());
  }
  deadComponents_.clear();
  freeObjects_.clear();
}

SceneObject* Scene::Find(std::string_view n) const {
  size_t slash = n.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = n.substr(0, slash);
    for (SceneObject* r : roots_)
      if (r->activeInHierarchy_ && r->name == first) {
        // For "A/B/C" the root is A and the rest, "B/C", is looked up below it. If that fails, the
        // next root named A is tried.
        Transform* t = r->transform_.Find(n.substr(slash + 1));
        if (t && t->gameObject_->activeInHierarchy_) return t->gameObject_;
      }
    return nullptr;
  }
  std::function<SceneObject*(SceneObject*)> dfs = [&](SceneObject* o) -> SceneObject* {
    // An inactive object hides its whole subtree; otherwise parents are tested before children, in
    // list order.
    if (!o->activeInHierarchy_) return nullptr;
    if (o->name == n) return o;
    for (Transform* c : o->transform_.children_)
      if (SceneObject* f = dfs(c->gameObject_)) return f;
    return nullptr;
  };
  for (SceneObject* r : roots_)
    if (SceneObject* f = dfs(r)) return f;
  return nullptr;
}

// Compares whole names only: a slash is not treated as a path here.
SceneObject* Scene::FindIncludingInactive(std::string_view n) const {
  std::function<SceneObject*(SceneObject*)> dfs = [&](SceneObject* o) -> SceneObject* {
    if (o->name == n) return o;
    for (Transform* c : o->transform_.children_)
      if (SceneObject* f = dfs(c->gameObject_)) return f;
    return nullptr;
  };
  for (SceneObject* r : roots_)
    if (SceneObject* f = dfs(r)) return f;
  return nullptr;
}

}  // namespace engine
