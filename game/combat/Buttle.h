#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/AnimatorStates.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class CarControllerBase;
class FacadeServices;
class PlayerInfo;

// A grenade, shell or rocket: a pooled rigid body that flies under gravity from its launch and
// blows up where it first touches anything, hurting and pushing every role and body within the
// row's damageRange. One that touches nothing goes back to the pool when its lifetime is over.
class Buttle : public engine::Component {
 public:
  float hight = 0.0f;  // the roles' knock-back comes from this far below the impact point
  AnimatorStates::WeaponDetail weaponDetail;  // the firing weapon's row, written at launch
  engine::Ref<engine::Rigidbody> buttleRig;
  engine::Ref<PlayerInfo> attacker;
  engine::Ref<FacadeServices> facade;
  std::vector<engine::Collider*> cel;
  engine::Ref<PlayerInfo> player;
  engine::Ref<CarControllerBase> carController;
  float lifeTime = 8.0f;  // seconds of flight before a projectile that met nothing is taken back
  float flightTime = 0.0f;

  // The weapon's launch: who fired, the row, the speed along the projectile's forward axis.
  void Launch(PlayerInfo* by, const AnimatorStates::WeaponDetail& detail, float speed);
  // The blast at pos.
  void SearchEnemy(const glm::vec3& pos);
  bool inFlight() const { return inFlight_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& col) override;

 private:
  FacadeServices* Facade();
  // The first touch: blast at the point of the other collider nearest to the projectile, the
  // impact effect there, back to the pool.
  void Strike(engine::Collider* other);
  void Return();
  bool Own(const engine::Collider* c) const;

  bool inFlight_ = false;
};

}  // namespace game
