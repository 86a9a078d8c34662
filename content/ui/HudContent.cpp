/*
 * Registers the HUD's floating label template, its dump part and its console command, and reads
 * the HUD's state back as JSON. Dump gathers everything afresh on each call, from the scene's
 * buttons and from the facade's references, and changes no game values. Describe builds its
 * console line from Dump's result, so the two cannot disagree. Pieces of the HUD that are absent
 * come out as null, empty or missing keys, so a partly built scene can still be dumped.
 */
#include "content/ui/HudContent.h"

#include <charconv>
#include <cmath>

#include "content/touch/UiDumpRects.h"
#include "content/ui/HudLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/character/PlayerInfo.h"
#include "game/facade/GameFacade.h"
#include "game/ui/FloatingLabel.h"
#include "game/ui/SkillButton.h"
#include "game/ui/UImanage.h"
#include "game/ui/WeaponButton.h"

namespace content {

namespace {

double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }

// The leading whole number of a HUD text ("350/655" gives 350); null when it has none.
nlohmann::json Number(const engine::Text* t) {
  if (!t) return nullptr;
  int v = 0;
  const std::string& s = t->text;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Parsing starts at the very first character, so "Lv 3" or a leading space gives null, as does a
  // number too large for an int.
  if (ec != std::errc() || end == s.data()) return nullptr;
  return v;
}

// A missing image gives null, which scripts can tell from an empty bar at 0.0.
nlohmann::json Fill(const engine::Image* img) { return img ? nlohmann::json(Round4(img->fillAmount)) : nlohmann::json(); }

engine::SceneObject* MakeLabel(engine::Scene& s) {
  engine::SceneObject* o = s.CreateObject("showText");
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 70});
  auto* t = o->AddComponent<engine::Text>();
  t->fontSize = 44;
  t->alignment = engine::TextAnchor::MiddleCenter;
  // Keeps a long message on one line, even when it is wider than the box.
  t->wrap = false;
  t->color = {1.0f, 0.92f, 0.35f, 1.0f};
  t->effect = engine::Text::Effect::Outline;
  o->AddComponent<game::FloatingLabel>();
  return o;
}

// The foot group is asked for last, so "foot" is reported only when none of the other three is
// found. Comparing pointers is enough here, since g is a copy of one of these constants.
const char* GroupShown(engine::Scene& s) {
  for (const char* g : {HudLayout::kCar, HudLayout::kPlane, HudLayout::kFly, HudLayout::kFoot})
    if (s.Find(g)) return g == HudLayout::kFoot ? "foot" : g == HudLayout::kCar ? "car" : g == HudLayout::kPlane ? "plane" : "fly";
  return "none";
}

}  // namespace

void HudContent::Register(engine::Engine& e) {
  e.RegisterTemplate(kTextTemplate, [](engine::Scene& s) { return MakeLabel(s); });
  // This part and the command are checked first, so a repeated Register call does not add them
  // twice.
  if (!e.HasDumpPart("ui", "hud")) e.ExtendDumpSection("ui", "hud", [] { return Dump(); });
  if (!e.console().Has("hud"))
    e.console().Register("hud", "hud: what the HUD shows (bars, level, experience, money, the button group)",
                         engine::Console::Args{0, 0}, [](const std::vector<std::string>&) -> engine::Console::Result {
                           if (!game::GameFacade::Instance()) return {false, "hud: there is no game facade in this scene"};
                           return {true, Describe()};
                         });
}

nlohmann::json HudContent::Dump() {
  engine::Engine* e = engine::Engine::Current();
  game::GameFacade* f = game::GameFacade::Instance();
  // Null, not an empty object: Describe tells by this that there is no HUD to report.
  if (!e || !f) return nullptr;
  // Brings the layout up to date before any rectangle is measured.
  if (engine::UiModule* ui = engine::UiModule::Current()) ui->UpdateLayout();
  nlohmann::json j;
  nlohmann::json buttons = nlohmann::json::array();
  for (game::SkillButton* b : e->scene().FindObjectsOfType<game::SkillButton>()) {
    auto* rt = b->gameObject()->GetComponent<engine::RectTransform>();
    // Hidden buttons are skipped, so "shown" would be true for each one listed and is dropped
    // below.
    if (!rt || !b->gameObject()->activeInHierarchy()) continue;
    nlohmann::json r = UiDumpRects::ScreenRect(*rt);
    r.erase("shown");
    // A button without a cooldown image reports a fill of 1.0, the same as a full one.
    buttons.push_back({{"name", b->gameObject()->name},
                       {"kind", std::string(game::AnimatorStates::Name(b->skillType))},
                       {"kindValue", static_cast<int>(b->skillType)},
                       {"rect", r},
                       {"pressed", b->pressed()},
                       {"cooling", b->cooling()},
                       {"fill", b->coolButton ? Fill(b->coolButton.get()) : nlohmann::json(1.0)}});
  }
  j["buttons"] = buttons;
  if (game::WeaponButton* w = f->uiButton.get(); w && w->gameObject()->activeInHierarchy()) {
    auto* rt = w->gameObject()->GetComponent<engine::RectTransform>();
    nlohmann::json r = rt ? UiDumpRects::ScreenRect(*rt) : nlohmann::json();
    // Without a RectTransform r is null, and erasing a key from a null value would throw.
    if (r.is_object()) r.erase("shown");
    const engine::Image* photo = w->weaponPhoto.get();
    j["weaponButton"] = {{"name", w->gameObject()->name},
                         {"rect", r},
                         {"pressed", w->pressed()},
                         {"text", w->weapon_text ? w->weapon_text->text : ""},
                         {"picture", photo && photo->sprite ? photo->sprite->name : ""}};
  } else {
    // The key stays present while the button is hidden or missing, so scripts can read it without
    // checking for it.
    j["weaponButton"] = nullptr;
  }
  j["group"] = GroupShown(e->scene());
  nlohmann::json v;
  // Without this object "values" holds only "crosshair"; readers must expect the other keys to be
  // absent.
  if (game::UImanage* m = f->uImanage.get()) {
    v["hp"] = Fill(m->HP.get());
    v["power"] = Fill(m->power.get());
    v["experience"] = Number(m->experience.get());
    v["experienceFill"] = Fill(m->Experience.get());
    v["level"] = Number(m->leave.get());
    v["star"] = Fill(m->star.get());
    v["money"] = Number(m->money.get());
    // Reads false both when the button is missing and when it is switched off.
    v["levelUpButton"] = m->roleUpButtom && m->roleUpButtom->activeSelf();
  }
  nlohmann::json cross;
  cross["target"] = f->crosshairTarget ? nlohmann::json(f->crosshairTarget->name) : nlohmann::json();
  // An exact match, alpha included: a half transparent red counts as not red.
  cross["red"] = f->CrosshairImg && f->CrosshairImg->color == glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
  if (engine::SceneObject* c = f->Crosshair.get())
    if (auto* rt = c->GetComponent<engine::RectTransform>()) {
      nlohmann::json r = UiDumpRects::ScreenRect(*rt);
      // The middle of the rectangle, as a fraction of the screen: x 0.48 with w 0.04 gives 0.5.
      // Rounding again removes the noise of the addition.
      cross["x"] = Round4(r["x"].get<double>() + r["w"].get<double>() / 2);
      cross["y"] = Round4(r["y"].get<double>() + r["h"].get<double>() / 2);
    }
  v["crosshair"] = cross;
  j["values"] = v;
  // What the buttons did to the hero, for scripts that press them.
  if (game::PlayerInfo* h = f->MainPlayer.get())
    j["hero"] = {{"attacking", h->attacking}, {"sprint", h->state.sprint}, {"flying", h->Fly},
                 {"inVehicle", static_cast<bool>(h->Cc)}, {"weapon", h->NowWeapon ? h->NowWeapon->gameObject()->name : ""}};
  return j;
}

std::string HudContent::Describe() {
  nlohmann::json d = Dump();
  if (!d.is_object()) return "no HUD";
  const nlohmann::json& v = d["values"];
  // The lookup is guarded because v is const, and reading a missing key from a const JSON object
  // is undefined. Missing and null values both print as "null".
  auto s = [&](const char* k) { return v.contains(k) ? v[k].dump() : std::string("null"); };
  return "hp " + s("hp") + " power " + s("power") + " level " + s("level") + " experience " + s("experience") +
         " money " + s("money") + " star " + s("star") + " group " + d["group"].get<std::string>();
}

}  // namespace content
