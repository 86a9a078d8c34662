#pragma once
#include "engine/core/Component.h"

namespace engine {

class AudioModule;

// The ears of the scene, normally on the main camera. With several enabled, the one enabled last
// hears; without any, the listener stands at the origin looking along +Z.
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioModule;
  AudioModule* module_ = nullptr;
};

}  // namespace engine
