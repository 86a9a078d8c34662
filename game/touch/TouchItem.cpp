/*
 * Turns touch and mouse input into scaling and turning of moveobj. Touch1 tracks a single finger
 * without moving anything, Touch2 scales by the change in distance between two fingers, and the
 * mouse functions turn the object. Finger ids tell which finger is meant, while indices only point
 * into the current touch list, so Touch1 and Touch2 check one against the other. Recover puts back
 * the pose that InitData recorded, so InitData has to run first.
 */
#include "game/touch/TouchItem.h"

#include <cstdio>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/touch/DoubleTouchManager.h"

namespace game {

float TouchItem::Now() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

void TouchItem::ClearFirst() {
  touch1ID = -1;
  touch1Index = -1;
  istouch1 = false;
}

// touch1Index is left as it is: with istouch1 false the manager sends the next touch to Touch1,
// which sets it again.
void TouchItem::ClearBoth() {
  touch1ID = -1;
  touch2ID = -1;
  istouch1 = false;
  istouch2 = false;
}

void TouchItem::AddScale(float d) {
  if (!moveobj) return;
  const glm::vec3 s = moveobj->localScale() + glm::vec3(d);
  // The same amount is added to each axis, but each is clamped separately, so an unevenly scaled
  // object can change proportions at a limit.
  moveobj->SetLocalScale(glm::clamp(s, glm::vec3(minSize), glm::vec3(maxSize)));
}

void TouchItem::InitData() {
  istouch1 = istouch2 = false;
  timer = Now();
  if (moveobj) {
    originRot = moveobj->localEulerAngles();
    originScale = moveobj->localScale();
  }
  const int l = engine::Layers::NameToLayer(layer);
  if (l >= 0) gameObject()->SetLayer(l);
  else engine::Log::Warning("TouchItem '" + gameObject()->name + "': no layer named '" + layer + "', kept its own");
}

void TouchItem::Recover() {
  DoubleTouchManager* mgr = DoubleTouchManager::GetIntance();
  const bool mouseHeld = mgr && mgr->MouseObj() == this;
  const float now = Now();
  // While held, the countdown keeps restarting, so the wait is measured from the release.
  if (touch1ID != -1 || mouseHeld) {
    timer = now;
    return;
  }
  if (now - timer < kRecoverSeconds) return;
  if (moveobj) {
    moveobj->SetLocalEulerAngles(originRot);
    moveobj->SetLocalScale(originScale);
  }
  // Restarting the timer means an idle object is reset once per interval, not on every call.
  timer = now;
}

void TouchItem::Touch1(int i) {
  if (istouch2) return;  // a pinch is in progress
  touch1Index = i;
  istouch1 = true;
  if (i >= engine::Input::touchCount()) {
    ClearFirst();
    return;
  }
  const engine::Touch t = engine::Input::GetTouch(i);
  if (touch1ID == -1) {
    touch1ID = t.fingerId;
  } else if (touch1ID != t.fingerId) {
    ClearFirst();
    return;
  }
  if (t.phase == engine::TouchPhase::Began || t.phase == engine::TouchPhase::Moved) oldPos1 = t.position;
  if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) SingleEndOperation();
}

void TouchItem::Touch2(int i) {
  istouch2 = true;
  const int count = engine::Input::touchCount();
  // The list shrinks when fingers lift, so a remembered index can point past its end; the pinch is
  // then dropped.
  if (touch1Index < 0 || touch1Index >= count || i < 0 || i >= count) {
    ClearBoth();
    return;
  }
  const engine::Touch first = engine::Input::GetTouch(touch1Index);
  const engine::Touch second = engine::Input::GetTouch(i);
  // On the pinch's first call touch2ID is still -1, so both ids are taken here. Later calls must
  // find the same two fingers at these indices, or the pinch is cancelled.
  if (touch1ID == -1 || touch2ID == -1) {
    touch1ID = first.fingerId;
    touch2ID = second.fingerId;
  } else if (touch1ID != first.fingerId || touch2ID != second.fingerId) {
    ClearBoth();
    return;
  }
  // The landing frame only records the starting positions. Scaling at once would compare against a
  // stale oldPos2 and make the size jump.
  if (second.phase == engine::TouchPhase::Began) {
    engine::Log::Debug("多指************1");
    oldPos1 = first.position;
    oldPos2 = second.position;
    return;
  }
  using P = engine::TouchPhase;
  if (first.phase == P::Moved || second.phase == P::Moved) {
    engine::Log::Debug("多指************2");
    // Fingers moving from 200 apart to 250 apart add 0.5 to the scale; moving closer gives a
    // negative amount.
    const float d = (glm::distance(first.position, second.position) - glm::distance(oldPos1, oldPos2)) / 100.0f;
    AddScale(d);
    if (moveobj) {
      const glm::vec3 s = moveobj->localScale();
      char buf[96];
      std::snprintf(buf, sizeof buf, "大小： (%.2f, %.2f, %.2f)", s.x, s.y, s.z);
      engine::Log::Debug(buf);
    }
    // Moving the baseline forward makes the next step add only the change since this one.
    oldPos1 = first.position;
    oldPos2 = second.position;
  }
  // Lifting either finger ends the pinch for both, and a finger that stays down starts afresh
  // through Touch1.
  if (first.phase == P::Ended || second.phase == P::Ended || first.phase == P::Canceled ||
      second.phase == P::Canceled)
    ClearBoth();
}

void TouchItem::OnMouseDownFountion() { SingleBeganOperation(glm::vec2(engine::Input::mousePosition())); }
void TouchItem::OnMouseFountion() { SingleMovedOperation(glm::vec2(engine::Input::mousePosition())); }
void TouchItem::OnMouseUpFountion() { SingleEndOperation(); }

void TouchItem::OnMouseWheelFountion(float value) {
  engine::Log::Debug("滑轮");
  AddScale(value);
}

void TouchItem::SingleBeganOperation(const glm::vec2& pos) { oldPos1 = pos; }

void TouchItem::SingleMovedOperation(const glm::vec2& pos) {
  if (moveobj) {
    const glm::vec2 d = pos - oldPos1;
    const float k = engine::Time::deltaTime() * rotSpeed;
    // Multiplying on the right applies the turn about the object's own axes. A drag to the right
    // gives a negative turn about y when rotSpeed is positive.
    moveobj->SetRotation(moveobj->rotation() * engine::Mathf::Euler(glm::vec3(d.y * k, -d.x * k, 0.0f)));
    // Only the turn about the vertical axis is kept.
    moveobj->SetEulerAngles(glm::vec3(0.0f, moveobj->eulerAngles().y, 0.0f));
  }
  oldPos1 = pos;
}

void TouchItem::SingleEndOperation() { ClearFirst(); }

}  // namespace game
