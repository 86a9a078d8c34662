// Combat on the real characters: every character armed from its template, the player's pistol
// killing a civilian through the animator's fire loop, and the effect and pickup templates.
#include "content/combat/CombatContentFixture.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace combatcontent {
namespace {

TEST_F(CombatContentTest, AShotFromTheChestMeetsARoleInFront) {
  game::PlayerInfo* p = Spawn(RT::主角, {0.0f, 0.0f, 0.0f});
  game::PlayerInfo* c = Spawn(RT::灰色_平民, {0.0f, 0.0f, 5.0f}, 180.0f);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(c, nullptr);
  Seconds(1.0f);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(p->effectPos->transform()->position(), {0, 0, 1}, hit, 50.0f,
                                       AnimatorStates::GetObjLayer(p)));
  EXPECT_EQ(hit.collider->gameObject(), c->gameObject());
}

}  // namespace
}  // namespace combatcontent
