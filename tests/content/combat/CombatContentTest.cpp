// Combat on the real characters: every character armed from its template, the four hit modes with
// their damage and knock-back, the fire loop the animator drives (shots on the clip's events, the
// reload on "NotBullet", the empty gesture), the blast's throw, and the templates the pool loads.
#include "content/combat/CombatContentFixture.h"

#include "content/humanoid/HumanoidClips.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/AIController.h"
#include "game/combat/Buttle.h"

namespace combatcontent {
namespace {

TEST_F(CombatContentTest, EveryCharacterCarriesEveryHandWeaponWithItsModelAndMuzzle) {
  for (int t = 0; t < AnimatorStates::kRoleTypeCount; ++t) {
    const auto type = static_cast<RT>(t);
    SCOPED_TRACE(std::string(AnimatorStates::Name(type)));
    game::PlayerInfo* r = Spawn(type, {static_cast<float>(t) * 3.0f, 0.0f, 0.0f});
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->effectPos);
    EXPECT_NEAR(r->effectPos->transform()->position().y, 1.35f, 0.01f);
    ASSERT_EQ(r->weapons.size(), 25u) << "types 0 to 23 and the fist";
    ASSERT_TRUE(r->legWeapon);
    EXPECT_EQ(r->legWeapon->weaponType, WT::脚);
    for (const auto& ref : r->weapons) {
      auto* w = dynamic_cast<game::Weapon*>(ref.get());
      ASSERT_NE(w, nullptr);
      SCOPED_TRACE(w->weaponName);
      EXPECT_EQ(w->weaponName, AnimatorStates::Name(w->weaponType)) << "initialised by the role";
      const bool shows = w->weaponType != WT::拳头;
      EXPECT_EQ(w->gameObject()->transform()->FindDeep("Model") != nullptr, shows);
      EXPECT_EQ(static_cast<bool>(w->effect), !w->nearAttack) << "a muzzle on every gun";
      if (w->effect) {
        EXPECT_GT(w->effect->transform()->localPosition().z, 0.1f) << "at the end of the barrel";
      }
    }
    ASSERT_TRUE(r->NowWeapon);
    EXPECT_EQ(r->NowWeapon->weaponType, content::CharacterTemplate::Kind(type).farweaponType);
    EXPECT_TRUE(r->NowWeapon->gameObject()->activeSelf()) << "the starting weapon shows in the hand";
  }
}

// One table for the four hit modes: the player at the origin facing +Z, a civilian of 1000 hp at
// a distance and an angle off the player's facing, one attack, the gunner searching first.
TEST_F(CombatContentTest, TheFourHitModes) {
  struct Case {
    WT weapon;
    float distance, angle;  // of the civilian from the player's facing, metres and degrees
    float damage;           // with two damage skill points (x1.4 on blows and cones)
    bool knocked;
  } cases[] = {
      {WT::格洛克手枪, 10.0f, 0.0f, 5.0f, false},         // aimed shot
      {WT::格洛克手枪, 10.0f, 30.0f, 5.0f, false},        // the gunner aims it at the target in view
      {WT::格洛克手枪, 10.0f, 60.0f, 0.0f, false},        // outside the player's view: straight ahead, a miss
      {WT::磁轨炮, 20.0f, 0.0f, 100.0f, true},            // heavy round: thrown
      {WT::霰弹猎枪, 8.0f, 5.0f, 49.0f, true},            // cone of 20°
      {WT::霰弹猎枪, 8.0f, 15.0f, 0.0f, false},           //   outside it
      {WT::霰弹猎枪, 25.0f, 0.0f, 0.0f, false},           //   beyond its 20 m
      {WT::球棒, 1.2f, 15.0f, 35.0f, false},              // swing: cone of 45°
      {WT::球棒, 1.2f, 40.0f, 0.0f, false},               //   outside it
      {WT::小刀, 1.1f, 40.0f, 21.0f, false},              // single blow: the striker snaps round to it
      {WT::斧, 1.2f, 0.0f, 70.0f, false},                 // a swing of 2000: no throw (cones throw past 5000)
      {WT::脚, 1.2f, 0.0f, 70.0f, true},                  // the kick throws past 1000
      {WT::RPG火箭发射器, 12.0f, 0.0f, 100.0f, true},      // rocket: the blast's row damage, no skill
      {WT::镭射枪, 10.0f, 0.0f, 20.0f, false},            // beam: the first tick
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << AnimatorStates::Name(k.weapon) << " at " << k.distance << " m, " << k.angle << "°");
    facade_->userData.damage_Sp = 2;
    game::PlayerInfo* p = Spawn(RT::主角, glm::vec3(0.0f));
    const float a = glm::radians(k.angle);
    game::PlayerInfo* c = Spawn(RT::灰色_平民, {std::sin(a) * k.distance, 0.0f, std::cos(a) * k.distance}, 180.0f);
    ASSERT_TRUE(p && c);
    c->maxHp = c->hp = 1000.0f;
    Seconds(2.2f);  // the set-up's two seconds of ragdoll are over
    game::Weapon* w = k.weapon == WT::脚 ? dynamic_cast<game::Weapon*>(p->legWeapon.get()) : Carried(p, k.weapon);
    ASSERT_NE(w, nullptr);
    auto* gunner = dynamic_cast<game::AIController*>(p->AIWeapon.get());
    if (!w->nearAttack) {
      // Guns fire from the raised arms of the attack stance, held still (no shots of its own).
      p->NowWeapon = w;
      p->OnReadyAttack();
      p->Anim->SetFloat(AnimatorStates::ShootSpeed, 0.0f);
      gunner->attackEnemy = false;
      Seconds(0.6f);
      game::AIController::SetFacing(p, engine::Mathf::Identity());
      Frames(1);
    }
    gunner->SearchEnemy();
    const glm::vec3 chest = c->PlayerCameraRoot->transform()->position();
    if (k.weapon == WT::脚) {
      w->OneEnemy();
    } else {
      w->OffAttack(true);
      w->EnterAttack();
    }
    // A beam ticks a tenth of a second later; a rocket flies; a throw starts 0.1 s after the hit.
    Frames(k.weapon == WT::镭射枪 ? 4 : 1);
    w->OffAttack(false);
    p->StopAttack();
    Seconds(0.4f);
    EXPECT_NEAR(1000.0f - c->hp, k.damage, 1e-3f);
    EXPECT_EQ(c->hitfar || c->up, k.knocked);
    // Shots and kicks throw from one metre in front of the victim's chest on the shooter's side,
    // however far the shooter stands.
    if (k.knocked && k.weapon != WT::RPG火箭发射器) {
      EXPECT_NEAR(glm::distance(c->attack_pos, chest), 1.0f, 0.05f);
      EXPECT_LT(c->attack_pos.z, chest.z) << "on the shooter's side";
    }
    engine_->scene().Destroy(p->rootTransform.get());
    engine_->scene().Destroy(c->rootTransform.get());
    facade_->MainPlayer.reset();
    game::CombatLog::Reset();
    Frames(1);
  }
}

// The attack stance shoots on the shooting clip's events at the weapon's rate, reloads when the
// magazine is empty, and with nothing left only aims.
TEST_F(CombatContentTest, TheAnimatorsAttackLayerDrivesTheFireLoop) {
  game::PlayerInfo* p = Spawn(RT::主角, glm::vec3(0.0f));
  game::PlayerInfo* c = Spawn(RT::灰色_平民, {0.0f, 0.0f, 6.0f}, 180.0f);
  c->maxHp = c->hp = 100000.0f;
  Seconds(2.2f);
  game::Weapon* ak = Carried(p, WT::AK47);
  ASSERT_NE(ak, nullptr);
  p->AddUseWeapon(WT::AK47);
  while (p->NowWeapon.get() != ak) p->ChangeWeapon();
  ak->maxButtle = 10;
  p->OnReadyAttack();
  Seconds(3.0f);
  const size_t shots = game::CombatLog::totalHits();
  // AK47: attackSpeed 6, so "ShootSpeed" 3: several shots a second once the stance is up.
  EXPECT_GE(shots, 6u);
  EXPECT_EQ(100000.0f - c->hp, 12.0f * static_cast<float>(shots)) << "every shot a hit of the row's damage";
  // Past the magazine: the reload takes the ten left in reserve, then nothing is left.
  Seconds(10.0f);
  EXPECT_EQ(ak->maxButtle, 0);
  EXPECT_EQ(ak->nowButtle, 0);
  EXPECT_EQ(game::CombatLog::totalHits(), 40u) << "thirty, then the ten reloaded";
  engine::Animator* anim = p->Anim.get();
  EXPECT_TRUE(anim->GetBool(AnimatorStates::notBulletAndNull));
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(1).name(), content::HumanoidClips::AimClip(ak->attackType)) << "only aims";
  p->StopAttack();
}

TEST_F(CombatContentTest, ABlastThrowsTheRolesItReaches) {
  game::PlayerInfo* p = Spawn(RT::主角, glm::vec3(0.0f));
  game::PlayerInfo* c = Spawn(RT::灰色_平民, {0.0f, 0.0f, 12.0f}, 180.0f);
  c->maxHp = c->hp = 1000.0f;
  Seconds(2.2f);
  engine::SceneObject* shell = facade_->GetGameObject(game::ResoucePool::RPG);
  ASSERT_NE(shell, nullptr);
  auto* b = shell->GetComponent<game::Buttle>();
  b->attacker = p;
  b->weaponDetail = facade_->GetWeaponDetail(WT::RPG火箭发射器);
  // Beside the civilian on the player's side: thrown away from the player, and upwards.
  b->SearchEnemy({0.0f, 0.5f, 11.0f});
  Seconds(0.5f);
  EXPECT_TRUE(c->hitfar);
  const glm::vec3 v = c->HitRig->velocity();
  EXPECT_GT(v.z, 1.0f);
  EXPECT_GT(v.y, 0.0f);
}

TEST_F(CombatContentTest, EveryPoolKeyCombatTakesHasItsTemplate) {
  for (const std::string& key : {game::ResoucePool::gunFire, game::ResoucePool::RPGFire, game::ResoucePool::bobm,
                                 game::ResoucePool::shotgunFire, game::ResoucePool::launcherButtle,
                                 game::ResoucePool::frostbeam, game::ResoucePool::blaster, game::ResoucePool::RPG,
                                 game::ResoucePool::normalHit, game::ResoucePool::blaster_fast, game::ResoucePool::Smoke,
                                 game::ResoucePool::Healthpack, game::ResoucePool::Money, game::ResoucePool::Bullets,
                                 game::ResoucePool::UItext}) {
    SCOPED_TRACE(key);
    engine::SceneObject* o = facade_->GetGameObject(key);
    ASSERT_NE(o, nullptr);
    facade_->SetGameObject(o);
  }
  // The projectiles report contacts through a body on a layer no weapon's query looks at.
  engine::SceneObject* rocket = facade_->GetGameObject(game::ResoucePool::RPG);
  EXPECT_NE(rocket->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_EQ(AnimatorStates::GetObjLayer(static_cast<const game::PlayerInfo*>(nullptr)) &
                (1u << rocket->layer()), 0u);
}

}  // namespace
}  // namespace combatcontent
