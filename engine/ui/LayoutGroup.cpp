/*
 * Shared base of the layout groups: it registers with the UI module while enabled, gathers the
 * children that take part, and offers size and placement helpers. LayoutChildren supplies the
 * Child records that PreferredSize reads.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace engine {

void LayoutGroup::OnEnable() {
  if (UiModule* ui = UiModule::Current()) ui->Join(this);
}

void LayoutGroup::OnDisable() {
  if (UiModule* ui = UiModule::Current()) ui->Leave(this);
}

std::vector<LayoutGroup::Child> LayoutGroup::LayoutChildren() const {
  std::vector<Child> out;
  UiModule* ui = UiModule::Current();
  for (Transform* c : transform()->children()) {
    SceneObject* o = c->gameObject();
    if (!o->activeInHierarchy()) continue;
    Child child;
    if (ui) {
      // With a module, its node supplies the rectangle and element, sparing the component searches
      // below.
      const UiModule::Node* n = ui->NodeOf(o);
      if (!n || !n->rect) continue;
      child.rect = n->rect;
      child.element = n->element;
    } else {
      child.rect = o->GetComponent<RectTransform>();
      if (!child.rect) continue;
      child.element = o->GetComponent<LayoutElement>();
      // A disabled element has no say, so the child counts by its own size.
      if (child.element && !child.element->isActiveAndEnabled()) child.element = nullptr;
    }
    if (child.element && child.element->ignoreLayout) continue;
    out.push_back(child);
  }
  return out;
}

glm::vec2 LayoutGroup::PreferredSize(const Child& child) {
  glm::vec2 s = child.rect->size();
  if (const LayoutElement* le = child.element) {
    if (le->preferredWidth >= 0.0f) s.x = le->preferredWidth;
    if (le->preferredHeight >= 0.0f) s.y = le->preferredHeight;
  }
  return s;
}

void LayoutGroup::Place(RectTransform* child, const glm::vec2& at, const glm::vec2& size) const {
  const glm::vec2 piv = child->pivot();
  // With both anchors on the upper-left corner, the size delta is the size itself and positions
  // count from that corner.
  if (child->anchorMin() != glm::vec2(0.0f, 1.0f) || child->anchorMax() != glm::vec2(0.0f, 1.0f))
    child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  if (child->sizeDelta() != size) child->SetSizeDelta(size);
  // Converts an upper-left offset with y down into the pivot's position with y up: at (10, 20),
  // size (100, 50) and a centred pivot give (60, -45).
  child->SetAnchoredPosition({at.x + piv.x * size.x, -(at.y + (1.0f - piv.y) * size.y)});
}

}  // namespace engine
