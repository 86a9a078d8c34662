#include "game/platform/AndroidHost.h"

namespace game {

// Off the phone there is no activity: every guarded call of the bridge falls back.
std::shared_ptr<HostPlayerClass> MakeAndroidHost() { return nullptr; }

}  // namespace game
