/*
 * Runs the game only when option parsing returns 0; a result of -1 prints its message to stdout
 * and still exits 0.
 */
#include <iostream>

#include "app/App.h"
#include "app/AppOptions.h"

int main(int argc, char** argv) {
  app::AppOptions options;
  std::string message;
  int parsed = app::ParseOptions(argc, argv, options, message);
  if (parsed == -1) {
    std::cout << message;
    return 0;
  }
  if (parsed != 0) {
    std::cerr << message << "\n";
    return parsed;
  }
  app::App game(options);
  return game.Run();
}
