#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/ObjectWatcher.h"
#include "engine/core/SceneObject.h"

namespace {

using engine::SceneObject;
using engine::Transform;

struct Log : engine::ObjectWatcher {
  std::vector<SceneObject*> heard;
  void ObjectChanged(SceneObject* o) override { heard.push_back(o); }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// A chain root > a > b > leaf, one metre apart along x, as a skeleton hangs from its model.
struct Chain : ::testing::Test {
  engine::Engine e;
  SceneObject* root = e.scene().CreateObject("root");
  SceneObject* a = e.scene().CreateObject("a", root);
  SceneObject* b = e.scene().CreateObject("b", a);
  SceneObject* leaf = e.scene().CreateObject("leaf", b);
  Transform* t(SceneObject* o) { return o->transform(); }
  void SetUp() override {
    for (SceneObject* o : {a, b, leaf}) t(o)->SetLocalPosition({1, 0, 0});
  }
};

// Writes may stop early at a part of the tree no one has looked at since the last write; whatever
// was looked at in between (a pose, a version, a watcher's note) must see every later write.
TEST_F(Chain, EveryWriteReachesWhatWasSeenSinceTheLast) {
  struct Case {
    const char* what;
    std::function<void()> look;    // what a reader takes in between the two writes
    std::function<void()> second;  // the second write
  };
  const Case cases[] = {
      {"nothing read, root moved twice", [] {}, [&] { t(root)->SetPosition({2, 0, 0}); }},
      {"only the leaf's version read", [&] { (void)t(leaf)->version(); }, [&] { t(root)->SetPosition({2, 0, 0}); }},
      {"only the leaf's pose read", [&] { (void)t(leaf)->position(); }, [&] { t(root)->SetPosition({2, 0, 0}); }},
      {"a middle pose read, then the chain written parent first",
       [&] { (void)t(b)->position(); },
       [&] {
         t(a)->SetLocalPosition({1, 0, 0});
         t(b)->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
       }},
      {"the leaf's version read, then its parent written", [&] { (void)t(leaf)->version(); },
       [&] { t(b)->SetLocalPosition({1, 1, 0}); }},
  };
  for (const Case& c : cases) {
    t(root)->SetPosition({0, 0, 0});
    t(b)->SetLocalPositionAndRotation({1, 0, 0}, glm::quat(1, 0, 0, 0));
    (void)t(leaf)->position();
    t(root)->SetPosition({1, 0, 0});  // the first write
    c.look();
    const uint64_t seen = t(leaf)->version();
    c.second();
    EXPECT_NE(t(leaf)->version(), seen) << c.what;
    // The pose a full recomputation gives.
    glm::mat4 m = t(root)->localToWorldMatrix();
    for (SceneObject* o : {a, b, leaf}) {
      glm::mat4 local = glm::translate(glm::mat4(1.0f), t(o)->localPosition()) * glm::mat4_cast(t(o)->localRotation());
      m = m * local;
    }
    ExpectNear(t(leaf)->position(), glm::vec3(m[3]), c.what);
  }
}

TEST_F(Chain, VersionStaysWhileNothingMoves) {
  const uint64_t v = t(leaf)->version();
  (void)t(leaf)->position();
  t(a)->SetLocalScale({1, 1, 1});
  EXPECT_NE(t(leaf)->version(), v) << "a write counts even when it writes the same value";
  const uint64_t w = t(leaf)->version();
  t(root)->SetPosition(t(root)->position());
  const uint64_t x = t(leaf)->version();
  EXPECT_NE(x, w);
  (void)t(leaf)->position();
  EXPECT_EQ(t(leaf)->version(), x) << "reading is no change";
}

// A watcher below an unread part of the tree still hears the first write after each note, also
// when it noted the change without reading the pose.
TEST_F(Chain, WatcherBelowAnUnreadPartHearsAgainAfterItsNote) {
  Log log;
  leaf->SetWatcher(&log);
  for (int round = 0; round < 3; ++round) {
    log.heard.clear();
    t(root)->SetPosition({static_cast<float>(round), 0, 0});
    t(root)->SetPosition({static_cast<float>(round), 1, 0});
    ASSERT_EQ(log.heard.size(), 1u) << "round " << round;
    leaf->AcknowledgeChange();  // noted; the pose is never read
  }
  // A new watcher is told of the next write even though the last one was never noted.
  Log other;
  t(root)->SetPosition({5, 0, 0});
  leaf->SetWatcher(&other);
  t(a)->SetLocalPosition({2, 0, 0});
  EXPECT_EQ(other.heard.size(), 1u);
}

TEST_F(Chain, ReparentedPartFollowsOnlyItsNewParent) {
  SceneObject* other = e.scene().CreateObject("other");
  t(root)->SetPosition({1, 0, 0});
  t(b)->SetParent(t(other));  // keeps its world place: (3, 0, 0)
  ExpectNear(t(leaf)->position(), {4, 0, 0}, "kept its place");
  const uint64_t v = t(leaf)->version();
  t(root)->SetPosition({10, 0, 0});
  EXPECT_EQ(t(leaf)->version(), v) << "the old parent's move no longer reaches it";
  ExpectNear(t(leaf)->position(), {4, 0, 0}, "still in place");
  t(other)->SetPosition({0, 0, 5});
  EXPECT_NE(t(leaf)->version(), v);
  ExpectNear(t(leaf)->position(), {4, 0, 5}, "moved with the new parent");
}

}  // namespace
