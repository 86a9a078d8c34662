/*
 * Puts the saved progress into the engine's state dump and lets the console overwrite two of its
 * values. Both commands take the same path: parse the whole argument, look up the current facade,
 * write the field and save. The facade is looked up on each call, so nothing here holds a pointer
 * to one from an earlier scene.
 */
#include "game/core/ProgressCommands.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/FacadeServices.h"

namespace game {

namespace {

using Result = engine::Console::Result;

Result NoFacade(const std::string& cmd) { return {false, cmd + ": there is no game facade in this scene"}; }

}  // namespace

void ProgressCommands::Install(engine::Engine& e) {
  // The dump section doubles as the mark that the commands are registered too, so both places must
  // use the same section name.
  if (e.HasDumpSection("progress")) return;  // installed once per engine
  e.RegisterDumpSection("progress", []() -> nlohmann::json {
    FacadeServices* f = FacadeServices::Instance();
    return f ? f->userData.ToJson() : nlohmann::json();
  });

  e.console().Register("money", "money N: sets the saved money to N (a whole number, 0 or more)", {1, 1},
                       [](const std::vector<std::string>& a) -> Result {
                         if (a.size() != 1) return {false, "usage: money N"};
                         int n = 0;
                         const std::string& s = a[0];
                         auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
                         // from_chars stops at the first character it cannot use, so "12x" yields
                         // 12 with end at the x and is refused here. 2147483648 fails through ec,
                         // and a minus sign parses, hence the test of n.
                         if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < 0)
                           return {false, "money: '" + s + "' is not a whole number from 0 to 2147483647"};
                         FacadeServices* f = FacadeServices::Instance();
                         if (!f) return NoFacade("money");
                         f->userData.Moneys = n;
                         f->userData.SaveUserData();
                         return {true, "money " + std::to_string(n)};
                       });

  e.console().Register("star", "star X: sets the wanted level to X, from 0 to 1 (0.2 per star)", {1, 1},
                       [](const std::vector<std::string>& a) -> Result {
                         if (a.size() != 1) return {false, "usage: star X"};
                         float x = 0.0f;
                         const std::string& s = a[0];
                         auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
                         // from_chars also reads "nan", and NaN would pass both range comparisons,
                         // so isfinite has to catch it.
                         if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(x) ||
                             x < 0.0f || x > 1.0f)
                           return {false, "star: '" + s + "' is not a wanted level from 0 to 1 (0.2 per star)"};
                         FacadeServices* f = FacadeServices::Instance();
                         if (!f) return NoFacade("star");
                         f->userData.star = x;
                         f->userData.SaveUserData();
                         return {true, "star " + UserData::FormatNumber(x)};
                       });
}

}  // namespace game
