/*
 * Gathers quads into runs that share a texture and a clip, then flattens the runs into one vertex
 * array with one command per run. AddRect feeds AddQuad, which chooses the run, and Finish lays
 * the result out and has to come after the last quad. Only the first usedRuns_ elements of runs_
 * are live; the rest wait with their vertex storage for reuse.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiTexture.h"

namespace engine {

namespace {

// Strict comparisons, so boxes that only share an edge do not overlap: 0..10 and 10..20 may be
// reordered freely.
bool Overlap(const UiRect& a, const UiRect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

UiRect Union(const UiRect& a, const UiRect& b) {
  return UiRect::FromMinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

}  // namespace

void UiDrawList::Clear() {
  for (size_t i = 0; i < usedRuns_; ++i) runs_[i].vertices.clear();
  usedRuns_ = 0;
  vertices_.clear();
  commands_.clear();
  quads_ = 0;
}

// Clamps before scaling, as a value outside 0..1 would not fit a byte; 0.5 gives 127.5 and rounds
// to 128.
glm::u8vec4 UiDrawList::PackColor(const glm::vec4& c) {
  auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {ch(c.x), ch(c.y), ch(c.z), ch(c.w)};
}

void UiDrawList::AddQuad(const UiTexture* texture, const UiClip& clip, const glm::vec2 (&pos)[4],
                         const glm::vec2 (&uv)[4], glm::u8vec4 color) {
  if (color.w == 0) return;
  if (clip.enabled && clip.rect.Empty()) return;
  glm::vec2 lo = pos[0], hi = pos[0];
  for (const glm::vec2& p : pos) lo = glm::min(lo, p), hi = glm::max(hi, p);
  const UiRect box = UiRect::FromMinMax(lo, hi);
  const bool plain = texture == nullptr;

  // The last run takes anything of its clip: a plain quad samples its white block.
  Run* target = nullptr;
  if (usedRuns_ > 0) {
    Run& last = runs_[usedRuns_ - 1];
    if (last.clip == clip && (plain || last.texture == texture)) target = &last;
  }
  // Else an earlier run of the same texture and clip, as long as nothing drawn after it is under
  // this quad.
  if (!target && !plain && usedRuns_ > 1) {
    UiRect later = runs_[usedRuns_ - 1].bounds;
    const size_t stop = usedRuns_ > static_cast<size_t>(kMergeLookBack) ? usedRuns_ - kMergeLookBack : 0;
    // With 12 runs stop is 4, so j goes from 10 down to 4. The overlap test precedes the match
    // because joining run j puts the quad beneath everything in `later`.
    for (size_t j = usedRuns_ - 1; j-- > stop;) {
      if (Overlap(box, later)) break;
      Run& r = runs_[j];
      if (r.texture == texture && r.clip == clip) {
        target = &r;
        break;
      }
      later = Union(later, r.bounds);
    }
  }
  if (!target) {
    if (plain) texture = defaultTexture_;
    // A plain quad with no run to join and no default texture is dropped.
    if (!texture) return;
    if (usedRuns_ == runs_.size()) runs_.push_back(Run{});
    target = &runs_[usedRuns_++];
    target->texture = texture;
    target->clip = clip;
    target->bounds = box;
  } else {
    target->bounds = Union(target->bounds, box);
  }
  // Taken from the run's own texture, which need not be the default one when a plain quad joined
  // it.
  const glm::vec2 white = target->texture->whiteUv();
  for (int i = 0; i < 4; ++i) target->vertices.push_back({pos[i], plain ? white : uv[i], color});
  ++quads_;
}

void UiDrawList::AddRect(const UiTexture* texture, const UiClip& clip, const glm::vec2& lo, const glm::vec2& hi,
                         const glm::vec2& uvLo, const glm::vec2& uvHi, glm::u8vec4 color) {
  const glm::vec2 pos[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
  const glm::vec2 uv[4] = {uvLo, {uvLo.x, uvHi.y}, uvHi, {uvHi.x, uvLo.y}};
  AddQuad(texture, clip, pos, uv, color);
}

void UiDrawList::Finish() {
  vertices_.clear();
  commands_.clear();
  vertices_.reserve(quads_ * 4);
  for (size_t i = 0; i < usedRuns_; ++i) {
    const Run& r = runs_[i];
    if (r.vertices.empty()) continue;
    commands_.push_back({r.texture, r.clip, static_cast<uint32_t>(vertices_.size() / 4), static_cast<uint32_t>(r.vertices.size() / 4)});
    vertices_.insert(vertices_.end(), r.vertices.begin(), r.vertices.end());
  }
}

}  // namespace engine
