#pragma once
// A 32-bit mask of the physics engine's layers 0..31.

#include <cstdint>

namespace eng {

struct LayerMask {
    std::uint32_t Value = 0;

    static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask Nothing() { return {0u}; }
    static constexpr LayerMask Of(int layer) { return {1u << layer}; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (Value & (1u << layer)) != 0; }
    constexpr bool operator==(const LayerMask&) const = default;
};

} // namespace eng
