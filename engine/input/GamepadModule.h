#pragma once
#include <array>
#include <string>

#include "engine/core/EngineModule.h"
#include "engine/input/Gamepad.h"

namespace engine {

class InputModule;

// The game controllers through SDL's game controller API: the first pad plugged in is read at
// every input phase, right after the other input sources, and its changes go into the input
// module. It polls rather than taking SDL's events, so a window's event loop keeps its own, and it
// works without a window too. Add it after the input module.
class GamepadModule : public EngineModule {
 public:
  explicit GamepadModule(InputModule& input);
  ~GamepadModule() override;
  GamepadModule(const GamepadModule&) = delete;
  GamepadModule& operator=(const GamepadModule&) = delete;

  // SDL's controller subsystem started; without it no pad is ever read (the reason in error()).
  bool ok() const { return started_; }
  const std::string& error() const { return error_; }
  // The pad in use; empty when none is plugged in.
  const std::string& padName() const { return name_; }

  void Poll();

 private:
  void Close();

  InputModule& input_;
  int source_ = 0;
  bool started_ = false;
  std::string error_;
  void* pad_ = nullptr;  // SDL_GameController
  std::string name_;
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes_{};
  std::array<bool, static_cast<size_t>(GamepadButton::Count)> buttons_{};
};

}  // namespace engine
