/*
 * Decides when a suspended chain of nested routines may go on, and resumes it. Both steps follow
 * the child handles from the top routine down to the innermost one, whose wait is what counts.
 */
#include "engine/core/Routine.h"

namespace engine {

RoutineClock& RoutineClock::Get() {
  static RoutineClock clock;
  return clock;
}

static Routine::Handle Leaf(Routine::Handle h) {
  while (h.promise().wait == WaitKind::Child && h.promise().child) h = h.promise().child;
  return h;
}

bool Routine::IsDue(Handle top, bool physicsPhase) {
  Handle leaf = Leaf(top);
  auto& p = leaf.promise();
  const RoutineClock& c = RoutineClock::Get();
  switch (p.wait) {
    case WaitKind::PhysicsStep:
      return physicsPhase && c.physicsStep > p.suspendStep;
    case WaitKind::None:
      return !physicsPhase;
    case WaitKind::Child:
      return false;
    default:
      break;
  }
  // A wait begun in frame 10 is first tested in frame 11, so even zero seconds costs a frame.
  if (physicsPhase || c.frame <= p.suspendFrame) return false;
  switch (p.wait) {
    case WaitKind::Seconds:
      return c.time >= p.until;
    case WaitKind::RealSeconds:
      return c.realTime >= p.until;
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Until:
      return !p.pred || p.pred();
    default:
      return false;
  }
}

void Routine::ResumeLeaf(Handle top) {
  Handle leaf = Leaf(top);
  // Cleared before resuming, since the routine records its next wait while it runs.
  leaf.promise().wait = WaitKind::None;
  leaf.promise().pred = nullptr;
  leaf.resume();
}

}  // namespace engine
