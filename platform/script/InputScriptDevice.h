#pragma once
// A device an input script declares: made in the simulated XR backend when the script starts.

#include "platform/xr/InputDeviceCharacteristics.h"
#include "platform/xr/XRFeature.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class InputScriptDeviceRole {
    Other,      // characteristics and features exactly as declared
    Head,       // a headset: head-mounted, worn, with a pose
    LeftHand,   // a left hand controller with every controller feature
    RightHand,  // a right hand controller with every controller feature
};

struct InputScriptDevice {
    std::string Id;  // how the script's events name it
    InputScriptDeviceRole Role = InputScriptDeviceRole::Other;
    std::string Name;
    std::string Manufacturer;
    // Added to the role's characteristics.
    InputDeviceCharacteristics Characteristics = InputDeviceCharacteristics::None;
    // Features added to the role's features.
    std::vector<XRFeature> Features;
    // Features the device has but cannot read.
    std::vector<XRFeature> FailingReads;
    bool Connected = true;
};

} // namespace eng
