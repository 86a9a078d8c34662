#include "game/vehicles/DoorWalk.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/character/CarControllerBase.h"
#include "game/character/PlayerInfo.h"

namespace game {

namespace {
// Half the length of the longest vehicle, with room to walk round it.
constexpr float kHalfLength = 4.5f;
}  // namespace

void DoorWalk::ResetRoleAi() {
  walking_ = false;
  act_ = back_ = nullptr;
}

void DoorWalk::CloseAi() { ResetRoleAi(); }

void DoorWalk::CallAround(PlayerInfo*) {}

void DoorWalk::SetNav(const glm::vec3& mTarget, bool run, std::function<void()> act, std::function<void()> back) {
  target_ = mTarget;
  moveTarget = mTarget;
  run_ = run;
  act_ = std::move(act);
  back_ = std::move(back);
  walking_ = true;
  time_ = 0.0f;
}

void DoorWalk::Finish(bool arrived) {
  walking_ = false;
  PlayerInfo* p = player.get();
  if (p) p->state.move = glm::vec3(0.0f);
  auto call = arrived ? std::move(act_) : std::move(back_);
  act_ = back_ = nullptr;
  if (call) call();
}

void DoorWalk::Update() {
  PlayerInfo* p = player.get();
  if (!walking_ || !p) return;
  if (p->DeaDying) {
    walking_ = false;
    act_ = back_ = nullptr;
    return;
  }
  time_ += engine::Time::deltaTime();
  // The player's own movement takes the controls back.
  const bool keys = engine::Input::GetAxisRaw("Horizontal") != 0.0f || engine::Input::GetAxisRaw("Vertical") != 0.0f;
  if ((p->mainRole && keys) || time_ > giveUpTime) {
    Finish(false);
    return;
  }
  const glm::vec3 at = p->transform()->position();
  glm::vec3 goal = target_;
  // From ahead of or behind the vehicle, first to a point out beside the door, so the walk goes
  // round the body instead of into it.
  if (CarControllerBase* car = p->Cc.get()) {
    engine::Transform* ct = car->PlayerCameraRoot ? car->PlayerCameraRoot->transform() : car->transform();
    const glm::vec3 centre = ct->position();
    const glm::vec3 side = target_ - centre;
    glm::vec3 out = side - ct->up() * glm::dot(side, ct->up());
    if (glm::length(out) > 1e-3f) {
      out = glm::normalize(out);
      const float toDoor = glm::dot(target_ - centre, out);
      const float mine = glm::dot(at - centre, out);
      const glm::vec3 fwd = glm::normalize(glm::cross(ct->up(), out)) * -1.0f;
      const float along = glm::dot(at - centre, fwd);
      if (mine < toDoor - 0.3f) {
        // On the far side, beside the body: round its nearer end first.
        if (mine < 0.0f && std::abs(along) < kHalfLength)
          goal = centre + fwd * (along < 0.0f ? -kHalfLength - 1.0f : kHalfLength + 1.0f) + out * toDoor;
        else
          goal = target_ + out * 1.2f;
      }
    }
  }
  glm::vec3 d = goal - at;
  d.y = 0.0f;
  glm::vec3 toDoor = target_ - at;
  toDoor.y = 0.0f;
  if (glm::length(toDoor) < arriveDistance) {
    Finish(true);
    return;
  }
  const float len = glm::length(d);
  // Slowing into the last metre, so the walk stops on the spot rather than past it.
  const float pace = run_ ? 1.5f : 0.8f;
  p->state.move = len > 1e-4f ? d / len * (len < 1.0f ? pace * 0.5f : pace) : glm::vec3(0.0f);
  p->state.lookPos = at + (len > 1e-4f ? d / len : p->transform()->forward()) * 100.0f;
}

}  // namespace game
