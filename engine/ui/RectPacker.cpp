#include "engine/ui/RectPacker.h"

namespace engine {

bool RectPacker::Insert(int w, int h, glm::ivec2& at) {
  if (w <= 0 || h <= 0) {
    at = {0, 0};
    return true;
  }
  const int pw = w + padding_, ph = h + padding_;
  if (pw > width_ || ph > height_) return false;
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    if (ph > s.height || s.x + pw > width_) continue;
    if (ph * 3 < s.height * 2) continue;  // too tall a shelf for this one: wastes the page
    if (!best || s.height < best->height) best = &s;
  }
  if (!best) {
    if (nextY_ + ph > height_) {
      // A last try on any shelf with room, however tall: a full page is worse than waste.
      for (Shelf& s : shelves_)
        if (ph <= s.height && s.x + pw <= width_ && (!best || s.height < best->height)) best = &s;
      if (!best) return false;
    } else {
      shelves_.push_back({nextY_, ph, 0});
      nextY_ += ph;
      best = &shelves_.back();
    }
  }
  at = {best->x, best->y};
  best->x += pw;
  return true;
}

}  // namespace engine
