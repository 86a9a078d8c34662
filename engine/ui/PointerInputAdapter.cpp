/*
 * Turns mouse, touch and scripted input into one list of samples per call. The mouse comes first,
 * then touches, then scripted pointers, which are added even when input is null. Press, Move and
 * Release only edit the scripted entries; Collect reports them and advances their state, so a
 * second call in the same frame would move them on a step.
 */
#include "engine/ui/PointerInputAdapter.h"

#include "engine/input/InputModule.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

std::vector<PointerSample> PointerInputAdapter::Collect(const InputModule* input) {
  std::vector<PointerSample> out;
  Collect(input, out);
  return out;
}

void PointerInputAdapter::Collect(const InputModule* input, std::vector<PointerSample>& out) {
  out.clear();
  if (input) {
    const glm::vec2 mouse = input->mousePosition();
    const bool button = input->GetMouseButton(0) || input->GetMouseButtonDown(0) || input->GetMouseButtonUp(0);
    // Latches on the first button activity or the first change from the last position, which
    // starts at (0, 0). This is tracked in touch mode too, although no mouse sample is sent then.
    if (button || mouse != lastMouse_) mouseSeen_ = true;
    lastMouse_ = mouse;
    if (!input->touchMode() && (mouseAlwaysPresent || mouseSeen_)) {
      PointerSample m;
      m.pointerId = PointerEventData::kMouseId;
      m.isMouse = true;
      m.position = mouse;
      if (input->GetMouseButtonDown(0)) m.phase = PointerSample::Phase::Down;
      else if (input->GetMouseButtonUp(0)) m.phase = PointerSample::Phase::Up;
      else if (input->GetMouseButton(0)) m.phase = PointerSample::Phase::Held;
      else m.phase = PointerSample::Phase::Hover;
      out.push_back(m);
    }
    for (int i = 0; i < input->touchCount(); ++i) {
      const Touch t = input->GetTouch(i);
      PointerSample s;
      s.pointerId = t.fingerId;
      s.position = t.position;
      switch (t.phase) {
        case TouchPhase::Began: s.phase = PointerSample::Phase::Down; break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: s.phase = PointerSample::Phase::Held; break;
        case TouchPhase::Ended: s.phase = PointerSample::Phase::Up; break;
        case TouchPhase::Canceled: s.phase = PointerSample::Phase::Cancel; break;
      }
      out.push_back(s);
    }
  }
  for (auto it = synthetic_.begin(); it != synthetic_.end();) {
    Synthetic& p = it->second;
    PointerSample s;
    s.pointerId = it->first;
    s.position = p.position;
    // Down is tested before the queued release, so a Press and Release between two calls still
    // give Down in the first and Up in the second.
    if (!p.downSent) {
      s.phase = PointerSample::Phase::Down;
      p.downSent = true;
      out.push_back(s);
      ++it;
    } else if (p.releaseQueued) {
      s.phase = PointerSample::Phase::Up;
      out.push_back(s);
      if (p.pressAgain) {
        // The fresh entry has downSent and releaseQueued false, so the next call reports Down at
        // the new position.
        p = Synthetic{p.pressAgainAt};
        ++it;
      } else {
        it = synthetic_.erase(it);
      }
    } else {
      s.phase = PointerSample::Phase::Held;
      out.push_back(s);
      ++it;
    }
  }
}

void PointerInputAdapter::Press(int pointerId, const glm::vec2& position) {
  auto it = synthetic_.find(pointerId);
  if (it != synthetic_.end() && !it->second.releaseQueued) {
    // Already held: a repeated press only moves the pointer and causes no second Down.
    it->second.position = position;
    return;
  }
  if (it != synthetic_.end()) {
    // Still lifting: the new press follows in the frame after the release.
    it->second.pressAgain = true;
    it->second.pressAgainAt = position;
    return;
  }
  synthetic_[pointerId] = Synthetic{position};
}

void PointerInputAdapter::Move(int pointerId, const glm::vec2& position) {
  auto it = synthetic_.find(pointerId);
  // An unknown id is ignored. While a release is pending, this changes where the Up is reported.
  if (it != synthetic_.end()) it->second.position = position;
}

void PointerInputAdapter::Release(int pointerId) {
  auto it = synthetic_.find(pointerId);
  if (it != synthetic_.end()) it->second.releaseQueued = true;
}

bool PointerInputAdapter::IsPressed(int pointerId) const {
  auto it = synthetic_.find(pointerId);
  // True from Press on, even before the Down has been collected, and false once a release is
  // queued.
  return it != synthetic_.end() && !it->second.releaseQueued;
}

}  // namespace engine
