/*
 * Checks where vertical, horizontal and grid layout groups put their children, and how a group's
 * height follows its content. A test builds a small tree on a fresh rig, sets the group's fields,
 * runs UpdateLayout and then compares screen rectangles. A change to a row needs another
 * UpdateLayout before it is measured. On the 1920x1080 screen one canvas unit is one pixel, and y
 * grows upwards, so a lower row has a smaller y.
 */
#include <gtest/gtest.h>

#include "UiRig.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"

using engine::RectTransform;
using engine::UiFactory;
using engine::UiRect;

namespace {

void ExpectRect(const UiRect& r, UiRect want, const std::string& what) {
  EXPECT_NEAR(r.x, want.x, 0.01f) << what;
  EXPECT_NEAR(r.y, want.y, 0.01f) << what;
  EXPECT_NEAR(r.width, want.width, 0.01f) << what;
  EXPECT_NEAR(r.height, want.height, 0.01f) << what;
}

}  // namespace

// The quest list: entries top down, as wide as the list, the list as tall as its entries.
TEST(LayoutGroups, VerticalListStacksEntriesAndFitsItsHeight) {
  UiRig rig(1920, 1080);
  RectTransform* list = UiFactory::CreateRect(rig.root(), "TaskList", Place({0, 1}, {0, 1}, {100, -100}, {500, 50}));
  auto* v = list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  v->padding = {20, 20, 10, 10};
  v->spacing = 5;
  v->resizeToContent = true;
  std::vector<RectTransform*> rows;
  for (float h : {80.0f, 120.0f, 80.0f}) rows.push_back(UiFactory::CreateRect(list->gameObject(), "Record", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, h})));
  rig.ui->UpdateLayout();
  // The list's top-left corner is at (100, 980) on the screen.
  ExpectRect(list->GetScreenRect(), {100, 980 - (10 + 80 + 5 + 120 + 5 + 80 + 10), 500, 310}, "list");
  // Side padding of 20 gives x = 100 + 20 and width 500 - 40; the width of 10 the row was created
  // with is replaced.
  ExpectRect(rows[0]->GetScreenRect(), {120, 980 - 10 - 80, 460, 80}, "row 0");
  // 85 is row 0 and one gap, 80 + 5; the 210 used for row 2 adds 120 + 5 to that.
  ExpectRect(rows[1]->GetScreenRect(), {120, 980 - 10 - 85 - 120, 460, 120}, "row 1");
  ExpectRect(rows[2]->GetScreenRect(), {120, 980 - 10 - 210 - 80, 460, 80}, "row 2");

  // A row that goes away closes the gap; a row that asks for a height gets it.
  rows[1]->gameObject()->SetActive(false);
  rows[2]->gameObject()->AddComponent<engine::LayoutElement>()->preferredHeight = 40;
  rig.ui->UpdateLayout();
  ExpectRect(rows[2]->GetScreenRect(), {120, 980 - 10 - 85 - 40, 460, 40}, "row 2 moved up");
  EXPECT_NEAR(list->size().y, 10 + 80 + 5 + 40 + 10, 0.01f);
}

TEST(LayoutGroups, HorizontalRowCentresItsChildren) {
  UiRig rig(1920, 1080);
  RectTransform* bar = UiFactory::CreateRect(rig.root(), "Bar", Place({0, 0}, {0, 0}, {0, 0}, {1000, 100}));
  auto* h = bar->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  h->spacing = 10;
  // With this off the children keep their own heights, 50 and 80, inside the 100-unit bar.
  h->controlChildCrossSize = false;
  h->childAlignment = engine::TextAnchor::MiddleCenter;
  RectTransform* a = UiFactory::CreateRect(bar->gameObject(), "A", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}));
  RectTransform* b = UiFactory::CreateRect(bar->gameObject(), "B", Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80}));
  rig.ui->UpdateLayout();
  // The content is 100 + 10 + 200 = 310 wide, so it starts at (1000 - 310) / 2 = 345, and B
  // follows at 345 + 100 + 10. Each child is centred vertically by itself: (100 - 50) / 2 = 25 and
  // (100 - 80) / 2 = 10.
  ExpectRect(a->GetScreenRect(), {345, 25, 100, 50}, "A");
  ExpectRect(b->GetScreenRect(), {455, 10, 200, 80}, "B");
}

// The shop's and upgrade page's grids.
TEST(LayoutGroups, GridFillsRowsByTheConstraint) {
  struct Case {
    const char* name;
    engine::GridLayoutGroup::Constraint constraint;
    int count;
    int children;
    glm::ivec2 grid;
  };
  using C = engine::GridLayoutGroup::Constraint;
  // Flexible gets 3 columns because 3 * 100 + 2 * 10 = 320 fits the 330 left after padding and a
  // fourth would need 430. Two fixed rows for 7 children need 4 columns, even though those run
  // past the 340-wide rectangle.
  const Case cases[] = {
      {"as many columns as fit", C::Flexible, 0, 7, {3, 3}},
      {"two columns", C::FixedColumnCount, 2, 7, {2, 4}},
      {"two rows", C::FixedRowCount, 2, 7, {4, 2}},
      {"empty", C::Flexible, 0, 0, {3, 0}},
  };
  for (const Case& c : cases) {
    UiRig rig(1920, 1080);
    RectTransform* g = UiFactory::CreateRect(rig.root(), "Grid", Place({0, 1}, {0, 1}, {0, 0}, {340, 100}));
    auto* grid = g->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {100, 60};
    grid->spacing = {10, 20};
    grid->padding = {5, 5, 0, 0};
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    grid->resizeToContent = true;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < c.children; ++i) kids.push_back(UiFactory::CreateRect(g->gameObject(), "Cell", {}));
    rig.ui->UpdateLayout();
    EXPECT_EQ(grid->GridSize(c.children), c.grid) << c.name;
    for (int i = 0; i < c.children; ++i) {
      // Cells fill row by row under all three constraints: with 4 columns, child 5 is at column 1,
      // row 1. The steps of 110 and 80 are cell size plus spacing.
      const int col = i % c.grid.x, row = i / c.grid.x;
      ExpectRect(kids[i]->GetScreenRect(), {5.0f + col * 110.0f, 1080.0f - row * 80.0f - 60.0f, 100, 60},
                 std::string(c.name) + " cell " + std::to_string(i));
    }
    // The last row has no gap below it, hence the - 20: 3 rows give 220. An empty grid is a case
    // of its own, as the formula would give -20.
    EXPECT_NEAR(g->size().y, c.grid.y == 0 ? 0.0f : c.grid.y * 80.0f - 20.0f, 0.01f) << c.name;
  }
}
