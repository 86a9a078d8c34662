#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/EngineModule.h"
#include "engine/ui/AtlasLibrary.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerInputAdapter.h"
#include "engine/ui/UiGlDrawer.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Component;
class Engine;
class LayoutElement;
class LayoutGroup;
class RectMask;
class RectTransform;
class Font;
class Graphic;
class Selectable;
class SceneObject;
class UiTexture;

// The UI subsystem: canvases, the layout pass, hit tests, the event system fed from the input
// module (every finger its own pointer, the mouse too), sprite atlases, the font, and the draw
// list. Layout, hit tests, events and text measuring work headless; once the renderer has a
// window the draw list is drawn in its 2D pass after the scene, and 3D texts in its world pass.
// Add it after the input module, so that its events see this frame's input. Adds the dump
// section "ui".
class UiModule : public EngineModule {
 public:
  explicit UiModule(Engine& engine);
  ~UiModule() override;
  UiModule(const UiModule&) = delete;
  UiModule& operator=(const UiModule&) = delete;

  // The UI module of the current engine, or null.
  static UiModule* Current();

  EventSystem& events() { return *events_; }
  PointerInputAdapter& pointers() { return pointers_; }
  AtlasLibrary& atlases() { return atlases_; }
  // Null when no font could be loaded (texts then measure as empty and draw nothing).
  Font* font() const { return font_.get(); }
  void SetFont(std::shared_ptr<Font> font);

  // ---- layout ----
  // Canvases follow the screen, layout groups place their children, rectangles keep their
  // anchored positions, and the draw order is rebuilt. Runs before the events of every frame and
  // before drawing; call it to read positions right after changing a layout or the screen.
  void UpdateLayout();
  void MarkDirty() { dirty_ = true; }
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  size_t graphicCount();

  // ---- hit tests ----
  // The topmost raycast target under a screen point (pixels, bottom-left origin).
  UiRaycastResult RaycastTop(const glm::vec2& screen);
  // Every raycast target under the point, topmost first.
  void RaycastAll(const glm::vec2& screen, std::vector<UiRaycastResult>& out);
  bool IsPointerOverUI(const glm::vec2& screen);

  // ---- drawing ----
  // The quads of every canvas in draw order, also headless (tests and benchmarks read it).
  const UiDrawList& BuildDrawList();
  const UiDrawList& drawList() const { return drawList_; }
  // The pages the draw list samples: the white page, the glyph pages, the atlas pages.
  const UiTexture* whiteTexture() const { return white_.get(); }
  // Deletes the GL objects while the window's context is still current.
  void ReleaseGl();

  // ---- scripted presses ----
  // Presses ("down"), lifts ("up") or taps ("click") finger 9 at the centre of the named active
  // object; false with a message for an unknown object or action, or a finger already in that
  // state. Goes through the input module when there is one, so the press is a real touch.
  bool ScriptPress(const std::string& objectName, const std::string& action, std::string& error);
  static constexpr int kScriptFinger = 9;

  nlohmann::json Dump();

  // The UI parts of one object, kept up to date as they are enabled and disabled, so the layout
  // pass and hit tests never search components.
  struct Node {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    LayoutGroup* layout = nullptr;
    LayoutElement* element = nullptr;
    Canvas* canvas = nullptr;
    std::vector<Graphic*> graphics;
    bool Empty() const { return !rect && !group && !mask && !layout && !element && !canvas && graphics.empty(); }
  };
  // Null for an object with no live UI part.
  const Node* NodeOf(const SceneObject* obj) const;

  // ---- called by the components ----
  // A UI component came alive or went away (OnEnable / OnDisable).
  void Join(Component* c);
  void Leave(Component* c);
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  void AddSelectable(Selectable* s);
  void RemoveSelectable(Selectable* s);

  void PollInput() override;
  void SceneChanging() override;

 private:
  struct Entry {
    Graphic* graphic;
    float alpha;
    UiClip clip;
    bool blocks;
  };
  void Walk(SceneObject* o, float alpha, UiClip clip, bool blocks, bool layout);
  // The hit record of entry i when the screen point lands on it, else an invalid one.
  UiRaycastResult HitAt(size_t i, const glm::vec2& screen) const;
  // Joins the parts that came alive before this module existed (once, at the first pass).
  void Rescan();
  void Rebuild(bool layout);
  void EnsureList();
  void HookRenderer();
  void DrawOverlay();

  Engine& engine_;
  std::unique_ptr<EventSystem> events_;
  PointerInputAdapter pointers_;
  std::vector<PointerSample> samples_;  // this frame's, storage kept
  AtlasLibrary atlases_;
  std::shared_ptr<Font> font_;
  std::unique_ptr<UiTexture> white_;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sortedCanvases_;  // drawing order, rebuilt in place
  std::vector<Selectable*> selectables_;
  std::vector<Entry> entries_;
  std::unordered_map<const SceneObject*, Node> nodes_;
  bool rescanned_ = false;
  bool dirty_ = true;
  UiDrawList drawList_;
  std::unique_ptr<UiGlDrawer> gl_;
  std::vector<UiGlDrawer::WorldVertex> worldVertices_;
  std::vector<UiGlDrawer::WorldCommand> worldCommands_;
  std::shared_ptr<bool> alive_;
  bool hooked_ = false;
  bool glReported_ = false;
  bool scriptFingerDown_ = false;
  glm::vec2 scriptFingerAt_{0.0f};
};

}  // namespace engine
