#pragma once
// What a device's vibration motor can do, and one recorded impulse request.

#include <cstdint>

namespace eng {

struct HapticCapabilities {
    std::uint32_t NumChannels = 0;
    bool SupportsImpulse = false;
    bool SupportsBuffer = false;
};

struct HapticImpulse {
    std::uint32_t Channel = 0;
    float Amplitude = 0.0f;  // 0..1
    float Duration = 0.0f;   // seconds
    bool operator==(const HapticImpulse&) const = default;
};

} // namespace eng
