// The phone's entry point: SDL's activity loads libcitybreak.so and calls SDL_main on the game's
// own thread once the surface exists.
#include <SDL.h>
#include <SDL_main.h>

#include <string>

#include "app/App.h"
#include "app/AppOptions.h"

extern "C" int SDL_main(int argc, char* argv[]) {
  // The back key reaches the game as a key (the bridge asks the activity to quit) instead of
  // closing the activity behind the game's back.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");

  // The activity may pass development options (adb shell am start ... --esa args); a phone run
  // plays with its fingers and keeps its data in the app's private folder.
  app::AppOptions options;
  std::string message;
  if (app::ParseOptions(argc, argv, options, message) != 0) {
    SDL_Log("citybreak: %s", message.c_str());
    options = app::AppOptions{};
  }
  options.headless = false;
  options.touch = true;
  if (options.dataDir.empty())
    if (const char* internal = SDL_AndroidGetInternalStoragePath()) options.dataDir = internal;
  app::App game(options);
  return game.Run();
}
