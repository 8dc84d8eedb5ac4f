#pragma once
// The per-frame phases of the frame loop, and the set of them a component class takes part in.

#include <cstdint>

namespace eng {

enum class FramePhase { Update = 0, FixedUpdate = 1, LateUpdate = 2 };
inline constexpr int FramePhaseCount = 3;

// The per-frame phases a component class takes part in.
class FramePhases {
public:
    constexpr FramePhases() = default;
    constexpr FramePhases With(FramePhase phase, bool member = true) const {
        FramePhases result = *this;
        if (member) result.bits_ |= Bit(phase);
        return result;
    }
    constexpr bool Has(FramePhase phase) const { return (bits_ & Bit(phase)) != 0; }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    constexpr bool operator==(const FramePhases&) const = default;

private:
    static constexpr std::uint8_t Bit(FramePhase phase) { return static_cast<std::uint8_t>(1u << static_cast<int>(phase)); }
    std::uint8_t bits_ = 0;
};

} // namespace eng
