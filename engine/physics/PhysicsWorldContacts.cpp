/*
 * Turns the manifolds Bullet holds after a step into one record per touching collider pair,
 * compares the sorted records with the previous step's, and calls the component hooks for what
 * changed. CollectContacts fills events_ and leaves the current pairs in pairs_ for the next
 * comparison; Dispatch then empties events_. The comparison relies on both lists being sorted by
 * serial. Events hold copies of the pairs, so a hook that drops pairs does not disturb the
 * dispatch.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

// Contacts: Bullet's manifolds turned into collider pairs, and the enter, stay and exit hooks.
namespace engine {

using physics_detail::ResolveCollider;
using physics_detail::TagOf;

// ---- contacts ----

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
  return ResolveCollider(o, childIndex);
}

void PhysicsWorld::CollectContacts() {
  scratch_.clear();
  btDispatcher& d = bt_->dispatcher;
  int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (!TagOf(o0) || !TagOf(o1)) continue;
    int first = -1;
    // Bullet keeps points that have drifted slightly apart, so a manifold with points need not be
    // touching. With a contactOffset of 0.01, a distance of 0.015 is passed over and -0.002
    // counts.
    for (int j = 0; j < np; ++j)
      if (m->getContactPoint(j).getDistance() < contactOffset) {
        first = j;
        break;
      }
    if (first < 0) continue;
    const btManifoldPoint& fp = m->getContactPoint(first);
    Collider* c0 = ResolveCollider(o0, fp.m_index0);
    Collider* c1 = ResolveCollider(o1, fp.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    Pair p;
    // The lower serial becomes a, so a pair has one key whichever body Bullet lists first: serials
    // 7 and 3 give a = 3, b = 7.
    bool swap = c1->serial_ < c0->serial_;
    p.a = swap ? c1 : c0;
    p.b = swap ? c0 : c1;
    p.ka = p.a->serial_;
    p.kb = p.b->serial_;
    p.trigger = c0->isTrigger_ || c1->isTrigger_;
    p.quiet = !o0->isActive() && !o1->isActive();
    for (int j = 0; j < np && p.count < 4; ++j) {
      const btManifoldPoint& mp = m->getContactPoint(j);
      if (mp.getDistance() >= contactOffset) continue;
      // Bullet's normal points from body1 to body0.
      glm::vec3 nrm = bt::V(mp.m_normalWorldOnB);
      // After a swap a is body1, so the normal has to turn round to keep pointing from b towards
      // a.
      if (swap) nrm = -nrm;
      ContactPoint& cp = p.points[p.count++];
      cp.point = (bt::V(mp.getPositionWorldOnA()) + bt::V(mp.getPositionWorldOnB())) * 0.5f;
      cp.normal = nrm;
      cp.separation = mp.getDistance();
      p.impulse += nrm * mp.getAppliedImpulse();
    }
    scratch_.push_back(p);
  }
  std::sort(scratch_.begin(), scratch_.end());
  // One entry per collider pair.
  size_t w = 0;
  // Compacts in place, as w stays at or behind r: keys (1,2), (1,2), (3,4) leave two entries.
  // Points stop at four, but the impulses of merged entries still add up.
  for (size_t r = 0; r < scratch_.size(); ++r) {
    if (w > 0 && scratch_[w - 1].SameKey(scratch_[r])) {
      Pair& dst = scratch_[w - 1];
      for (int j = 0; j < scratch_[r].count && dst.count < 4; ++j) dst.points[dst.count++] = scratch_[r].points[j];
      dst.impulse += scratch_[r].impulse;
      dst.quiet = dst.quiet && scratch_[r].quiet;
      continue;
    }
    scratch_[w++] = scratch_[r];
  }
  scratch_.resize(w);

  events_.clear();
  size_t i = 0, j = 0;
  // Walks both sorted lists at once. Last step's (1,2), (3,4) against this step's (1,2), (2,5)
  // gives stay for (1,2), enter for (2,5) and exit for (3,4).
  while (i < pairs_.size() || j < scratch_.size()) {
    if (j == scratch_.size() || (i < pairs_.size() && pairs_[i] < scratch_[j])) {
      events_.push_back({Event::Exit, pairs_[i++]});
    } else if (i == pairs_.size() || scratch_[j] < pairs_[i]) {
      events_.push_back({Event::Enter, scratch_[j++]});
    } else {
      if (!scratch_[j].trigger && !scratch_[j].quiet) events_.push_back({Event::Stay, scratch_[j]});
      ++i;
      ++j;
    }
  }
  pairs_.swap(scratch_);
}

namespace {
// The objects that hear about a collider's contacts: its own, and its body's when that differs.
template <class F>
void ForReceivers(Collider* c, uint32_t hook, std::vector<Component*>& scratch, F&& call) {
  SceneObject* own = c->gameObject();
  Rigidbody* rb = c->attachedRigidbody();
  SceneObject* bodyObj = rb ? rb->gameObject() : nullptr;
  // A collider on the body's own object would otherwise be reported there twice.
  for (SceneObject* o : {own, bodyObj == own ? nullptr : bodyObj}) {
    if (!o || o->destroyed()) continue;
    scratch.clear();
    // Receivers are gathered before the first is called, because a hook may add components and
    // upset a walk over components().
    for (auto& comp : o->components())
      if (comp->hookBits() & hook) scratch.push_back(comp.get());
    for (Component* comp : scratch)
      if (comp->PrepareForHook()) call(comp);
  }
}
}  // namespace

void PhysicsWorld::Dispatch() {
  if (events_.empty()) return;
  // Kept lists: a frame of contacts allocates nothing once they have grown to the scene's size.
  dispatching_.swap(events_);
  std::vector<Component*>& scratch = receivers_;
  Collision& col = collision_;
  for (Event& e : dispatching_) {
    Pair& p = e.pair;
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? p.a : p.b;
      Collider* other = side == 0 ? p.b : p.a;
      if (p.trigger) {
        ForReceivers(self, kHookTrigger, scratch, [&](Component* comp) {
          if (e.kind == Event::Enter)
            comp->OnTriggerEnter(other);
          else if (e.kind == Event::Exit)
            comp->OnTriggerExit(other);
        });
        continue;
      }
      Rigidbody* selfBody = self->body_;
      Rigidbody* otherBody = other->body_;
      col.collider = other;
      col.rigidbody = otherBody;
      col.gameObject = other->gameObject();
      // Bullet's own velocities may already include the bounce by now. A body falling at (0,-5,0)
      // onto a static sees (0,5,0) here.
      glm::vec3 vs = selfBody ? selfBody->preStepVel_ : glm::vec3(0.0f);
      glm::vec3 vo = otherBody ? otherBody->preStepVel_ : glm::vec3(0.0f);
      col.relativeVelocity = vo - vs;
      float sign = side == 0 ? 1.0f : -1.0f;
      col.impulse = p.impulse * sign;
      col.contacts.clear();
      // An exit carries the points of the last touching step, which no longer hold, so its list
      // stays empty.
      if (e.kind != Event::Exit)
        for (int k = 0; k < p.count; ++k) {
          ContactPoint cp = p.points[k];
          cp.normal *= sign;
          col.contacts.push_back(cp);
        }
      ForReceivers(self, kHookCollision, scratch, [&](Component* comp) {
        if (e.kind == Event::Enter)
          comp->OnCollisionEnter(col);
        else if (e.kind == Event::Stay)
          comp->OnCollisionStay(col);
        else
          comp->OnCollisionExit(col);
      });
    }
  }
  dispatching_.clear();
}

}  // namespace engine
