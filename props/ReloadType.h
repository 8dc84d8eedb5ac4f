#pragma once
// Whether a gun counts its ammunition.

#include <cstdint>

namespace Orvo {

enum class ReloadType : std::int32_t {
    InfiniteAmmo = 0,  // never runs out
    ManualClip = 1,    // the cartridges below the gun (a magazine, or rounds put in one by one)
};

} // namespace Orvo
