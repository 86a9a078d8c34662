#include "content/Content.h"

#include "content/humanoid/HumanoidShowcase.h"
#include "content/sound/SoundBank.h"
#include "content/spine/SpineScene.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterAll(engine::Engine& e) {
  SoundBank::Register(e);
  RegisterSpine(e);
  HumanoidShowcase::Register(e);
}

}  // namespace content
