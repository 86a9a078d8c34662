#pragma once
#include <cstdint>

#include "engine/core/EngineModule.h"

namespace engine {
class Engine;
}

namespace app {

// A development load on the save: "savesoak N" adds 1 to the saved money N times every frame,
// saving after each, and prints "savesoak loaded M" once and "savesoak saved V" after every save
// that returned durable, on stdout. A test kills the game at random moments and checks that the
// next start shows a value at least as new as the last one printed. "savesoak 0" stops it. Its
// counts are in the dump section "savesoak".
class SaveSoak : public engine::EngineModule {
 public:
  explicit SaveSoak(engine::Engine& engine);
  void EndFrame() override;

 private:
  engine::Engine& engine_;
  int perFrame_ = 0;
  bool announced_ = false;
  uint64_t saved_ = 0;
  uint64_t failed_ = 0;
};

}  // namespace app
