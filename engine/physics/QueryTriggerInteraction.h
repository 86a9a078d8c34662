#pragma once

namespace engine {

// Whether a query reports trigger colliders. UseGlobal follows Physics::queriesHitTriggers (on by
// default: trigger zones live on a layer the game's masks leave out).
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

}  // namespace engine
