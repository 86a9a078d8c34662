/*
 * Assembles ready-made widget trees: a scene object gets its RectTransform first, then its visible
 * and interactive components, and the caller receives the component it will go on to configure.
 * The larger widgets are made from the smaller functions, with the button, slider and toggle all
 * starting from CreateImage. A parent is dereferenced to reach its scene, so it must not be null.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

Canvas* UiFactory::CreateCanvas(Scene& scene, const std::string& name, int sortingOrder) {
  SceneObject* o = scene.CreateObject(name);
  o->AddComponent<RectTransform>();
  Canvas* c = o->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  return c;
}

RectTransform* UiFactory::CreateRect(SceneObject* parent, const std::string& name, const UiPlacement& at) {
  SceneObject* o = parent->scene()->CreateObject(name, parent);
  RectTransform* rt = o->AddComponent<RectTransform>();
  rt->Set(at.anchor, at.pivot, at.position, at.size);
  return rt;
}

RectTransform* UiFactory::CreateStretched(SceneObject* parent, const std::string& name) {
  SceneObject* o = parent->scene()->CreateObject(name, parent);
  RectTransform* rt = o->AddComponent<RectTransform>();
  rt->Stretch();
  return rt;
}

Image* UiFactory::CreateImage(SceneObject* parent, const std::string& name, const UiPlacement& at, const glm::vec4& color) {
  RectTransform* rt = CreateRect(parent, name, at);
  Image* img = rt->gameObject()->AddComponent<Image>();
  img->color = color;
  return img;
}

Text* UiFactory::CreateText(SceneObject* parent, const std::string& name, const UiPlacement& at, const std::string& text,
                            float fontSize) {
  RectTransform* rt = CreateRect(parent, name, at);
  Text* t = rt->gameObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  return t;
}

// The Button sits on the background's object and tints that same image; the label is a stretched
// child, so it follows the button's size.
Button* UiFactory::CreateButton(SceneObject* parent, const std::string& name, const UiPlacement& at,
                                const std::string& label) {
  Image* bg = CreateImage(parent, name, at);
  Button* b = bg->gameObject()->AddComponent<Button>();
  b->targetGraphic = bg;
  if (!label.empty()) {
    RectTransform* lr = CreateStretched(bg->gameObject(), "Label");
    Text* t = lr->gameObject()->AddComponent<Text>();
    t->text = label;
    // Half the button's height, capped at 32: a height of 40 gives 20, a height of 100 gives 32
    // rather than 50.
    t->fontSize = std::min(32.0f, at.size.y * 0.5f);
    t->alignment = TextAnchor::MiddleCenter;
    t->color = glm::vec4(0.1f, 0.1f, 0.1f, 1.0f);
  }
  return b;
}

Slider* UiFactory::CreateSlider(SceneObject* parent, const std::string& name, const UiPlacement& at) {
  Image* track = CreateImage(parent, name, at, glm::vec4(0.25f, 0.25f, 0.25f, 0.9f));
  SceneObject* so = track->gameObject();
  RectTransform* area = CreateStretched(so, "Fill Area");
  // The empty placement only supplies defaults; the anchors, size and position set below replace
  // them.
  Image* fill = CreateImage(area->gameObject(), "Fill", {}, glm::vec4(0.3f, 0.8f, 0.3f, 1.0f));
  // The fill and the handle ignore raycasts, so a press on them reaches the track, whose object
  // carries the Slider.
  fill->raycastTarget = false;
  RectTransform* fr = fill->rectTransform();
  fr->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  fr->SetSizeDelta({0.0f, 0.0f});
  fr->SetAnchoredPosition({0.0f, 0.0f});
  RectTransform* handleArea = CreateStretched(so, "Handle Slide Area");
  Image* handle = CreateImage(handleArea->gameObject(), "Handle", {}, glm::vec4(1.0f));
  handle->raycastTarget = false;
  RectTransform* hr = handle->rectTransform();
  // Anchored to a point in x and stretched in y, so the x size is the handle's full width. It
  // equals the track's height: a 200 x 20 slider gets a handle 20 wide.
  hr->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  hr->SetSizeDelta({at.size.y, 0.0f});
  hr->SetAnchoredPosition({0.0f, 0.0f});
  Slider* s = so->AddComponent<Slider>();
  s->targetGraphic = handle;
  s->fillRect = fr;
  s->handleRect = hr;
  // Comes after both rectangles are assigned, since these are what the slider has to position.
  s->UpdateVisuals();
  return s;
}

Toggle* UiFactory::CreateToggle(SceneObject* parent, const std::string& name, const UiPlacement& at) {
  Image* box = CreateImage(parent, name, at, glm::vec4(1.0f));
  // Centred in the box at 60% of its size, so a 50 x 50 box gets a 30 x 30 mark.
  Image* mark = CreateImage(box->gameObject(), "Checkmark", {glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, at.size * 0.6f},
                            glm::vec4(0.2f, 0.6f, 0.2f, 1.0f));
  mark->raycastTarget = false;
  Toggle* t = box->gameObject()->AddComponent<Toggle>();
  t->targetGraphic = box;
  t->graphic = mark;
  // The toggle starts on; the graphic is assigned first so that the state has a checkmark to act
  // on.
  t->SetIsOnWithoutNotify(true);
  return t;
}

}  // namespace engine
