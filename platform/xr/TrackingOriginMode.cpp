#include "platform/xr/TrackingOriginMode.h"

#include <array>
#include <string_view>
#include <utility>

namespace eng {

std::string TrackingOriginModeName(TrackingOriginMode mode) {
    static constexpr std::array<std::pair<TrackingOriginMode, std::string_view>, 3> flags{{
        {TrackingOriginMode::Device, "Device"},
        {TrackingOriginMode::Floor, "Floor"},
        {TrackingOriginMode::TrackingReference, "TrackingReference"},
    }};
    std::string name;
    std::uint32_t rest = static_cast<std::uint32_t>(mode);
    for (const auto& [flag, text] : flags) {
        if ((mode & flag) != flag) continue;
        if (!name.empty()) name += ", ";
        name += text;
        rest &= ~static_cast<std::uint32_t>(flag);
    }
    if (rest != 0) {
        // Bits outside the known flags read as their number, as an enumeration without that member does.
        return std::to_string(static_cast<std::uint32_t>(mode));
    }
    return name.empty() ? std::string("Unknown") : name;
}

} // namespace eng
