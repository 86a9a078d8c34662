/*
 * Derives a rectangle from the parent's size, the anchors, the pivot and the size delta, and keeps
 * the Transform's local position in step with it. ref_ holds the anchor reference point that the
 * local position was last measured from. Sync moves the object by any change in that point, so
 * anchored reads and writes sync first, while anchor and pivot setters go through KeepAnchored.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"

namespace engine {

void RectTransform::Awake() { Sync(); }

void RectTransform::OnEnable() {
  if (UiModule* ui = UiModule::Current()) ui->Join(this);
}

void RectTransform::OnDisable() {
  if (UiModule* ui = UiModule::Current()) ui->Leave(this);
}

RectTransform* RectTransform::parentRect() const {
  const Transform* p = transform()->parent();
  // While the parent has no RectTransform the lookup is repeated on each call, so one added later
  // is found.
  if (p != parentKey_ || (p && !parentRect_)) {
    parentKey_ = p;
    parentRect_ = p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
  }
  return parentRect_.get();
}

Canvas* RectTransform::canvas() const {
  for (const Transform* t = transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>())
      if (c->enabled()) return c;
  return nullptr;
}

UiRect RectTransform::rect() const {
  glm::vec2 size;
  glm::vec2 pivot = pivot_;
  if (drivenBy_) {
    size = drivenSize_;
  } else {
    const RectTransform* p = parentRect();
    const glm::vec2 parentSize = p ? p->rect().size() : glm::vec2(0.0f);
    // With a parent 800 wide, anchors 0.25 to 0.75 and a delta of -20, the width is 800 * 0.5 - 20
    // = 380.
    size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
  }
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference() const {
  const RectTransform* p = parentRect();
  if (!p || drivenBy_) return glm::vec2(0.0f);
  const UiRect pr = p->rect();
  // The pivot picks a point between the anchors. In a parent spanning x from -400 to 400, anchors
  // 0 to 0.5 and pivot 0.5 give -400 + 800 * 0.25 = -200.
  return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::Sync() const {
  if (drivenBy_) return;
  Transform* t = transform();
  const glm::vec2 r = AnchorReference();
  if (!refValid_ || t->parent() != refParent_) {
    // New parent: where the object now is counts, measured from its new reference point.
    ref_ = r;
    refParent_ = t->parent();
    refValid_ = true;
    return;
  }
  // If the parent widens from 800 to 1000 around a centred pivot, the reference of a right-edge
  // anchor goes from 400 to 500 and the object moves by 100.
  if (r != ref_) {
    glm::vec3 lp = t->localPosition();
    lp.x += r.x - ref_.x;
    lp.y += r.y - ref_.y;
    ref_ = r;
    t->SetLocalPosition(lp);
  }
}

glm::vec2 RectTransform::anchoredPosition() const {
  Sync();
  return glm::vec2(transform()->localPosition()) - ref_;
}

void RectTransform::SetAnchoredPosition(const glm::vec2& p) {
  Sync();
  Transform* t = transform();
  const glm::vec3 lp = t->localPosition();
  const glm::vec3 next(ref_.x + p.x, ref_.y + p.y, lp.z);
  if (next != lp) t->SetLocalPosition(next);
}

void RectTransform::KeepAnchored(const glm::vec2& before) {
  // Set directly because Sync would first shift the local position by the change, or adopt it as
  // it is under a new parent.
  ref_ = AnchorReference();
  refParent_ = transform()->parent();
  refValid_ = true;
  SetAnchoredPosition(before);
}

void RectTransform::SetAnchorMin(const glm::vec2& v) {
  // Must be read before the anchor changes, since it is measured from the old reference point.
  const glm::vec2 ap = anchoredPosition();
  anchorMin_ = v;
  KeepAnchored(ap);
}

void RectTransform::SetAnchorMax(const glm::vec2& v) {
  const glm::vec2 ap = anchoredPosition();
  anchorMax_ = v;
  KeepAnchored(ap);
}

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
  const glm::vec2 ap = anchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  KeepAnchored(ap);
}

void RectTransform::SetPivot(const glm::vec2& v) {
  const glm::vec2 ap = anchoredPosition();
  pivot_ = v;
  KeepAnchored(ap);
}

void RectTransform::SetSize(const glm::vec2& size) {
  const RectTransform* p = parentRect();
  const glm::vec2 parentSize = p ? p->rect().size() : glm::vec2(0.0f);
  // Inverts the sum in rect(). Only the delta changes, so the pivot stays in place and the
  // rectangle grows or shrinks around it.
  sizeDelta_ = size - parentSize * (anchorMax_ - anchorMin_);
}

void RectTransform::Set(const glm::vec2& anchor, const glm::vec2& pivot, const glm::vec2& anchoredPosition,
                        const glm::vec2& size) {
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot;
  sizeDelta_ = size;
  KeepAnchored(anchoredPosition);
}

void RectTransform::Stretch() {
  anchorMin_ = glm::vec2(0.0f);
  anchorMax_ = glm::vec2(1.0f);
  sizeDelta_ = glm::vec2(0.0f);
  KeepAnchored(glm::vec2(0.0f));
}

glm::vec2 RectTransform::LocalToScreen(const glm::vec2& local) const {
  return glm::vec2(transform()->TransformPoint(glm::vec3(local, 0.0f)));
}

std::array<glm::vec2, 4> RectTransform::GetScreenCorners() const {
  const UiRect r = rect();
  const glm::mat4& m = transform()->localToWorldMatrix();
  auto at = [&](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

UiRect RectTransform::GetScreenRect() const {
  const auto c = GetScreenCorners();
  glm::vec2 lo = c[0], hi = c[0];
  for (const glm::vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return UiRect::FromMinMax(lo, hi);
}

glm::vec2 RectTransform::ScreenCenter() const { return LocalToScreen(rect().center()); }

bool RectTransform::ScreenPointToLocal(const glm::vec2& screen, glm::vec2& local) const {
  const glm::mat4& m = transform()->localToWorldMatrix();
  // Only the plane's x and y axes matter: solve the 2x2 system instead of a full inverse.
  const glm::vec2 ax(m[0]), ay(m[1]), o(m[3]);
  const float det = ax.x * ay.y - ax.y * ay.x;
  // The determinant vanishes when the axes collapse onto a line, as with a zero scale; local is
  // then left unwritten.
  if (std::abs(det) < 1e-12f) return false;
  const glm::vec2 d = screen - o;
  // Cramer's rule: with scale 2 and no rotation, d = (10, 6) gives det 4 and local = (20 / 4, 12 /
  // 4) = (5, 3).
  local = {(d.x * ay.y - d.y * ay.x) / det, (ax.x * d.y - ax.y * d.x) / det};
  return true;
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screen) const {
  glm::vec2 local;
  // The && keeps local from being read when the conversion failed.
  return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

}  // namespace engine
