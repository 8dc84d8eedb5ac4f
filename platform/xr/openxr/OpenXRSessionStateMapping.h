#pragma once
// What each OpenXR session state means to the device layer: whether the devices count as connected,
// whether the display is active and the headset worn, and what the backend must do on entering it.

#include <openxr/openxr.h>

namespace eng {

enum class OpenXRSessionAction { None, Begin, End, Release };

struct OpenXRSessionFacts {
    bool DevicesConnected = false;  // once the action is done
    bool DisplayActive = false;
    bool UserPresent = false;
    OpenXRSessionAction Action = OpenXRSessionAction::None;
    bool operator==(const OpenXRSessionFacts&) const = default;
};

OpenXRSessionFacts MapSessionState(XrSessionState state);

} // namespace eng
