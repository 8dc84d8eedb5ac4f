#pragma once
// How a gun fires while its trigger is held.

#include <cstdint>

namespace Orvo {

enum class FiringType : std::int32_t {
    Semi = 0,       // once per pull: the trigger must be let out between shots
    Automatic = 1,  // at FiringRate while the trigger is held
};

} // namespace Orvo
