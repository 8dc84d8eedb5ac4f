#pragma once
// Ids for render resources (meshes, textures): unique for the life of the process, never reused, so
// a backend can key its GPU copies by them without fearing a recycled address.

#include <atomic>
#include <cstdint>

namespace eng {

inline std::uint64_t NextRenderResourceId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace eng
