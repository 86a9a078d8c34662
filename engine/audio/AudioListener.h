#pragma once
#include "engine/core/Component.h"

namespace engine {

class AudioModule;

// The ears of the scene, normally on the main camera. With several enabled, the one enabled last
// hears; without any, the listener stands at the origin looking along +Z.
//
// The listener's pause holds every playing sound of the scene where it is (and a sound started
// meanwhile waits at its start) until it is lifted; a source that ignores it goes on. It is not the
// time scale: a game at time scale 0 still hears its sounds unless it pauses them.
class AudioListener : public Component {
 public:
  // The current engine's listener pause; without an audio module nothing happens (false).
  static void SetPause(bool paused);
  static bool pause();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioModule;
  AudioModule* module_ = nullptr;
};

}  // namespace engine
