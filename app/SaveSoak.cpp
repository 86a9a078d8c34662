/*
 * Puts a steady load on the save and reports on stdout what was stored. The console command sets
 * perFrame_, and EndFrame does that many add-and-save rounds on the game's user data after each
 * frame. The counters it fills are read by the dump section. Both callbacks capture this, so the
 * object must live as long as they can be called.
 */
#include "app/SaveSoak.h"

#include <unistd.h>

#include <charconv>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/MessageText.h"
#include "game/core/FacadeServices.h"

namespace app {

namespace {

// One write per line, straight to the descriptor: a line printed is a line the reader can have,
// however the process ends.
void Say(const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text, so the loop goes on from where it stopped. On an
    // error the rest of the line is dropped.
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

SaveSoak::SaveSoak(engine::Engine& engine) : engine_(engine) {
  engine_.console().Register(
      "savesoak", "savesoak N: every frame, adds 1 to the saved money N times (0 to 1000), saving after each",
      engine::Console::Args{1, 1}, [this](const std::vector<std::string>& a) -> engine::Console::Result {
        int n = -1;
        auto [end, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), n);
        // The end test refuses trailing text: "12x" parses as 12 but stops at the x.
        if (a[0].empty() || ec != std::errc() || end != a[0].data() + a[0].size() || n < 0 || n > 1000)
          return {false, "savesoak: " + engine::MessageText::Quote(a[0]) + " is not a whole number from 0 to 1000"};
        // Zero is let through without a facade, so the load can be stopped in any scene.
        if (n > 0 && !game::FacadeServices::Instance()) return {false, "savesoak: there is no game facade in this scene"};
        perFrame_ = n;
        return {true, "savesoak " + std::to_string(n)};
      });
  engine_.RegisterDumpSection("savesoak", [this] {
    return nlohmann::json{{"perFrame", perFrame_}, {"saved", saved_}, {"failed", failed_}};
  });
}

void SaveSoak::EndFrame() {
  if (perFrame_ <= 0) return;
  game::FacadeServices* f = game::FacadeServices::Instance();
  if (!f) return;
  game::UserData& d = f->userData;
  // Must come before the first addition, so that the printed value is the one the run started
  // from.
  if (!announced_) {
    Say("savesoak loaded " + std::to_string(d.Moneys));
    announced_ = true;
  }
  for (int i = 0; i < perFrame_; ++i) {
    // The addition stays even when the save fails. From 100, one failed save and one good one
    // print just "savesoak saved 102".
    ++d.Moneys;
    if (d.SaveUserData()) {
      ++saved_;
      Say("savesoak saved " + std::to_string(d.Moneys));
    } else {
      ++failed_;
    }
  }
}

}  // namespace app
