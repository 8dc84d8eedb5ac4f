#pragma once
// Where the tracking space has its origin: at the headset's start position (Device), on the floor
// (Floor), or at a tracking reference such as a base station. Flags, so that a subsystem can report
// every mode it supports at once.

#include <cstdint>
#include <string>

namespace eng {

enum class TrackingOriginMode : std::uint32_t {
    Unknown = 0,
    Device = 1,
    Floor = 2,
    TrackingReference = 4,
};

constexpr TrackingOriginMode operator|(TrackingOriginMode a, TrackingOriginMode b) {
    return static_cast<TrackingOriginMode>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr TrackingOriginMode operator&(TrackingOriginMode a, TrackingOriginMode b) {
    return static_cast<TrackingOriginMode>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}

// The mode's name as log lines show it: "Floor", "Unknown", or "Device, Floor" for a combination.
std::string TrackingOriginModeName(TrackingOriginMode mode);

} // namespace eng
