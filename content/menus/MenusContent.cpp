/*
 * Connects the menus and the shop to the engine: it furnishes scenes, adds console commands and
 * reports the state as JSON. Register installs a module whose SceneChanged calls Furnish, which
 * has MenusLayout build the widgets and ShopScenery the goods. The commands and dumps look up the
 * live UImanage at each call and hold no pointer to it, so they keep working across scene changes
 * and answer with an error or null where a scene has no menus. Panel and Slider act through the
 * same methods and widgets that the player's input uses.
 */
#include "content/menus/MenusContent.h"

#include <charconv>
#include <cmath>

#include "content/menus/MenusLayout.h"
#include "content/shop/ShopScenery.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Text.h"
#include "game/character/FollowCameraRig.h"
#include "game/character/PlayerInfo.h"
#include "game/character/WeaponBase.h"
#include "game/core/AudioManager.h"
#include "game/core/ShownText.h"
#include "game/core/UiTexts.h"
#include "game/facade/GameFacade.h"
#include "game/missions/TaskDialog.h"
#include "game/ui/FloatingLabel.h"
#include "game/ui/ShopCollider.h"
#include "game/ui/UImanage.h"
#include "game/ui/WeaponItem.h"
#include "game/ui/WeaponShop.h"

namespace content {

namespace {

// After every scene build: the menus' panels and the shop, where the scene has the menus.
class MenusFurnisher : public engine::EngineModule {
 public:
  explicit MenusFurnisher(engine::Engine& e) : engine_(e) {}
  void SceneChanged() override { MenusContent::Furnish(engine_.scene()); }

 private:
  // A reference, so the engine has to outlive the module.
  engine::Engine& engine_;
};

// Prefers the facade's own menus and searches the scene only when there is no facade or its
// reference is empty. Returns null when neither way finds any, which callers must check.
game::UImanage* Menus() {
  game::GameFacade* f = game::GameFacade::Instance();
  if (f && f->uImanage) return f->uImanage.get();
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  auto found = e->scene().FindObjectsOfType<game::UImanage>();
  return found.empty() ? nullptr : found.front();
}

// Rounds to thousandths so that float noise stays out of the dump: 0.30000001 becomes 0.3.
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }

// A missing slider gives JSON null, which a reader can tell from a slider standing at 0.
nlohmann::json Value(const engine::Ref<engine::Slider>& s) {
  return s ? nlohmann::json(Round3(s->value())) : nlohmann::json();
}

// Null when there is no mixer or when GetFloat doesn't know the parameter; a level of 0 dB is a
// real value.
nlohmann::json Db(const char* parameter) {
  engine::AudioMixer* m = game::AudioManager::Mixer();
  float dB = 0.0f;
  if (!m || !m->GetFloat(parameter, dB)) return nullptr;
  return Round3(dB);
}

bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

// Each registration is guarded by a check for its own name, so a second call adds nothing twice.
void MenusContent::Register(engine::Engine& e) {
  if (!e.GetModule<MenusFurnisher>()) e.AddModule<MenusFurnisher>(e);
  if (!e.HasDumpPart("ui", "menus")) e.ExtendDumpSection("ui", "menus", [] { return Dump(); });
  if (!e.HasDumpPart("audio", "mixer")) e.ExtendDumpSection("audio", "mixer", [] { return DumpMixer(); });
  engine::Console& c = e.console();
  if (!c.Has("panel"))
    c.Register("panel",
               "panel <pause|upgrade|settings|quest|legend|shop|dead|close>: opens that panel as its button does (shop: "
               "the firearms list; dead: the death panel and the respawn after it); close: resumes, closes the shop or "
               "slides the legend out",
               engine::Console::Args{1, 1}, Panel);
  if (!c.Has("sp"))
    c.Register("sp", "sp N: sets the unspent skill points to N (a whole number, 0 or more)", engine::Console::Args{1, 1},
               [](const std::vector<std::string>& args) -> engine::Console::Result {
                 game::GameFacade* f = game::GameFacade::Instance();
                 if (!f) return {false, "sp: there is no game facade in this scene"};
                 int n = 0;
                 const std::string& t = args[0];
                 // from_chars skips no spaces and takes no plus sign. Comparing end with the end
                 // of the text rejects "12abc", where 12 alone would parse, and a number too large
                 // for int comes back through ec.
                 auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
                 if (ec != std::errc() || end != t.data() + t.size() || n < 0)
                   return {false, "sp: '" + t + "' is not a whole number of 0 or more"};
                 f->userData.Sp = n;
                 // The points are already stored by now; without menus there is just nothing to
                 // refresh.
                 if (game::UImanage* ui = Menus()) ui->UpdateSd();
                 return {true, "skill points " + std::to_string(n)};
               });
  if (!c.Has("slider"))
    c.Register("slider",
               "slider <mainVolume|music|sound|viewDistance|screenSpeed|dictanceCamera> V: moves a settings slider to V "
               "(clamped to its range), as a drag would",
               engine::Console::Args{2, 2}, Slider);
}

// Does nothing in a scene without UImanage, and works on the first one found where there are
// several.
void MenusContent::Furnish(engine::Scene& s) {
  auto found = s.FindObjectsOfType<game::UImanage>();
  if (found.empty()) return;
  game::UImanage& ui = *found.front();
  // Once per scene: the menus' own widgets mark it.
  if (ui.music) return;
  engine::Scene::BuildScope scope(s);
  // Goes before the text pass below: Build sets languageText, which the exclusion list reads, and
  // creates the labels that FollowAll is to cover. It also sets music, the field the guard above
  // tests.
  MenusLayout::Build(ui);
  ShopScenery::Build(s, ui);
  // Every text of the canvas shows in the chosen language, the HUD's and the missions' too; the
  // dialogue shows its own lines (it types them out), and the language's name shows as itself.
  std::vector<const engine::Text*> asIs = {ui.languageText.get()};
  for (game::TaskDialog* d : s.FindObjectsOfType<game::TaskDialog>())
    asIs.insert(asIs.end(), {d->titleText.get(), d->contentText.get(), d->enterText.get()});
  game::ShownText::FollowAll(ui.gameObject(), asIs);
}

// Reads args[0] without a check, relying on the command's registered argument count of one. The
// reply is put together after the action, so it names the panel that is really open, which need
// not be the one asked for.
engine::Console::Result MenusContent::Panel(const std::vector<std::string>& args) {
  game::UImanage* ui = Menus();
  if (!ui) return {false, "panel: there are no menus in this scene"};
  const std::string& p = args[0];
  if (p == "pause") {
    // Only a facade with hiddenAttack set refuses; without a facade the pause goes ahead.
    if (game::FacadeServices* f = ui->facade.get(); f && f->hiddenAttack)
      return {false, "panel: the host hides combat; the pause button does nothing"};
    ui->PauseGame();
  } else if (p == "upgrade" || p == "settings" || p == "quest") {
    // Pressing a page's button on its own open page goes back to the pause panel: open it only.
    if (ui->OpenPage() != p) {
      if (p == "upgrade") ui->UpRole();
      if (p == "settings") ui->GameSet();
      if (p == "quest") ui->QuestSet();
    }
  } else if (p == "legend") {
    ui->LegendPanelShow();
  } else if (p == "shop") {
    // OpenFarShop's outcome is read from shopOpen, as the call itself reports nothing here.
    ui->OpenFarShop();
    if (!ui->shopOpen) return {false, "panel: this scene has no shop"};
  } else if (p == "dead") {
    ui->ShowDeadPanle();
  } else if (p == "close") {
    // Closes one layer per call, the legend first. With the legend out over the pause panel, the
    // first close slides the legend away and the second resumes the game.
    if (ui->legendShown) ui->LegendPanelClose();
    else if (ui->shopOpen) ui->CloseShop();
    else ui->CLosePanle();
  } else {
    return {false, "panel: unknown panel '" + p + "' (pause, upgrade, settings, quest, legend, shop, dead, close)"};
  }
  return {true, "panel " + ui->OpenPanel() + " open, time scale " + game::UserData::FormatNumber(engine::Time::timeScale())};
}

// Finds the slider by the same names that MenusLayout gives the widgets. A known name whose field
// is still empty ends in the same error as an unknown one.
engine::Console::Result MenusContent::Slider(const std::vector<std::string>& args) {
  game::UImanage* ui = Menus();
  if (!ui) return {false, "slider: there are no menus in this scene"};
  const std::string& name = args[0];
  engine::Slider* s = name == "mainVolume"       ? ui->mainVolume.get()
                      : name == "music"          ? ui->music.get()
                      : name == "sound"          ? ui->sound.get()
                      : name == "viewDistance"   ? ui->viewDistance.get()
                      : name == "screenSpeed"    ? ui->screenSpeed.get()
                      : name == "dictanceCamera" ? ui->dictanceCamera.get()
                                                 : nullptr;
  if (!s)
    return {false, "slider: unknown slider '" + name +
                       "' (mainVolume, music, sound, viewDistance, screenSpeed, dictanceCamera)"};
  const std::string& text = args[1];
  float v = 0.0f;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The finite check is needed because from_chars also accepts "inf" and "nan" as floats.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return {false, "slider: '" + text + "' is not a number"};
  // SetValue, unlike the SetValueWithoutNotify used while building, lets the slider's listeners
  // apply the setting. The reply reads the value back, so it shows the result of the clamping.
  s->SetValue(v);
  return {true, name + " = " + game::UserData::FormatNumber(s->value()) + " (range " +
                    game::UserData::FormatNumber(s->minValue()) + " to " + game::UserData::FormatNumber(s->maxValue()) +
                    ")"};
}

// Without a mixer the whole part is null; with one, a single unknown parameter is null on its own.
nlohmann::json MenusContent::DumpMixer() {
  if (!game::AudioManager::Mixer()) return nullptr;
  return {{"mixer", {{"main", Db("main")}, {"music", Db("music")}, {"sound", Db("sound")}}}};
}

// Needs both the menus and the facade, since it sets what the widgets show beside the stored user
// data. Values that depend on an optional object fall back to null, 0 or an empty text, so most
// keys are present even in a partly built scene.
nlohmann::json MenusContent::Dump() {
  game::UImanage* ui = Menus();
  game::GameFacade* f = game::GameFacade::Instance();
  if (!ui || !f) return nullptr;
  const game::UserData& d = f->userData;
  nlohmann::json j;
  j["panel"] = ui->OpenPanel();
  j["page"] = ui->OpenPage();
  j["timeScale"] = Round3(engine::Time::timeScale());
  engine::Camera* cam = engine::Camera::main();
  float cameraDistance = 0.0f;
  if (game::CameraFraming* framing = f->ct.get()) cameraDistance = framing->CameraDistance;
  // Puts three views of a setting side by side: the slider's position, the saved value and the
  // place where it takes effect, such as farClip for the view distance. A difference between them
  // shows which step was missed.
  j["settings"] = {
      {"mainVolume", Value(ui->mainVolume)},
      {"music", Value(ui->music)},
      {"sound", Value(ui->sound)},
      {"viewDistance", Value(ui->viewDistance)},
      {"screenSpeed", Value(ui->screenSpeed)},
      {"dictanceCamera", Value(ui->dictanceCamera)},
      {"saved", {{"musicValue", d.musicValue}, {"soundValue", d.soundValue}, {"viewDistance", d.viewDistance},
                 {"screenSpeed", d.screenSpeed}, {"qualityLevel", d.qualityLevel}, {"language", d.language}}},
      {"farClip", cam ? nlohmann::json(Round3(cam->farClipPlane)) : nlohmann::json()},
      {"cameraDistance", Round3(cameraDistance)},
      {"quality", engine::QualitySettings::GetQualityLevel()},
      {"language", game::UiTexts::Language()},
  };
  // The levels are a bare array, so their order is part of the format. It matches the eight rows
  // of the upgrade page.
  j["upgrade"] = {{"Sp", d.Sp},
                  {"spText", ui->sp ? ui->sp->text : ""},
                  {"MaxHP", d.MaxHP},
                  {"hpRegain", d.hpRegain},
                  {"power", d.power},
                  {"levels", {d.MaxHp_Sp, d.SuperHp, d.power_Sp, d.damage_Sp, d.nearAttackSpeed_Sp,
                              d.farAttackSpeed_Sp, d.carMaxSpeed_Sp, d.carAddSpeed_Sp}},
                  {"experienceText", ui->upgradeExperience ? ui->upgradeExperience->text : ""},
                  {"expSd", Value(ui->expSd)}};
  j["legend"] = ui->legendShown;
  j["dead"] = Shown(ui->deadPanel);
  nlohmann::json shop;
  shop["open"] = ui->shopOpen;
  shop["list"] = ui->isFarWeaponShop ? "far" : "near";
  // The index counts within the list named just above and means nothing without it.
  shop["index"] = ui->isFarWeaponShop ? ui->farWeaponIndex : ui->nearWeaponIndex;
  shop["items"] = {{"far", ui->farWeapons.size()}, {"near", ui->nearWeapons.size()}};
  // What is on sale and where it stands in the scenery while it is not on the display spot.
  auto stock = [](const std::vector<engine::Ref<game::WeaponItem>>& list) {
    // Made an array explicitly, so an empty list is dumped as [] and not as null.
    nlohmann::json out = nlohmann::json::array();
    for (const engine::Ref<game::WeaponItem>& i : list) {
      // Empty references are left out here but still counted in "items", so the stock can be the
      // shorter of the two.
      if (!i) continue;
      const glm::vec3 at = i->weaponTransform ? i->weaponTransform->position() : glm::vec3(0.0f);
      out.push_back({{"weapon", std::string(game::AnimatorStates::Name(i->nowWeaponType))},
                     {"place", {Round3(at.x), Round3(at.y), Round3(at.z)}}});
    }
    return out;
  };
  shop["stock"] = {{"far", stock(ui->farWeapons)}, {"near", stock(ui->nearWeapons)}};
  shop["cash"] = ui->shopMoney ? ui->shopMoney->text : "";
  // True as soon as one shop zone in the scene shows its buttons.
  bool buttons = false;
  for (game::ShopCollider* c : engine::Engine::Current()->scene().FindObjectsOfType<game::ShopCollider>())
    buttons = buttons || Shown(c->shopUi);
  shop["buttons"] = buttons;
  // With no current weapon, "weapon" is null and the other keys of this block are absent.
  if (game::WeaponItem* item = game::WeaponShop::Current(*ui)) {
    shop["weapon"] = item->weaponName;
    shop["shownName"] = ui->weaponName ? ui->weaponName->text : "";
    shop["price"] = item->weaponPrice;
    shop["owned"] = item->isWeapon;
    shop["ammo"] = item->maxButtleNum;
    shop["showing"] = item->showObj ? item->showObj->gameObject()->name : "";
    const auto& poses = ui->isFarWeaponShop ? ui->weaponPos : ui->nearPos;
    // Entry 1 of the position list is the display spot, so a shorter list has none and onDisplay
    // is false. The tolerance absorbs float error: an object 0.0005 away counts as on the spot,
    // one 0.002 away doesn't.
    const engine::Transform* spot = poses.size() >= 2 ? poses[1].get() : nullptr;
    shop["onDisplay"] = spot && item->showObj && glm::distance(item->showObj->position(), spot->position()) < 1e-3f;
  } else {
    shop["weapon"] = nullptr;
  }
  j["shop"] = shop;
  // The floating texts on screen now (what a purchase or the respawn told the player).
  nlohmann::json messages = nlohmann::json::array();
  for (game::FloatingLabel* l : engine::Engine::Current()->scene().FindObjectsOfType<game::FloatingLabel>())
    if (l->gameObject()->activeInHierarchy())
      if (auto* t = l->gameObject()->GetComponent<engine::Text>(); t && !t->text.empty()) messages.push_back(t->text);
  j["messages"] = messages;
  // Every text the canvas shows now, in the order of its hierarchy.
  nlohmann::json texts = nlohmann::json::array();
  for (engine::Text* t : ui->gameObject()->GetComponentsInChildren<engine::Text>())
    if (t->gameObject()->activeInHierarchy() && !t->text.empty()) texts.push_back(t->text);
  j["texts"] = texts;
  // The outer key is the part's name within the "ui" section, as DumpMixer does with "mixer" for
  // "audio".
  return {{"menus", j}};
}

}  // namespace content
