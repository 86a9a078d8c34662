/*
 * Fits a canvas to the screen and converts points between screen pixels and canvas units. ScaleFor
 * turns the screen size into one scale, which Refresh writes to the RectTransform and Transform
 * and which the conversions read afresh from Screen. Awake makes sure a RectTransform exists,
 * OnEnable refreshes it and then joins the UI module, and OnDisable undoes both the claim on the
 * rectangle and the joining.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace engine {

float Canvas::ScaleFor(int width, int height) const {
  // A size of zero has no usable logarithm and could give a scale of zero, by which size() and
  // ScreenToCanvas divide; 1 keeps them finite.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || width <= 0 || height <= 0) return 1.0f;
  // The blend is done on logarithms so that doubling and halving weigh the same. With a 1920x1080
  // reference, a 3840x1080 screen gives lw = 1 and lh = 0: a match of 0.5 yields 2^0.5, about
  // 1.41, while expand takes the smaller and yields 1.
  const float lw = std::log2(static_cast<float>(width) / referenceResolution.x);
  const float lh = std::log2(static_cast<float>(height) / referenceResolution.y);
  if (expand) return std::exp2(std::min(lw, lh));
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const { return ScaleFor(Screen::width(), Screen::height()); }

glm::vec2 Canvas::size() const {
  const float s = scaleFactor();
  return glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / s;
}

RectTransform* Canvas::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void Canvas::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  Refresh();
  if (UiModule* ui = UiModule::Current()) {
    ui->Join(this);
    ui->AddCanvas(this);
  }
}

void Canvas::OnDisable() {
  // Gives up the rectangle only if this canvas still drives it.
  if (RectTransform* rt = rectTransform())
    if (rt->drivenBy_ == this) rt->drivenBy_ = nullptr;
  if (UiModule* ui = UiModule::Current()) {
    ui->Leave(this);
    ui->RemoveCanvas(this);
  }
}

void Canvas::Refresh() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const int w = Screen::width(), h = Screen::height();
  const float s = ScaleFor(w, h);
  rt->drivenBy_ = this;
  rt->pivot_ = glm::vec2(0.5f);
  rt->anchorMin_ = rt->anchorMax_ = glm::vec2(0.5f);
  rt->drivenSize_ = glm::vec2(static_cast<float>(w), static_cast<float>(h)) / s;
  rt->sizeDelta_ = rt->drivenSize_;
  Transform* t = transform();
  const glm::vec3 pos(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0.0f);
  if (t->position() != pos) t->SetPosition(pos);
  if (t->rotation() != glm::quat(1, 0, 0, 0)) t->SetRotation(glm::quat(1, 0, 0, 0));
  const glm::vec3 scale(s);
  if (t->lossyScale() != scale) {
    // The parent (if any) may be scaled itself; set the local scale that yields s on screen.
    const Transform* p = t->parent();
    const glm::vec3 ps = p ? p->lossyScale() : glm::vec3(1.0f);
    // Under a parent scaled by 0.5, a wanted scale of 1.5 needs a local scale of 3. The floor
    // avoids dividing by a parent scale of zero.
    t->SetLocalScale(scale / glm::max(ps, glm::vec3(1e-6f)));
  }
}

glm::vec2 Canvas::ScreenToCanvas(const glm::vec2& screen) const {
  const glm::vec2 centre(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f);
  return (screen - centre) / scaleFactor();
}

glm::vec2 Canvas::CanvasToScreen(const glm::vec2& p) const {
  const glm::vec2 centre(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f);
  return centre + p * scaleFactor();
}

bool Canvas::WorldToScreen(const Camera& camera, const glm::vec3& world, glm::vec2& screen) {
  const glm::vec3 sp = camera.WorldToScreenPoint(world);
  // Written even for a point behind the camera, so callers must check the result before using it.
  screen = glm::vec2(sp);
  return sp.z > 0.0f;
}

bool Canvas::WorldToCanvas(const Camera& camera, const glm::vec3& world, glm::vec2& canvasPoint) const {
  glm::vec2 screen;
  const bool inFront = WorldToScreen(camera, world, screen);
  canvasPoint = ScreenToCanvas(screen);
  return inFront;
}

}  // namespace engine
