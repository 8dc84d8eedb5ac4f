/*
 * Converts between characteristic flags and their names through one table that both look-ups walk
 * from the top.
 */
#include "platform/xr/InputDeviceCharacteristics.h"

#include <array>
#include <utility>

namespace eng {
namespace {

using C = InputDeviceCharacteristics;
// The entries stand in bit order, which CharacteristicNames passes on to its result. None has no
// entry, so its name is not found.
constexpr std::array<std::pair<std::string_view, C>, 11> Names{{
    {"HeadMounted", C::HeadMounted},
    {"Camera", C::Camera},
    {"HeldInHand", C::HeldInHand},
    {"HandTracking", C::HandTracking},
    {"EyeTracking", C::EyeTracking},
    {"TrackedDevice", C::TrackedDevice},
    {"Controller", C::Controller},
    {"TrackingReference", C::TrackingReference},
    {"Left", C::Left},
    {"Right", C::Right},
    {"Simulated6DOF", C::Simulated6DOF},
}};

} // namespace

// The match is exact, including case.
std::optional<InputDeviceCharacteristics> CharacteristicFromName(std::string_view name) {
    for (const auto& [text, flag] : Names) {
        if (text == name) return flag;
    }
    return std::nullopt;
}

// Left | Controller gives "Controller", then "Left"; bits without an entry add nothing. The views
// refer to string literals, so they outlive the call.
std::vector<std::string_view> CharacteristicNames(InputDeviceCharacteristics value) {
    std::vector<std::string_view> names;
    for (const auto& [text, flag] : Names) {
        if (HasAll(value, flag)) names.push_back(text);
    }
    return names;
}

} // namespace eng
