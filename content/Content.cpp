#include "content/Content.h"

#include "engine/core/Engine.h"

namespace content {

void RegisterAll(engine::Engine& e) { (void)e; }

}  // namespace content
