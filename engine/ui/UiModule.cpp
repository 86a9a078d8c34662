/*
 * Keeps a table of scene objects with their UI components and flattens it into entries_, a
 * back-to-front list of graphics that drawing and hit testing share. Components enter and leave
 * through Join and Leave, canvases through AddCanvas and RemoveCanvas, and each such change sets
 * dirty_ so the list is collected again before its next use. Drawing reads the list forwards and
 * raycasts read it backwards, so the topmost graphic answers first. PollInput runs layout and
 * passes pointer samples to the event system; the renderer's overlay hook runs layout again, then
 * builds and draws the list.
 */
#include "engine/ui/UiModule.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiGlDrawer.h"
#include "engine/ui/UiTexture.h"
#include "engine/ui/WorldTextBuilder.h"

namespace engine {

UiModule::UiModule(Engine& engine)
    : engine_(engine),
      events_(std::make_unique<EventSystem>(*this)),
      font_(Font::Shared()),
      white_(std::make_unique<UiTexture>(4, 4, UiTexture::Format::Rgba8)),
      alive_(std::make_shared<bool>(true)) {
  // A solid white 4 x 4 page at 16 bytes per row. It is the draw list's default texture, so a
  // plain quad multiplied by it keeps its own colour.
  std::vector<uint8_t> px(4 * 4 * 4, 0xFF);
  white_->Write(0, 0, 4, 4, px.data(), 16);
  pointers_.mouseAlwaysPresent = !engine.config().headless;
  engine.RegisterDumpSection("ui", [this] { return Dump(); });
}

namespace {
// The module of the last engine asked for: Current() is called on every widget enable and
// would otherwise search the engine's modules each time.
struct CurrentCache {
  Engine* engine = nullptr;
  UiModule* module = nullptr;
};
CurrentCache g_current;
}  // namespace

UiModule::~UiModule() {
  // Otherwise Current() could hand out this module after its destruction. Clearing the alive flag
  // likewise disarms the renderer callbacks, which hold a bare `this`.
  if (g_current.module == this) g_current = {};
  *alive_ = false;
  // The window (and its context) may already be gone: forget GL objects without touching GL.
  if (gl_) gl_->Abandon();
}

// Only a successful search is cached, so a module added after a miss is still found. The cache is
// tied to the engine pointer, and a different current engine triggers a new search.
UiModule* UiModule::Current() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (g_current.engine == e && g_current.module) return g_current.module;
  UiModule* m = e->GetModule<UiModule>();
  if (m) g_current = {e, m};
  return m;
}

const UiModule::Node* UiModule::NodeOf(const SceneObject* obj) const {
  auto it = nodes_.find(obj);
  return it == nodes_.end() ? nullptr : &it->second;
}

// Files the component under its object by the first type that matches. Graphics are kept in a list
// without duplicates and the other kinds have one slot each, where the latest wins, so joining
// twice does no harm.
void UiModule::Join(Component* c) {
  SceneObject* o = c->gameObject();
  if (!o) return;
  Node& n = nodes_[o];
  if (auto* r = dynamic_cast<RectTransform*>(c)) n.rect = r;
  else if (auto* g = dynamic_cast<Graphic*>(c)) {
    if (std::find(n.graphics.begin(), n.graphics.end(), g) == n.graphics.end()) n.graphics.push_back(g);
  } else if (auto* cg = dynamic_cast<CanvasGroup*>(c)) n.group = cg;
  else if (auto* m = dynamic_cast<RectMask*>(c)) n.mask = m;
  else if (auto* lg = dynamic_cast<LayoutGroup*>(c)) n.layout = lg;
  else if (auto* le = dynamic_cast<LayoutElement*>(c)) n.element = le;
  else if (auto* cv = dynamic_cast<Canvas*>(c)) n.canvas = cv;
  dirty_ = true;
}

// Compares addresses rather than types, so a slot that another component has since taken stays as
// it is. The node goes once its last component has left.
void UiModule::Leave(Component* c) {
  auto it = nodes_.find(c->gameObject());
  if (it == nodes_.end()) return;
  Node& n = it->second;
  if (n.rect == c) n.rect = nullptr;
  if (n.group == c) n.group = nullptr;
  if (n.mask == c) n.mask = nullptr;
  if (n.layout == c) n.layout = nullptr;
  if (n.element == c) n.element = nullptr;
  if (n.canvas == c) n.canvas = nullptr;
  n.graphics.erase(std::remove(n.graphics.begin(), n.graphics.end(), c), n.graphics.end());
  if (n.Empty()) nodes_.erase(it);
  dirty_ = true;
}

// Picks up UI components that are already enabled in the scene, whether or not they have
// registered themselves; the duplicate checks in Join() and the Add methods make the overlap
// harmless.
void UiModule::Rescan() {
  rescanned_ = true;
  std::vector<Component*> found;
  std::function<void(SceneObject*)> visit = [&](SceneObject* o) {
    for (auto& c : o->components())
      if (c->isActiveAndEnabled()) found.push_back(c.get());
    for (Transform* t : o->transform()->children()) visit(t->gameObject());
  };
  for (SceneObject* r : engine_.scene().roots()) visit(r);
  for (Component* c : found) {
    // Join() makes a node before it looks at the type, so components that are not UI are filtered
    // out here.
    const bool ui = dynamic_cast<RectTransform*>(c) || dynamic_cast<Graphic*>(c) || dynamic_cast<CanvasGroup*>(c) ||
                    dynamic_cast<RectMask*>(c) || dynamic_cast<LayoutGroup*>(c) || dynamic_cast<LayoutElement*>(c) ||
                    dynamic_cast<Canvas*>(c);
    if (ui) Join(c);
    if (auto* cv = dynamic_cast<Canvas*>(c)) AddCanvas(cv);
    if (auto* s = dynamic_cast<Selectable*>(c)) AddSelectable(s);
  }
}

void UiModule::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  dirty_ = true;
}

void UiModule::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
  dirty_ = true;
}

void UiModule::RemoveCanvas(Canvas* c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
  dirty_ = true;
}

// Leaves dirty_ alone, because selectables are not part of entries_; BuildDrawList() goes through
// them separately for their tints.
void UiModule::AddSelectable(Selectable* s) {
  if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end()) selectables_.push_back(s);
}

void UiModule::RemoveSelectable(Selectable* s) {
  selectables_.erase(std::remove(selectables_.begin(), selectables_.end(), s), selectables_.end());
}

// Visits an object before its children, so children land later in entries_ and draw on top. Alpha,
// clip and blocks are passed by value: a change reaches the whole subtree but no sibling. A group
// of alpha 0.5 inside another of 0.5 gives 0.25.
void UiModule::Walk(SceneObject* o, float alpha, UiClip clip, bool blocks, bool layout) {
  const Node* n = NodeOf(o);
  if (n) {
    if (n->rect && layout) n->rect->Sync();
    // The object's group and layout apply to its own graphics too.
    if (n->group) {
      alpha *= std::clamp(n->group->alpha, 0.0f, 1.0f);
      blocks = blocks && n->group->blocksRaycasts;
    }
    // Runs after the object's own rectangle is synced and before the descent, so children are
    // visited once their parent has arranged them.
    if (n->layout && layout) n->layout->ApplyLayout();
    for (Graphic* g : n->graphics) entries_.push_back({g, alpha, clip, blocks});
    // Applied after the object's own graphics were added, so a mask clips its descendants and not
    // itself. Nested masks intersect, and a mask without a rectangle has no effect.
    if (n->mask && n->rect) {
      const UiRect r = n->rect->GetScreenRect();
      clip.rect = clip.enabled ? clip.rect.Intersect(r) : r;
      clip.enabled = true;
    }
  }
  for (Transform* t : o->transform()->children()) {
    SceneObject* k = t->gameObject();
    if (!k->activeInHierarchy()) continue;
    const Node* kn = NodeOf(k);
    if (kn && kn->canvas) continue;  // a nested canvas is a layer of its own
    Walk(k, alpha, clip, blocks, layout);
  }
}

// Collects entries_ afresh from the canvases. With layout it also refreshes canvases, rectangles
// and layout groups on the way; without it only the list is renewed.
void UiModule::Rebuild(bool layout) {
  if (!rescanned_) Rescan();
  entries_.clear();
  // Higher sorting orders draw later (on top); ties keep the order the canvases came in. An
  // insertion sort into a kept list: a few canvases, and no allocation every frame.
  std::vector<Canvas*>& order = sortedCanvases_;
  order.assign(canvases_.begin(), canvases_.end());
  for (size_t k = 1; k < order.size(); ++k) {
    Canvas* v = order[k];
    size_t j = k;
    // The strict comparison keeps ties in place: orders 5, 0, 5 become 0, 5, 5 with the first 5
    // still ahead of the second.
    for (; j > 0 && v->sortingOrder < order[j - 1]->sortingOrder; --j) order[j] = order[j - 1];
    order[j] = v;
  }
  for (Canvas* c : order) {
    if (!c->isActiveAndEnabled()) continue;
    if (layout) c->Refresh();
    Walk(c->gameObject(), 1.0f, UiClip{}, true, layout);
  }
  dirty_ = false;
}

void UiModule::UpdateLayout() { Rebuild(true); }

// Brings the list up to date without running layout, so callers see the current set of graphics at
// the positions of the last layout pass.
void UiModule::EnsureList() {
  if (dirty_) Rebuild(false);
}

size_t UiModule::graphicCount() {
  EnsureList();
  return entries_.size();
}

// Tests one entry and returns an empty result on a miss. The graphic's own state is read again
// because it may have changed since the list was built. The entry's index serves as depth, so a
// larger depth is nearer the top.
UiRaycastResult UiModule::HitAt(size_t i, const glm::vec2& screen) const {
  const Entry& e = entries_[i];
  Graphic* g = e.graphic;
  if (!e.blocks || !g->raycastTarget || !g->isActiveAndEnabled()) return {};
  if (e.clip.enabled && !e.clip.rect.Contains(screen)) return {};
  if (!g->HitTest(screen)) return {};
  UiRaycastResult r;
  r.gameObject = g->gameObject();
  r.graphic = g;
  r.depth = static_cast<int>(i);
  r.screenPosition = screen;
  return r;
}

void UiModule::RaycastAll(const glm::vec2& screen, std::vector<UiRaycastResult>& out) {
  out.clear();
  EnsureList();
  // Counts down from the top; testing before the decrement keeps the unsigned index from wrapping
  // when the list is empty.
  for (size_t i = entries_.size(); i-- > 0;)
    if (UiRaycastResult r = HitAt(i, screen); r.valid()) out.push_back(r);
}

UiRaycastResult UiModule::RaycastTop(const glm::vec2& screen) {
  EnsureList();
  for (size_t i = entries_.size(); i-- > 0;)
    if (UiRaycastResult r = HitAt(i, screen); r.valid()) return r;
  return {};
}

bool UiModule::IsPointerOverUI(const glm::vec2& screen) { return RaycastTop(screen).valid(); }

// The returned list is the module's own and is overwritten by the next call.
const UiDrawList& UiModule::BuildDrawList() {
  EnsureList();
  // Tints come before the graphics are populated, so this frame's vertices can pick them up.
  for (Selectable* s : selectables_) s->ApplyTint();
  drawList_.Clear();
  drawList_.SetDefaultTexture(white_.get());
  UiDrawContext ctx;
  ctx.list = &drawList_;
  ctx.font = font_.get();
  for (const Entry& e : entries_) {
    if (!e.graphic->isActiveAndEnabled()) continue;
    ctx.clip = e.clip;
    ctx.alpha = e.alpha;
    e.graphic->Populate(ctx);
  }
  drawList_.Finish();
  return drawList_;
}

// Called on every PollInput(), so it keeps trying until a render module exists and then registers
// once. The callbacks share the alive flag, since the renderer may still hold them after this
// module is gone.
void UiModule::HookRenderer() {
  if (hooked_) return;
  RenderModule* rm = engine_.GetModule<RenderModule>();
  if (!rm) return;
  hooked_ = true;
  std::shared_ptr<bool> alive = alive_;
  rm->AddOverlay([this, alive](Overlay2D&) {
    if (*alive) DrawOverlay();
  }, 100);
  rm->AddWorldPass([this, alive](const FramePlan& plan) {
    if (!*alive || !font_ || plan.texts.empty()) return;
    // The camera's right and up axes are the first two rows of the view's rotation.
    const glm::vec3 right(plan.view[0][0], plan.view[1][0], plan.view[2][0]);
    // glm indexes the column first, so changing the first index while the second stays fixed reads
    // along a row.
    const glm::vec3 up(plan.view[0][1], plan.view[1][1], plan.view[2][1]);
    WorldTextBuilder::Build(plan.texts, right, up, *font_, worldVertices_, worldCommands_);
    if (!gl_) gl_ = std::make_unique<UiGlDrawer>();
    std::string err;
    // The draw is attempted every frame; only the message is limited. The overlay shares this
    // flag, so whichever pass fails first is the one logged.
    if (!gl_->DrawWorld(worldVertices_, worldCommands_, plan.viewProjection, err) && !glReported_) {
      glReported_ = true;
      Log::Error("UI world texts: " + err);
    }
  }, 100);
}

// Runs layout again even though PollInput() already did, so whatever moved since then is drawn
// where it now stands.
void UiModule::DrawOverlay() {
  UpdateLayout();
  BuildDrawList();
  if (!gl_) gl_ = std::make_unique<UiGlDrawer>();
  std::string err;
  // A context that cannot build our shaders says so once, not every frame.
  if (!gl_->Draw(drawList_, Screen::width(), Screen::height(), err) && !glReported_) {
    glReported_ = true;
    Log::Error("UI drawing: " + err);
  }
}

// Keeps the drawer object itself, so a later draw creates its GL objects again.
void UiModule::ReleaseGl() {
  if (gl_) gl_->Release();
}

// Layout precedes event processing so that pointers are tested against current rectangles, not
// those of the previous frame.
void UiModule::PollInput() {
  HookRenderer();
  UpdateLayout();
  pointers_.Collect(engine_.GetModule<InputModule>(), samples_);
  events_->Process(samples_);
}

// Drops presses and hovers so none carries over to the next scene. The script finger is forgotten
// as well, and a new "down" is accepted without an "up" first.
void UiModule::SceneChanging() {
  events_->Reset();
  pointers_.Clear();
  scriptFingerDown_ = false;
}

// Plays a scripted finger on a named object. It goes through the input module's queue when there
// is one, and straight to the pointer collection otherwise. The finger's state is tracked here, so
// an "up" without a "down", or a second press before the lift, is refused with a message.
bool UiModule::ScriptPress(const std::string& name, const std::string& action, std::string& error) {
  if (action != "down" && action != "up" && action != "click") {
    error = "unknown ui action '" + action + "' (down, up or click)";
    return false;
  }
  InputModule* input = engine_.GetModule<InputModule>();
  auto press = [&](const glm::vec2& at) {
    if (input) input->QueueFinger(InputModule::FingerSource::Script, kScriptFinger, TouchPhase::Began, at);
    else pointers_.Press(kScriptFinger, at);
    scriptFingerDown_ = true;
    scriptFingerAt_ = at;
  };
  auto lift = [&] {
    if (input) input->QueueFinger(InputModule::FingerSource::Script, kScriptFinger, TouchPhase::Ended, scriptFingerAt_);
    else pointers_.Release(kScriptFinger);
    scriptFingerDown_ = false;
  };
  // Handled before the object lookup: the lift uses the position of the press, so it works even if
  // the object has gone, and the name only appears in the error.
  if (action == "up") {
    if (!scriptFingerDown_) {
      error = "ui \"up\" on '" + name + "' while finger 9 is not down";
      return false;
    }
    lift();
    return true;
  }
  if (scriptFingerDown_) {
    error = "ui \"" + action + "\" on '" + name + "' while finger 9 is still down (send \"up\" first)";
    return false;
  }
  SceneObject* o = engine_.scene().Find(name);
  if (!o) {
    error = "no active UI object named '" + name + "' in the scene";
    return false;
  }
  RectTransform* rt = o->GetComponent<RectTransform>();
  if (!rt) {
    error = "'" + name + "' is not a UI object (it has no RectTransform)";
    return false;
  }
  // The press point comes from the rectangle's screen centre, so pending layout changes have to be
  // applied first.
  UpdateLayout();
  press(rt->ScreenCenter());
  if (action == "click") lift();
  return true;
}

// Refreshes the list first so the graphics count is current; graphics under inactive objects are
// not in it. A pointer has an "over" entry only while it is on an object.
nlohmann::json UiModule::Dump() {
  nlohmann::json j;
  EnsureList();
  j["canvases"] = canvases_.size();
  j["graphics"] = entries_.size();
  nlohmann::json ptrs = nlohmann::json::array();
  for (int id : events_->PointerIds()) {
    const PointerEventData* p = events_->GetPointer(id);
    nlohmann::json pj;
    pj["id"] = id;
    pj["x"] = p->position.x;
    pj["y"] = p->position.y;
    pj["pressed"] = p->pressed;
    pj["overUi"] = p->pressedOverUi;
    if (SceneObject* o = p->enterObject()) pj["over"] = o->name;
    ptrs.push_back(pj);
  }
  j["pointers"] = ptrs;
  return j;
}

}  // namespace engine
