/*
 * Checks a list of pictures, finds a page size that takes the good ones, then copies their pixels
 * and records a sprite for each. Pictures are known by their index in the input throughout, so
 * packing can go by height while sprites keep the given order. The atlas owns both the page and
 * the sprites, and each sprite points back at the page.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <numeric>
#include <set>

#include "engine/core/Log.h"
#include "engine/ui/RectPacker.h"

namespace engine {

namespace {

constexpr int kPadding = 2;  // keeps bilinear filtering off the neighbours
constexpr int kMaxPage = 4096;

void Report(std::vector<std::string>* problems, const std::string& atlas, const std::string& text) {
  std::string line = "atlas " + atlas + ": " + text;
  Log::Warning(line);
  if (problems) problems->push_back(line);
}

}  // namespace

std::unique_ptr<SpriteAtlas> SpriteAtlas::Pack(std::string name, const std::vector<Picture>& pictures,
                                               std::vector<std::string>* problems) {
  std::vector<size_t> good;
  std::set<std::string, std::less<>> seen;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    if (p.width <= 0 || p.height <= 0) {
      Report(problems, name, "picture '" + p.name + "' has no size; left out");
      continue;
    }
    // The size check above must come first, since a negative side would turn into a huge size_t.
    // The cast keeps the product out of int, which 30000 x 30000 x 4 would overflow.
    if (p.rgba.size() != static_cast<size_t>(p.width) * p.height * 4) {
      Report(problems, name, "picture '" + p.name + "' has " + std::to_string(p.rgba.size()) + " bytes for " +
                                 std::to_string(p.width) + "x" + std::to_string(p.height) + " pixels; left out");
      continue;
    }
    if (p.border.x < 0 || p.border.y < 0 || p.border.z < 0 || p.border.w < 0 || p.border.x + p.border.z > p.width ||
        p.border.y + p.border.w > p.height) {
      Report(problems, name, "picture '" + p.name + "' has a border wider than itself; left out");
      continue;
    }
    // Names are recorded only after the other checks pass, so a malformed picture does not use up
    // its name for a later good one.
    if (!seen.insert(p.name).second) {
      Report(problems, name, "a second picture named '" + p.name + "'; the first is kept");
      continue;
    }
    good.push_back(i);
  }

  // Tallest first fills shelves best.
  std::vector<size_t> order = good;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return pictures[a].height > pictures[b].height; });
  long long area = 16;
  for (size_t i : good) area += static_cast<long long>(pictures[i].width + kPadding) * (pictures[i].height + kPadding);

  // The sides double in turn, the width first: 64x64, 128x64, 128x128. Total area is only a lower
  // bound, so the loop below may still have to grow the page.
  int w = 64, h = 64;
  while (static_cast<long long>(w) * h < area) (w <= h ? w : h) *= 2;
  std::vector<glm::ivec2> at(pictures.size());
  for (;;) {
    // Each page size starts with an empty packer, and a retry overwrites the positions left in
    // `at` by the failed attempt.
    RectPacker packer(w, h, kPadding);
    glm::ivec2 white;
    packer.Insert(4, 4, white);  // the white block of UiTexture
    bool fits = true;
    for (size_t i : order)
      if (!packer.Insert(pictures[i].width, pictures[i].height, at[i])) {
        fits = false;
        break;
      }
    if (fits) break;
    if (w >= kMaxPage && h >= kMaxPage) {
      Report(problems, name, "the pictures do not fit on a " + std::to_string(kMaxPage) + " page");
      return nullptr;
    }
    (w <= h ? w : h) *= 2;
  }

  std::unique_ptr<SpriteAtlas> atlas(new SpriteAtlas());
  atlas->name_ = std::move(name);
  atlas->texture_ = std::make_unique<UiTexture>(w, h, UiTexture::Format::Rgba8);
  atlas->sprites_.reserve(good.size());
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  for (size_t i : good) {
    const Picture& p = pictures[i];
    atlas->texture_->Write(at[i].x, at[i].y, p.width, p.height, p.rgba.data(), p.width * 4);
    Sprite s;
    s.name = p.name;
    s.texture = atlas->texture_.get();
    // Rows run from the top, so the lower edge has the larger v. A picture 10 high at y = 6 on a
    // page 64 high gets uv0.y = 16/64 and uv1.y = 6/64.
    s.uv0 = {at[i].x / fw, (at[i].y + p.height) / fh};
    s.uv1 = {(at[i].x + p.width) / fw, at[i].y / fh};
    s.size = {static_cast<float>(p.width), static_cast<float>(p.height)};
    s.border = p.border;
    atlas->sprites_.push_back(std::move(s));
  }
  return atlas;
}

const Sprite* SpriteAtlas::Find(std::string_view spriteName) const {
  for (const Sprite& s : sprites_)
    if (s.name == spriteName) return &s;
  return nullptr;
}

}  // namespace engine
