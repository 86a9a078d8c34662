/*
 * Keeps a process-wide table of named widgets and turns their rectangles into screen fractions.
 * Track fills the table, Dump walks it and drops entries whose widget is gone, and Reset empties
 * it. ScreenRect does not use the table, so other dump code can call it for widgets that were
 * never tracked.
 */
#include "content/touch/UiDumpRects.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

namespace content {

namespace {

std::map<std::pair<std::string, std::string>, engine::Ref<engine::RectTransform>>& Tracked() {
  static std::map<std::pair<std::string, std::string>, engine::Ref<engine::RectTransform>> m;
  return m;
}

// Four decimals: a tenth of a pixel on a phone, and dumps that compare as text.
double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }

}  // namespace

void UiDumpRects::Track(const std::string& group, const std::string& name, engine::RectTransform* rect) {
  Tracked()[{group, name}] = rect;
}

void UiDumpRects::Reset() { Tracked().clear(); }

nlohmann::json UiDumpRects::ScreenRect(engine::RectTransform& rect) {
  rect.Sync();  // a hidden widget misses the layout pass
  const engine::UiRect r = rect.GetScreenRect();
  // At least 1, so a screen without a size yet cannot cause a division by zero. On a 1920 pixel
  // wide screen, a width of 240 gives 0.125.
  const double w = std::max(1, engine::Screen::width()), h = std::max(1, engine::Screen::height());
  return {{"x", Round4(r.x / w)},
          {"y", Round4(r.y / h)},
          {"w", Round4(r.width / w)},
          {"h", Round4(r.height / h)},
          {"shown", rect.gameObject()->activeInHierarchy()}};
}

nlohmann::json UiDumpRects::Dump() {
  nlohmann::json j = nlohmann::json::object();
  auto& m = Tracked();
  for (auto it = m.begin(); it != m.end();) {
    if (!it->second) {
      // erase returns the next entry, so the loop goes on without touching the removed one.
      it = m.erase(it);
      continue;
    }
    j[it->first.first][it->first.second] = ScreenRect(*it->second);
    ++it;
  }
  return j;
}

}  // namespace content
