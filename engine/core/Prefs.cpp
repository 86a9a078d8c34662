/*
 * Keeps the current preference store in a function-local static and swaps it whole, so a reference
 * taken from Store() dangles once Use, OpenFile or Reset has replaced the store. It also works out
 * the player's data folder and creates it.
 */
#include "engine/core/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <cassert>
#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MemoryPrefsStore.h"
#include "engine/core/SqlitePrefsStore.h"

namespace engine {

namespace {

std::unique_ptr<PrefsStore>& Current() {
  static std::unique_ptr<PrefsStore> store = std::make_unique<MemoryPrefsStore>();
  return store;
}

}  // namespace

PrefsStore& Prefs::Store() { return *Current(); }

void Prefs::Use(std::unique_ptr<PrefsStore> store) {
  assert(store);
  // Null leaves the current store in place, as Store() dereferences it unchecked.
  if (store) Current() = std::move(store);
}

bool Prefs::OpenFile(const std::filesystem::path& path) {
  auto store = SqlitePrefsStore::Open(path);
  // Read before the move below, which leaves store null.
  const bool clean = store->IsPersistent() && store->LastOpenProblem().empty();
  Current() = std::move(store);
  return clean;
}

void Prefs::Reset() { Current() = std::make_unique<MemoryPrefsStore>(); }

std::filesystem::path Prefs::DefaultDataDir() {
  std::filesystem::path base;
  // Relative XDG paths are to be ignored, says the base-directory convention.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // Without HOME the password database decides, and failing that the working directory.
    if (!home || !home[0]) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : nullptr;
    }
    base = std::filesystem::path(home && home[0] ? home : ".") / ".local" / "share";
  }
  const std::filesystem::path dir = base / "citybreak";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The error_code overload reports instead of throwing, so the path is returned even on failure.
  if (ec) Log::Error("prefs: cannot create the data folder " + dir.string() + " (" + ec.message() + ")");
  return dir;
}

}  // namespace engine
