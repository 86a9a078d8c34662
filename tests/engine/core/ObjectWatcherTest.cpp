#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ObjectWatcher.h"
#include "engine/core/SceneObject.h"

namespace {

using engine::SceneObject;

struct Log : engine::ObjectWatcher {
  std::vector<SceneObject*> heard;
  void ObjectChanged(SceneObject* o) override { heard.push_back(o); }
};

// A watched object reports its first change, from any source that moves it or relayers it, and
// nothing more until the watcher takes note.
TEST(ObjectWatcher, HearsTheFirstChangeUntilAcknowledged) {
  engine::Engine e;
  engine::Scene& s = e.scene();
  SceneObject* parent = s.CreateObject("parent");
  SceneObject* child = s.CreateObject("child", parent);
  SceneObject* other = s.CreateObject("other");
  Log log;
  child->SetWatcher(&log, 7);
  EXPECT_EQ(child->watchSlot(), 7);

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"own position", [&] { child->transform()->SetLocalPosition({1, 2, 3}); }},
      {"own rotation", [&] { child->transform()->SetRotation(glm::quat(0, 0, 1, 0)); }},
      {"own scale", [&] { child->transform()->SetLocalScale({2, 2, 2}); }},
      {"parent moved", [&] { parent->transform()->SetPosition({5, 0, 0}); }},
      {"new parent", [&] { child->transform()->SetParent(other->transform()); }},
      {"layer", [&] { child->SetLayer(9); }},
  };
  for (const Case& c : cases) {
    log.heard.clear();
    c.change();
    c.change();  // a second change before the note: no second report
    ASSERT_EQ(log.heard.size(), 1u) << c.what;
    EXPECT_EQ(log.heard[0], child) << c.what;
    EXPECT_TRUE(child->changeReported()) << c.what;
    child->AcknowledgeChange();
  }
  log.heard.clear();
  child->SetLayer(9);  // the same layer: no change
  other->transform()->SetPosition({0, 0, 0});
  EXPECT_EQ(log.heard.size(), 1u) << "the new parent's move reaches its child";
  child->AcknowledgeChange();
  parent->transform()->SetPosition({9, 9, 9});  // no longer its parent
  child->SetWatcher(nullptr);
  child->transform()->SetPosition({0, 0, 0});
  EXPECT_EQ(log.heard.size(), 1u) << "nothing once unwatched";
  EXPECT_EQ(child->watchSlot(), -1);
}

}  // namespace
