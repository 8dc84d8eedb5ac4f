/*
 * Looks up a single device flag by its name in a constant table, comparing exactly, so "Left" is
 * found and "left" is not.
 */
#include "platform/xr/InputDeviceCharacteristics.h"

#include <array>
#include <utility>

namespace eng {

std::optional<InputDeviceCharacteristics> CharacteristicFromName(std::string_view name) {
    using C = InputDeviceCharacteristics;
    // The size is written out, so it has to grow with the list.
    static constexpr std::array<std::pair<std::string_view, C>, 11> names{{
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
    for (const auto& [text, flag] : names) {
        if (text == name) return flag;
    }
    // "None" ends here too, since the table holds only real flags.
    return std::nullopt;
}

} // namespace eng
