#pragma once

namespace app {

// Raised with every release that may play the same input differently: a recording made by another
// version is refused unless --force-version.
inline constexpr const char* kGameVersion = "0.1.0";

}  // namespace app
