#pragma once
// What a device is and where it sits: flags that device look-ups combine ("a left controller held in
// hand" is Left | Controller | HeldInHand).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace eng {

enum class InputDeviceCharacteristics : std::uint32_t {
    None = 0,
    HeadMounted = 1u << 0,
    Camera = 1u << 1,
    HeldInHand = 1u << 2,
    HandTracking = 1u << 3,
    EyeTracking = 1u << 4,
    TrackedDevice = 1u << 5,
    Controller = 1u << 6,
    TrackingReference = 1u << 7,
    Left = 1u << 8,
    Right = 1u << 9,
    Simulated6DOF = 1u << 10,
};

constexpr InputDeviceCharacteristics operator|(InputDeviceCharacteristics a, InputDeviceCharacteristics b) {
    return static_cast<InputDeviceCharacteristics>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr InputDeviceCharacteristics operator&(InputDeviceCharacteristics a, InputDeviceCharacteristics b) {
    return static_cast<InputDeviceCharacteristics>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
// Whether `value` has every flag of `required` (None is included in everything).
constexpr bool HasAll(InputDeviceCharacteristics value, InputDeviceCharacteristics required) {
    return (value & required) == required;
}

// The flag with this name ("HeadMounted", "Left", ...), for input scripts.
std::optional<InputDeviceCharacteristics> CharacteristicFromName(std::string_view name);
// The names of the flags set in `value`, in the order of their bits.
std::vector<std::string_view> CharacteristicNames(InputDeviceCharacteristics value);

} // namespace eng
