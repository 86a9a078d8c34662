/*
 * Turns the mission book into live scene objects and exposes them to the dump and the console.
 * Register installs a module that calls Build on each scene change. Build needs a city layout and
 * a facade without task managers; it creates the dialogue, the quest panel, the trigger zones and
 * the light columns, then hands the filled managers to the facade. Dump and Command work on that
 * same facade list, so a giver's index means the same thing in both.
 */
#include "content/missions/MissionContent.h"

#include "content/missions/MissionTexts.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "content/city/CityInfo.h"
#include "content/city/CityScene.h"
#include "content/missions/MissionBook.h"
#include "content/missions/MissionMapMark.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/character/PlayerInfo.h"
#include "game/facade/GameFacade.h"
#include "game/missions/ActTask.h"
#include "game/missions/QuestList.h"
#include "game/missions/QuestPanel.h"
#include "game/missions/ShownLabel.h"
#include "game/missions/TaskDialog.h"
#include "game/missions/TaskManager.h"

namespace content {

namespace {

using Result = engine::Console::Result;
using TT = game::AnimatorStates::TaskType;

constexpr int kZoneLayer = 2;
// Half extents, measured from the zone's centre. Zone doubles them for the collider and raises the
// centre by y, so 1.5 makes a box 3 high standing on the ground. The point command subtracts the
// same y to get back to the ground.
const glm::vec3 kGiverZoneHalf{2.0f, 1.5f, 2.0f};
const glm::vec3 kPointZoneHalf{2.5f, 2.0f, 2.5f};
// A delivery zone covers 10 by 10 on the ground, against 5 by 5 for a point reached on foot.
const glm::vec3 kDeliveryZoneHalf{5.0f, 2.5f, 5.0f};

// Builds the givers once the city stands (the facade has run its own set-up by then).
class MissionArrival : public engine::EngineModule {
 public:
  explicit MissionArrival(engine::Engine& e) : engine_(e) {}
  // The result is ignored on purpose: Build returns false for a scene without a city and for one
  // whose givers already exist, and neither is an error here.
  void SceneChanged() override { MissionContent::Build(engine_.scene()); }

 private:
  engine::Engine& engine_;
};

// Takes the point on the ground, not the box's centre. Callers that hang something below the zone
// must allow for the lift of half.y.
engine::SceneObject* Zone(engine::Scene& s, const std::string& name, engine::SceneObject* parent, glm::vec3 ground,
                          glm::vec3 half) {
  engine::SceneObject* o = s.CreateObject(name, parent);
  o->SetLayer(kZoneLayer);
  // The book's places are city coordinates, and point zones are children of a giver's zone, so the
  // position is set directly and not as a local offset.
  o->transform()->SetPosition(ground + glm::vec3(0.0f, half.y, 0.0f));
  auto* c = o->AddComponent<engine::BoxCollider>();
  c->SetSize(2.0f * half);
  // As a trigger the box reports who enters it without blocking the way.
  c->SetIsTrigger(true);
  return o;
}

// A column of light seen from across the city, and a label above the heads.
engine::TextMesh* Marker(engine::Scene& s, engine::SceneObject* parent, float groundBelow, const glm::vec4& color,
                         float radius, const std::string& text) {
  engine::SceneObject* beam = s.CreateObject("beam", parent);
  // The parent's centre floats groundBelow above the ground, so that is taken off first. For a
  // giver's 1.5 the local height is 28.5, which is 30 above the ground and half of the column's
  // 60.
  beam->transform()->SetLocalPosition(glm::vec3(0.0f, -groundBelow + 30.0f, 0.0f));
  auto mat = engine::Material::Create(color, "mission_beam");
  // Unlit keeps the column's colour the same at any time of day, and transparent lets the alpha of
  // the passed colour take effect.
  mat->unlit = true;
  mat->transparent = true;
  beam->AddComponent<engine::MeshRenderer>(engine::Mesh::Cylinder(radius, 60.0f, 16), mat)->castShadows = false;
  engine::SceneObject* label = s.CreateObject("label", parent);
  // Above awnings and car roofs, large enough to read from across a street.
  label->transform()->SetLocalPosition(glm::vec3(0.0f, -groundBelow + 5.5f, 0.0f));
  auto* t = label->AddComponent<engine::TextMesh>();
  t->text = text;
  // Paler than the column, so it reads against a light facade too.
  t->color = glm::vec4(glm::mix(glm::vec3(color), glm::vec3(1.0f), 0.45f), 1.0f);
  t->characterSize = 1.4f;
  t->fontSize = 48;
  label->AddComponent<game::ShownLabel>();
  // The caller gets the label because a point's text starts empty and its ActTask needs the mesh.
  return t;
}

// Builds the one dialogue that all givers share and leaves it hidden. The host object keeps the
// component, while the panel below it is what gets switched on and off.
game::TaskDialog* BuildDialog(engine::Scene& s, engine::SceneObject* canvas) {
  engine::SceneObject* host = engine::UiFactory::CreateStretched(canvas, "TaskDialog")->gameObject();
  auto* d = host->AddComponent<game::TaskDialog>();
  engine::UiPlacement at;
  at.anchor = {0.5f, 0.0f};
  at.pivot = {0.5f, 0.0f};
  at.position = {140.0f, 40.0f};  // clear of the walking joystick at the lower left
  at.size = {1300.0f, 360.0f};
  engine::Image* back = engine::UiFactory::CreateImage(host, "taskDialogPanel", at, {0.05f, 0.06f, 0.09f, 0.86f});
  engine::SceneObject* panel = back->gameObject();
  d->panel = panel;
  engine::UiPlacement title;
  title.anchor = {0.0f, 1.0f};
  title.pivot = {0.0f, 1.0f};
  title.position = {40.0f, -24.0f};
  title.size = {800.0f, 60.0f};
  d->titleText = engine::UiFactory::CreateText(panel, "taskDialogTitle", title, "", 44.0f);
  d->titleText->color = {1.0f, 0.82f, 0.3f, 1.0f};
  engine::UiPlacement line;
  line.anchor = {0.5f, 0.5f};
  line.position = {0.0f, 10.0f};
  line.size = {1220.0f, 170.0f};
  d->contentText = engine::UiFactory::CreateText(panel, "taskDialogLine", line, "", 38.0f);
  engine::UiPlacement exitAt;
  exitAt.anchor = {1.0f, 0.0f};
  exitAt.pivot = {1.0f, 0.0f};
  exitAt.position = {-300.0f, 24.0f};
  exitAt.size = {230.0f, 80.0f};
  engine::Button* exit = engine::UiFactory::CreateButton(panel, "taskDialogExit", exitAt, d->ExitButtonText);
  engine::UiPlacement enterAt = exitAt;
  // Both offsets run from the panel's right edge to the button's right edge. This button spans
  // -270 to -40 and the exit button -530 to -300, which leaves a gap of 30.
  enterAt.position = {-40.0f, 24.0f};
  engine::Button* enter = engine::UiFactory::CreateButton(panel, "taskDialogEnter", enterAt, d->EnterButtonText);
  d->exitButton = exit;
  d->enterButton = enter;
  // The caption is a child object of the button, so it has to be searched for; the loop below
  // copes with one that isn't found.
  d->exitText = exit->gameObject()->GetComponentInChildren<engine::Text>(true);
  d->enterText = enter->gameObject()->GetComponentInChildren<engine::Text>(true);
  for (engine::Text* t : {d->exitText.get(), d->enterText.get()})
    if (t) {
      t->fontSize = 36.0f;
      t->color = {0.1f, 0.1f, 0.1f, 1.0f};
    }
  // Only the panel is switched off, so the host and its TaskDialog stay active.
  panel->SetActive(false);
  (void)s;
  return d;
}

// Builds the hidden quest list and wires its two ways out: the close button to the panel itself,
// and cancelling a mission to the facade.
game::QuestPanel* BuildQuestPanel(engine::SceneObject* canvas, game::GameFacade* f) {
  engine::SceneObject* host = engine::UiFactory::CreateStretched(canvas, "QuestPanel")->gameObject();
  auto* q = host->AddComponent<game::QuestPanel>();
  engine::UiPlacement at;
  at.size = {1000.0f, 760.0f};
  engine::SceneObject* panel =
      engine::UiFactory::CreateImage(host, "questPanel", at, {0.05f, 0.06f, 0.09f, 0.9f})->gameObject();
  q->panel = panel;
  engine::UiPlacement title;
  title.anchor = {0.5f, 1.0f};
  title.pivot = {0.5f, 1.0f};
  title.position = {0.0f, -24.0f};
  title.size = {900.0f, 70.0f};
  engine::Text* heading = engine::UiFactory::CreateText(panel, "questTitle", title, "任务列表", 50.0f);
  heading->alignment = engine::TextAnchor::MiddleCenter;
  heading->color = {1.0f, 0.82f, 0.3f, 1.0f};
  engine::UiPlacement listAt;
  listAt.anchor = {0.5f, 1.0f};
  listAt.pivot = {0.5f, 1.0f};
  // Measured down from the panel's top, the title takes 24 to 94, the list 110 to 630 and the
  // close button 656 to 736 of the 760 available. A taller list would run into the button.
  listAt.position = {0.0f, -110.0f};
  listAt.size = {900.0f, 520.0f};
  engine::SceneObject* list = engine::UiFactory::CreateRect(panel, "taskList", listAt)->gameObject();
  // The group stacks the list's children 12 apart, so rows need no placement of their own.
  list->AddComponent<engine::VerticalLayoutGroup>()->spacing = 12.0f;
  q->taskList = list;
  engine::UiPlacement closeAt;
  closeAt.anchor = {0.5f, 0.0f};
  closeAt.pivot = {0.5f, 0.0f};
  closeAt.position = {0.0f, 24.0f};
  closeAt.size = {260.0f, 80.0f};
  engine::Button* close = engine::UiFactory::CreateButton(panel, "questClose", closeAt, "返回");
  // The listener keeps a Ref and tests it on each click, so a click does nothing once the panel
  // can't be reached.
  engine::Ref<game::QuestPanel> self(q);
  close->onClick.AddListener([self] {
    if (game::QuestPanel* p = self.get()) p->Close();
  });
  engine::Ref<game::GameFacade> facade(f);
  // Goes through the same CloseTask as the console's cancel, by mission title, and returns false
  // when the facade is gone.
  q->closeTask = [facade](const std::string& name) {
    game::GameFacade* g = facade.get();
    return g && g->CloseTask(name);
  };
  panel->SetActive(false);
  return q;
}

// Searches the current scene on each call and keeps no pointer, so a scene change can't leave a
// stale one. Null without an engine or a panel.
game::QuestPanel* FindQuestPanel() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->scene().FindObjectOfType<game::QuestPanel>(true) : nullptr;
}

// Rounds to two decimals, in double so the dump prints short numbers: 12.3456 becomes 12.35.
nlohmann::json Vec(const glm::vec3& v) {
  auto r = [](float f) { return std::round(static_cast<double>(f) * 100.0) / 100.0; };
  return nlohmann::json::array({r(v.x), r(v.y), r(v.z)});
}

game::GameFacade* Facade() { return game::GameFacade::Instance(); }

// The point a giver's running mission shows: its move point, else its delivery point.
game::ActTask* ShownPoint(const game::TaskManager& g) {
  // A current point that exists but isn't shown falls through to the list, where the first shown
  // entry wins. Null means the giver shows nothing.
  if (game::ActTask* a = g.actTask.get(); a && a->Shown()) return a;
  for (const engine::Ref<game::ActTask>& r : g.actTaskList)
    if (game::ActTask* a = r.get(); a && a->Shown()) return a;
  return nullptr;
}

// The whole string must be a number that isn't negative: "2x" stops early, "-1" fails the last
// test, and an empty or overflowing string fails too. On failure out may already have been
// written, so don't use it.
bool ParseIndex(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

std::string State(const game::TaskManager& g) { return g.Running() ? "active" : "offered"; }

}  // namespace

// The module, the dump section and the command are each added only when absent, so calling this
// again makes no duplicates of them.
void MissionContent::Register(engine::Engine& e) {
  MissionTexts::Register();
  if (!e.GetModule<MissionArrival>()) e.AddModule<MissionArrival>(e);
  if (!e.HasDumpSection("missions")) e.RegisterDumpSection("missions", [] { return Dump(); });
  if (!e.console().Has("mission"))
    e.console().Register("mission",
                         "mission list | accept <giver index> | cancel <title> | point [giver index] | quests: the "
                         "city's missions (point teleports the player to the point a running mission shows; quests "
                         "opens or closes the quest list)",
                         engine::Console::Args{1, 2}, Command);
}

// Returns false before creating anything if the city, its layout or the facade is missing. A
// filled taskManagers list marks the scene as built, which stops a second set of givers.
bool MissionContent::Build(engine::Scene& s) {
  city::CityInfo* city = city::CityInfo::Find(s);
  game::GameFacade* f = Facade();
  if (!city || !city->layout || !f || !f->taskManagers.empty()) return false;
  {
    engine::Scene::BuildScope scope(s);
    engine::SceneObject* canvas = f->canvas.get();
    // Without a canvas the givers are still built, just with a null dialogue, which is why later
    // users of taskDialog test it.
    game::TaskDialog* dialog = canvas ? BuildDialog(s, canvas) : nullptr;
    if (canvas) BuildQuestPanel(canvas, f);
    engine::SceneObject* root = s.CreateObject("TaskManagers");
    for (const MissionBook::Giver& entry : MissionBook::Givers(*city->layout)) {
      engine::SceneObject* o = Zone(s, entry.name, root, entry.position, kGiverZoneHalf);
      auto* g = o->AddComponent<game::TaskManager>();
      g->npcName = entry.npcName;
      g->taskDialog = dialog;
      engine::SceneObject* marker = s.CreateObject("taskObj", o);
      // The marker sits at the zone's centre, 1.5 above the ground, hence kGiverZoneHalf.y as the
      // distance to the ground.
      marker->transform()->SetLocalPosition(glm::vec3(0.0f));
      Marker(s, marker, kGiverZoneHalf.y, {1.0f, 0.8f, 0.2f, 0.35f}, 0.5f, entry.npcName + " !");
      g->taskObj = marker;
      // Runs one step past the points on purpose; the extra step makes the delivery zone. With
      // three points, movePos gets point_0 to point_2 and then delivery at index 3. The points
      // come first so that a mission's firstPoint is also its index in movePos.
      for (size_t i = 0; i <= entry.points.size(); ++i) {
        const bool delivery = i == entry.points.size();
        const glm::vec3 half = delivery ? kDeliveryZoneHalf : kPointZoneHalf;
        engine::SceneObject* p = Zone(s, delivery ? "delivery" : "point_" + std::to_string(i), o,
                                      delivery ? entry.delivery : entry.points[i], half);
        auto* a = p->AddComponent<game::ActTask>();
        a->taskType = delivery ? TT::驾车到指定点 : TT::目标点移动;
        a->taskManager = g;
        // The parent here is the zone itself, whose centre is half.y above the ground, and that
        // differs between points and deliveries.
        engine::TextMesh* label = Marker(s, p, half.y, delivery ? glm::vec4(0.3f, 0.8f, 1.0f, 0.4f)
                                                                : glm::vec4(0.3f, 1.0f, 0.45f, 0.4f),
                                         delivery ? 2.5f : 1.2f, "");
        a->textMesh = label;
        a->textObj = label->gameObject();
        g->movePos.push_back(p);
      }
      // The manager holds its missions as parallel lists, where entry i of each belongs to mission
      // i. Every list gets a push for every mission, even for fields its kind doesn't use: a star
      // mission still pushes the default car and a time of 0. Skipping one would shift all later
      // missions in that list.
      for (const MissionBook::Mission& m : entry.chain) {
        g->taskType.push_back(m.type);
        g->car.push_back(m.car);
        g->roleType.push_back(m.group);
        g->leavel.push_back(m.goal);
        g->movePosIndex.push_back(m.firstPoint);
        g->titleMessages.push_back(m.title);
        g->messages.push_back(m.lines);
        g->moneys.push_back(m.money);
        g->taskProps.push_back(m.prop);
        g->taskTime.push_back(m.time);
      }
      // Appending in book order fixes the console's indices: 0 is giver_plaza and 5 is
      // giver_black.
      f->taskManagers.push_back(g);
    }
    // The shown point's marker on the minimap, laid under the player's own marker.
    if (engine::SceneObject* mini = f->miniMap.get()) {
      engine::Image* dot = engine::UiFactory::CreateImage(mini, "missionMark", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {22, 22}},
                                                          {1.0f, 0.8f, 0.2f, 0.95f});
      // The dot must not catch clicks meant for what lies under it.
      dot->raycastTarget = false;
      dot->gameObject()->SetActive(false);
      // The component goes on the root, not on the dot, because the dot itself starts switched
      // off.
      root->AddComponent<MissionMapMark>()->mark = dot->gameObject();
    }
  }
  // Comes last, when every manager has its points, missions and dialogue and is in the facade's
  // list.
  f->SetUpTaskManagers();
  return true;
}

// Gives null when there is no facade or no givers. Otherwise it lists every giver, and the running
// missions once more in detail.
nlohmann::json MissionContent::Dump() {
  game::GameFacade* f = Facade();
  if (!f || f->taskManagers.empty()) return nullptr;
  nlohmann::json givers = nlohmann::json::array(), active = nlohmann::json::array();
  for (size_t i = 0; i < f->taskManagers.size(); ++i) {
    game::TaskManager* g = f->taskManagers[i].get();
    // An empty entry is skipped but the index still counts it, so the printed index stays valid
    // for the console.
    if (!g) continue;
    const int m = g->nowTaskIndex;
    givers.push_back({{"index", i},
                      {"name", g->gameObject()->name},
                      {"npcName", g->npcName},
                      {"title", g->TitleOf(m)},
                      {"mission", m},
                      {"missions", g->MissionCount()},
                      {"state", State(*g)},
                      {"position", Vec(g->Position())}});
    if (!g->Running()) continue;
    nlohmann::json point = nullptr;
    if (game::ActTask* a = ShownPoint(*g))
      point = {{"name", a->gameObject()->name}, {"position", Vec(a->transform()->position())}, {"label", a->Label()}};
    // A negative value means there is no time to show and is dumped as null; otherwise it is
    // rounded to tenths, so 12.34 becomes 12.3.
    const float left = g->TimeLeft();
    active.push_back({{"title", g->TitleOf(m)},
                      {"giver", i},
                      {"type", static_cast<int>(g->TypeOf(m))},
                      {"typeName", std::string(game::AnimatorStates::Name(g->TypeOf(m)))},
                      {"goal", g->GoalOf(m)},
                      {"progress", g->Progress()},
                      {"timeLeft", left >= 0.0f ? nlohmann::json(std::round(left * 10.0f) / 10.0f) : nlohmann::json()},
                      {"point", point}});
  }
  nlohmann::json dialog = nullptr;
  // Any giver would do, as Build gave them all the same dialogue; the first is simply at hand.
  if (game::TaskManager* g0 = f->taskManagers.front().get())
    if (game::TaskDialog* d = g0->taskDialog.get())
      dialog = {{"open", d->IsOpen()},
                {"speaker", d->titleText ? d->titleText->text : std::string()},
                {"line", d->contentText ? d->contentText->text : std::string()},
                {"enter", d->enterText ? d->enterText->text : std::string()}};
  nlohmann::json quests = nullptr;
  if (game::QuestPanel* q = FindQuestPanel()) quests = {{"open", q->IsOpen()}, {"records", q->RecordCount()}};
  // The minimap marker: where it sits on the map image, and from the minimap frame's middle
  // (the player's marker) in map units.
  nlohmann::json mapMark = nullptr;
  if (engine::Engine* e = engine::Engine::Current())
    for (MissionMapMark* mm : e->scene().FindObjectsOfType<MissionMapMark>()) {
      engine::SceneObject* o = mm->mark.get();
      engine::RectTransform* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
      engine::RectTransform* map = f->miniMap ? f->miniMap->GetComponent<engine::RectTransform>() : nullptr;
      if (!rt || !map) continue;
      // The mark's offset is relative to the map image, which has its own offset in the frame, so
      // the two add up. A mark at (30, -10) on a map at (-25, 5) is (5, -5) from the player.
      const glm::vec2 at = rt->anchoredPosition(), fromPlayer = at + map->anchoredPosition();
      auto r = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
      mapMark = {{"shown", o->activeInHierarchy()},
                 {"point", mm->pointName},
                 {"onMap", {r(at.x), r(at.y)}},
                 {"fromPlayer", {r(fromPlayer.x), r(fromPlayer.y)}}};
    }
  return {{"givers", givers},
          {"active", active},
          {"mapMark", mapMark},
          {"questList", game::QuestList::Titles(*f)},
          {"questPanel", quests},
          {"dialog", dialog}};
}

// The first argument is the verb. Each verb checks its own argument count, because the registered
// range of 1 to 2 can't tell list from accept.
Result MissionContent::Command(const std::vector<std::string>& a) {
  const std::string usage = "usage: mission list | accept <giver index> | cancel <title> | point [giver index] | quests";
  if (a.empty()) return {false, usage};
  game::GameFacade* f = Facade();
  if (!f || f->taskManagers.empty()) return {false, "mission: there are no mission givers in this scene"};
  const int count = static_cast<int>(f->taskManagers.size());
  // Returns an error text, or an empty string once out is set. With six givers, "6" and "x" are
  // both refused with the range 0 to 5.
  auto giverAt = [&](const std::string& s, game::TaskManager*& out) -> std::string {
    int i = 0;
    if (!ParseIndex(s, i) || i >= count || !f->taskManagers[static_cast<size_t>(i)])
      return "mission " + a[0] + ": '" + s + "' is not a giver index (0 to " + std::to_string(count - 1) + ")";
    out = f->taskManagers[static_cast<size_t>(i)].get();
    return {};
  };
  const std::string& verb = a[0];
  if (verb == "list") {
    if (a.size() != 1) return {false, usage};
    std::string out;
    for (int i = 0; i < count; ++i) {
      game::TaskManager* g = f->taskManagers[static_cast<size_t>(i)].get();
      if (!g) continue;
      const int m = g->nowTaskIndex;
      if (!out.empty()) out += '\n';
      // A running mission reads like "0 老陈: 熟悉街道 (active, 1/3)"; an offered one has no count.
      out += std::to_string(i);
      out += ' ';
      out += g->npcName;
      out += ": ";
      out += g->TitleOf(m);
      out += " (";
      out += State(*g);
      if (g->Running())
        out += ", " + std::to_string(g->Progress()) + "/" + std::to_string(g->GoalOf(m));
      out += ")";
    }
    return {true, out};
  }
  if (verb == "accept") {
    if (a.size() != 2) return {false, "usage: mission accept <giver index>"};
    game::TaskManager* g = nullptr;
    if (std::string e = giverAt(a[1], g); !e.empty()) return {false, e};
    // Checked before the dialogue is touched, so a refused accept leaves an open panel as it was.
    if (g->Running()) return {false, "mission accept: " + g->npcName + "'s " + g->TitleOf(g->nowTaskIndex) + " is already running"};
    // Accepting here stands for the dialogue's accept button: the panel closes as it would.
    if (game::TaskDialog* d = g->taskDialog.get(); d && d->IsOpen()) d->OnExitDialog();
    g->AcceptTask();
    return {true, "accepted " + g->TitleOf(g->nowTaskIndex) + " from " + g->npcName};
  }
  if (verb == "cancel") {
    if (a.size() != 2) return {false, "usage: mission cancel <title>"};
    if (!f->CloseTask(a[1])) return {false, "mission cancel: no running mission is titled '" + a[1] + "'"};
    return {true, "cancelled " + a[1]};
  }
  if (verb == "quests") {
    if (a.size() != 1) return {false, "usage: mission quests"};
    game::QuestPanel* q = FindQuestPanel();
    if (!q) return {false, "mission quests: this scene has no quest list"};
    // Toggles the list, so the state is read afterwards to report the new one.
    q->QuestSet();
    std::string titles;
    // Each title brings its own leading space, which also separates the first from the colon.
    for (const std::string& t : game::QuestList::Titles(*f)) titles += " " + t;
    return {true, std::string(q->IsOpen() ? "quest list open:" : "quest list closed:") +
                      (titles.empty() ? " no running missions" : titles)};
  }
  if (verb == "point") {
    game::ActTask* shown = nullptr;
    // With an index only that giver is asked. Without one, the first running giver in list order
    // that shows a point is taken.
    if (a.size() == 2) {
      game::TaskManager* g = nullptr;
      if (std::string e = giverAt(a[1], g); !e.empty()) return {false, e};
      shown = ShownPoint(*g);
      if (!shown) return {false, "mission point: " + g->npcName + " shows no point"};
    } else {
      for (const engine::Ref<game::TaskManager>& r : f->taskManagers)
        if (game::TaskManager* g = r.get(); g && !shown && g->Running()) shown = ShownPoint(*g);
      if (!shown) return {false, "mission point: no running mission shows a point"};
    }
    const glm::vec3 p = shown->transform()->position();
    // The point's zone stands on the ground; the player arrives on the ground inside it.
    const float ground = p.y - (shown->taskType == TT::驾车到指定点 ? kDeliveryZoneHalf.y : kPointZoneHalf.y);
    // Teleport takes its coordinates as text, like console arguments, so 343.5 is passed as
    // "343.500".
    char x[32], y[32], z[32];
    std::snprintf(x, sizeof x, "%.3f", p.x);
    std::snprintf(y, sizeof y, "%.3f", ground);
    std::snprintf(z, sizeof z, "%.3f", p.z);
    Result r = city::CityScene::Teleport({x, y, z});
    // A refused teleport passes its own message on.
    if (!r.ok) return r;
    // A point's parent is its giver's zone, so the answer names both, as in giver_docks/point_0.
    return {true, "at " + shown->gameObject()->transform()->parent()->gameObject()->name + "/" +
                      shown->gameObject()->name + " (" + shown->Label() + ")"};
  }
  return {false, "mission: no '" + verb + "' (" + usage + ")"};
}

}  // namespace content
