#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "game/ui/DeathMenu.h"
#include "game/menus/MenusFixture.h"

namespace {

using menustest::MenusTest;

// The fee is taken only from more cash than it.
TEST(DeathFee, Table) {
  struct Case {
    int cash, after;
    bool taken;
  };
  for (const Case& c : {Case{150, 150, false}, Case{200, 200, false}, Case{201, 1, true}, Case{500, 300, true},
                        Case{0, 0, false}, Case{-50, -50, false}}) {
    int cash = c.cash;
    EXPECT_EQ(game::DeathMenu::TakeFee(cash), c.taken) << c.cash;
    EXPECT_EQ(cash, c.after) << c.cash;
  }
}

class DeathTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    BuildMenus([this](game::GameFacade& f, engine::Scene& s) {
      engine::SceneObject* spot = s.CreateObject("ResetPos");
      spot->transform()->SetPositionAndRotation({30.0f, 0.0f, -12.0f}, engine::Mathf::Euler(0.0f, 90.0f, 0.0f));
      f.ResetPos = spot;
    });
    hero_->rootTransform = root_;
  }
  void Die() {
    hero_->VerdictDead(nullptr, hero_->maxHp + 10.0f);
    ASSERT_TRUE(hero_->DeaDying);
  }
};

// 2 s after the panel the player stands at the respawn pose; 5 s after it the panel goes and the
// player lives again with full health.
TEST_F(DeathTest, RespawnAtTheRespawnPoseAfterFiveSeconds) {
  facade_->userData.Moneys = 500;
  Die();
  EXPECT_EQ(ui_->OpenPanel(), "dead");
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);  // the death panel does not pause
  Seconds(1.8f);
  EXPECT_GT(glm::distance(root_->transform()->position(), glm::vec3(30.0f, 0.0f, -12.0f)), 5.0f);
  EXPECT_EQ(facade_->userData.Moneys, 500);
  Seconds(0.4f);
  EXPECT_LT(glm::distance(root_->transform()->position(), glm::vec3(30.0f, 0.0f, -12.0f)), 0.01f);
  EXPECT_EQ(facade_->userData.Moneys, 300);
  EXPECT_TRUE(hero_->DeaDying);
  EXPECT_EQ(ui_->OpenPanel(), "dead");
  Seconds(2.6f);
  EXPECT_TRUE(hero_->DeaDying);
  Seconds(0.4f);
  EXPECT_FALSE(hero_->DeaDying);
  EXPECT_FLOAT_EQ(hero_->hp, hero_->maxHp);
  EXPECT_EQ(ui_->OpenPanel(), "none");
  EXPECT_LT(glm::distance(root_->transform()->position(), glm::vec3(30.0f, 0.0f, -12.0f)), 0.5f);
}

TEST_F(DeathTest, LittleCashPaysNoFee) {
  facade_->userData.Moneys = 150;
  Die();
  Seconds(5.5f);
  EXPECT_EQ(facade_->userData.Moneys, 150);
  EXPECT_FALSE(hero_->DeaDying);
}

}  // namespace
