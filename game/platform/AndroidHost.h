#pragma once
#include <memory>

#include "game/platform/HostBridge.h"

namespace game {

// The phone's activity through JNI; only compiled into Android builds (null elsewhere).
std::shared_ptr<HostPlayerClass> MakeAndroidHost();

}  // namespace game
