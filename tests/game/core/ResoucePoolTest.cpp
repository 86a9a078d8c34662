/*
 * Follows pooled scene objects from being built to being handed out, returned and destroyed. A
 * test registers templates for just the keys it needs, then PoolInit builds five inactive copies
 * for each and logs a warning for every start-up key without one. Requests take the first inactive
 * copy in list order and grow the list by three when none is free, so tests predict the next copy
 * by its index in poolList. The pool's go member is checked along the way for the copy last built
 * or handed out.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "engine/core/Mathf.h"
#include "game/core/ResoucePool.h"

using game::ResoucePool;

namespace {

class Pool : public gametest::GameTest {
 protected:
  // A pool with templates for the given keys only; every other start-up key is a missing asset.
  ResoucePool* MakePool(const std::vector<std::string>& keys) {
    // Templates have to be registered before PoolInit, because the copies are built during that
    // call.
    for (auto& k : keys) AddTemplate(ResoucePool::PREFIX_PREFAB + k);
    auto* p = E().scene().CreateObject("pool")->AddComponent<ResoucePool>();
    p->PoolInit();
    return p;
  }
  static int ActiveCount(const ResoucePool::CopyList& l) {
    // Counts copies that are handed out. An entry whose object is gone counts as zero.
    int n = 0;
    for (auto& c : l) n += c && c->activeSelf();
    return n;
  }
};

TEST_F(Pool, StartUpBuildsFiveInactiveCopiesFarAwayAndReportsMissingTemplates) {
  // The warnings are written while PoolInit runs, so capture has to start before the pool is made.
  engine::Log::StartCapture();
  ResoucePool* p = MakePool({ResoucePool::gunFire, ResoucePool::Money});
  const auto lines = engine::Log::CapturedLines();
  const bool textReported = engine::Log::CapturedContains("showText<<<<", engine::LogLevel::Warning);
  engine::Log::StopCapture();

  EXPECT_EQ(ResoucePool::StartupKeys().size(), 41u);
  for (const std::string& key : {ResoucePool::gunFire, ResoucePool::Money}) {
    const auto& list = p->poolList.at(key);
    ASSERT_EQ(list.size(), 5u) << key;
    for (auto& c : list) {
      EXPECT_FALSE(c->activeSelf());
      EXPECT_EQ(c->transform()->parent(), p->transform());
      EXPECT_EQ(c->transform()->position(), glm::vec3(1000.0f));
    }
  }
  // Of the two keys with templates, Money's fifth copy is the last one built, and go still refers
  // to it.
  EXPECT_EQ(p->go.get(), p->poolList.at(ResoucePool::Money).back().get());

  // Every other start-up key has an empty list and one "<<<<" line; Blood is never loaded.
  EXPECT_EQ(p->poolList.size(), 41u);
  EXPECT_TRUE(p->poolList.at(ResoucePool::UItext).empty());
  EXPECT_EQ(p->poolList.count(ResoucePool::Blood), 0u);
  int missing = 0;
  for (auto& line : lines) missing += line.message.find("<<<<") != std::string::npos;
  // 41 start-up keys less the two with templates leave 39 warnings. The next check shows that
  // nothing else was logged.
  EXPECT_EQ(missing, 39);
  EXPECT_EQ(lines.size(), 39u);
  EXPECT_TRUE(textReported);
}

TEST_F(Pool, TheSixthRequestGrowsTheListByThree) {
  ResoucePool* p = MakePool({ResoucePool::gunFire});
  const auto& list = p->poolList.at(ResoucePool::gunFire);
  std::vector<engine::SceneObject*> got;
  for (int i = 0; i < 5; ++i) got.push_back(p->GetGameObject(ResoucePool::gunFire));
  EXPECT_EQ(list.size(), 5u);
  // Copies are handed out in list order, which the checks by index in other tests rely on.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], list[static_cast<size_t>(i)].get());

  engine::SceneObject* sixth = p->GetGameObject(ResoucePool::gunFire);
  ASSERT_NE(sixth, nullptr);
  // With all five out, the request adds three copies: 5 + 3 = 8. Only the first of them, at index
  // 5, is handed out, so six are active and two are left free.
  EXPECT_EQ(list.size(), 8u);
  EXPECT_EQ(ActiveCount(list), 6);
  EXPECT_EQ(sixth, list[5].get());
  EXPECT_TRUE(sixth->activeSelf());
  EXPECT_EQ(p->go.get(), sixth);
  // Handed out where it lies: under the pool, at its build position.
  EXPECT_EQ(sixth->transform()->parent(), p->transform());
  EXPECT_EQ(std::set<engine::SceneObject*>(got.begin(), got.end()).count(sixth), 0u);
}

TEST_F(Pool, AReturnedCopyRestsAtTheOriginAndIsHandedOutFirst) {
  ResoucePool* p = MakePool({ResoucePool::bobm});
  // Three copies are taken so that the one returned lies between two that stay out.
  engine::SceneObject* a = p->GetGameObject(ResoucePool::bobm);
  engine::SceneObject* b = p->GetGameObject(ResoucePool::bobm);
  engine::SceneObject* c = p->GetGameObject(ResoucePool::bobm);
  ASSERT_TRUE(a && b && c);
  engine::SceneObject* elsewhere = E().scene().CreateObject("elsewhere");
  // Moved and turned under another parent, so that each part of the reset on return can be seen.
  b->transform()->SetParent(elsewhere->transform());
  b->transform()->SetPositionAndRotation({5, 6, 7}, engine::Mathf::Euler(0, 90, 0));

  p->SetGameObject(b);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(b->transform()->parent(), p->transform());
  EXPECT_EQ(b->transform()->position(), glm::vec3(0.0f));
  EXPECT_TRUE(engine::Mathf::VecEqual(b->transform()->rotation(), engine::Mathf::Identity()));

  // The search starts at the front of the list, so b at index 1 comes before the unused copies at
  // indices 3 and 4.
  EXPECT_EQ(p->GetGameObject(ResoucePool::bobm), b);
  EXPECT_TRUE(b->activeSelf());
  // With b out again the next free one is the fourth start-up copy.
  EXPECT_EQ(p->GetGameObject(ResoucePool::bobm), p->poolList.at(ResoucePool::bobm)[3].get());
}

TEST_F(Pool, KeysWithoutACopyGiveNothing) {
  ResoucePool* p = MakePool({ResoucePool::gunFire});
  // Blood is not a start-up key and has no list at all, just like an unknown name. Both give null
  // and do not throw.
  EXPECT_EQ(p->GetGameObject(ResoucePool::Blood), nullptr);
  EXPECT_EQ(p->GetGameObject("effect/never-heard-of"), nullptr);
  // A start-up key whose template is missing: its list is empty and growing adds nothing.
  EXPECT_EQ(p->GetGameObject(ResoucePool::RPG), nullptr);
  EXPECT_TRUE(p->poolList.at(ResoucePool::RPG).empty());
  // A request that finds no copy leaves go null as well.
  EXPECT_EQ(p->go.get(), nullptr);
}

TEST_F(Pool, ATemplateThatBuildsNothingMakesTheRequestGiveUp) {
  // Here the template exists but returns null, which differs from a missing one. The request must
  // end with null instead of trying to grow the list for ever.
  E().RegisterTemplate(ResoucePool::PREFIX_PREFAB + ResoucePool::frostbeam, [](engine::Scene&) {
    return static_cast<engine::SceneObject*>(nullptr);
  });
  engine::Log::StartCapture();
  ResoucePool* p = MakePool({});
  EXPECT_TRUE(engine::Log::CapturedContains("Prefab/effect/frostbeam,", engine::LogLevel::Warning));
  EXPECT_EQ(p->GetGameObject(ResoucePool::frostbeam), nullptr);
  engine::Log::StopCapture();
  EXPECT_TRUE(p->poolList.at(ResoucePool::frostbeam).empty());
}

TEST_F(Pool, ADestroyedCopyIsSkipped) {
  ResoucePool* p = MakePool({ResoucePool::Bullets});
  engine::SceneObject* first = p->poolList.at(ResoucePool::Bullets)[0].get();
  engine::SceneObject* second = p->poolList.at(ResoucePool::Bullets)[1].get();
  // The request that follows comes before any frame has run, so a copy must be passed over as soon
  // as it is destroyed.
  E().scene().Destroy(first);
  EXPECT_EQ(p->GetGameObject(ResoucePool::Bullets), second);
  E().RunFrames(1);
  // After the frame the dead entry has left the list: 5 - 1 = 4.
  EXPECT_EQ(p->poolList.at(ResoucePool::Bullets).size(), 4u);
}

TEST_F(Pool, SystemCopiesAreFreshAndUnpooled) {
  ResoucePool* p = MakePool({ResoucePool::Smoke});
  EXPECT_EQ(p->GetSysObj(""), nullptr);
  EXPECT_EQ(p->GetSysObj("effect/nothing-here"), nullptr);
  // GetSysObj builds a new object on each call, active and without a parent. The pool's list stays
  // at five, so these copies do not count as loans.
  engine::SceneObject* a = p->GetSysObj(ResoucePool::Smoke);
  engine::SceneObject* b = p->GetSysObj(ResoucePool::Smoke);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), nullptr);
  EXPECT_EQ(p->poolList.at(ResoucePool::Smoke).size(), 5u);
}

TEST_F(Pool, ASecondInitKeepsWhatIsThere) {
  ResoucePool* p = MakePool({ResoucePool::gunFire});
  engine::SceneObject* out = p->GetGameObject(ResoucePool::gunFire);
  p->PoolInit();
  // Building again would have made ten. The copy that is out also stays active, so a second call
  // does not take loans back.
  EXPECT_EQ(p->poolList.at(ResoucePool::gunFire).size(), 5u);
  EXPECT_TRUE(out->activeSelf());
}

TEST_F(Pool, ClearingDestroysThePoolAndReturnsGoNowhere) {
  ResoucePool* p = MakePool({ResoucePool::gunFire});
  // The engine's references read as empty once their object is destroyed. They are taken before
  // ClearPool because a plain pointer could not be checked afterwards.
  engine::Ref<engine::SceneObject> copy = p->GetGameObject(ResoucePool::gunFire);
  engine::Ref<ResoucePool> ref = p;
  engine::Ref<engine::SceneObject> obj = p->gameObject();
  engine::SceneObject* loose = E().scene().CreateObject("loose");
  p->ClearPool();
  EXPECT_FALSE(obj);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(copy);  // the copies were the pool's children
  EXPECT_EQ(E().scene().Find("pool"), nullptr);
  EXPECT_TRUE(loose->activeSelf());
}

TEST_F(Pool, EveryHandOutAndReturnStartsANewLoan) {
  ResoucePool* p = MakePool({ResoucePool::gunFire});
  engine::SceneObject* o = p->GetGameObject(ResoucePool::gunFire);
  // The loan number changes at each hand-out and return. Code that remembers it can tell whether
  // an object it still points to has since gone to someone else. Zero means that the object is not
  // the pool's.
  uint64_t first = p->LoanOf(o);
  EXPECT_NE(first, 0u);
  p->SetGameObject(o);
  uint64_t back = p->LoanOf(o);
  EXPECT_NE(back, first);
  EXPECT_EQ(p->GetGameObject(ResoucePool::gunFire), o);
  EXPECT_NE(p->LoanOf(o), back);
  EXPECT_EQ(p->LoanOf(E().scene().CreateObject("stranger")), 0u);
}

TEST_F(Pool, ThePoolCannotBeReturnedIntoItself) {
  ResoucePool* p = MakePool({});
  engine::SceneObject* holder = E().scene().CreateObject("holder");
  // The pool becomes a child of holder. Returning holder would then hang it under its own child,
  // so the call must be refused, as for the pool itself.
  p->transform()->SetParent(holder->transform());
  engine::Log::StartCapture();
  p->SetGameObject(holder);
  p->SetGameObject(p->gameObject());
  // One line for each refused call.
  EXPECT_EQ(engine::Log::CapturedLines().size(), 2u);
  engine::Log::StopCapture();
  EXPECT_TRUE(holder->activeSelf());
  EXPECT_EQ(p->transform()->parent(), holder->transform());
}

// The key comes from a static function, so no pool or engine is needed. The spaces inside the keys
// are part of the template names, and the last role type checked has no template here and gives an
// empty key.
TEST(PoolKeys, EachColourGroupHasItsPedestrianTemplate) {
  using RT = game::AnimatorStates::RoleType;
  EXPECT_EQ(ResoucePool::RoleTemplateKey(RT::红色_乡下人), "role/newRole/Rednack_ NPC");
  EXPECT_EQ(ResoucePool::RoleTemplateKey(RT::蓝色_警察), "role/newRole/Police_ NPC");
  EXPECT_EQ(ResoucePool::RoleTemplateKey(RT::黄色_歹徒), "role/newRole/Yakuza_ NPC");
  EXPECT_EQ(ResoucePool::RoleTemplateKey(RT::绿色_军人), "role/newRole/Soldier_ NPC");
  EXPECT_EQ(ResoucePool::RoleTemplateKey(RT::灰色_平民), "role/newRole/Civilian_ NPC");
  EXPECT_EQ(ResoucePool::RoleTemplateKey(RT::紫色_匪徒), "role/newRole/Gangst_ NPC");
  EXPECT_EQ(ResoucePool::RoleTemplateKey(RT::黑色_黑手党), "role/newRole/Mafia_ NPC");
  EXPECT_EQ(ResoucePool::RoleTemplateKey(RT::主角), "");
}

}  // namespace
