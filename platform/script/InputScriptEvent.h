#pragma once
// One step of an input script: what to do, and the frame or game time to do it at.

#include "platform/core/Quat.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/desktop/KeyCode.h"
#include "platform/xr/XRFeature.h"
#include "platform/xr/XRFeatureValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace eng {

enum class InputScriptAction {
    Connect,       // Device
    Disconnect,    // Device
    SetFeature,    // Device, Feature, Value
    SetPose,       // Device, Position and/or Rotation
    Aim,           // Device, Target: turn the device so its forward axis points at the object
    PressKey,      // Key
    ReleaseKey,    // Key
    PressMouse,    // Button
    ReleaseMouse,  // Button
    MoveMouse,     // Delta
    ScrollMouse,   // Delta, in wheel notches
    Quit,          // asks the application to quit
};

struct InputScriptEvent {
    // Exactly one of the two: the frame number (the first frame is 1) or the game time in seconds.
    // The event runs in the poll phase of the first frame that reaches it.
    std::optional<std::int64_t> Frame;
    std::optional<double> Time;

    InputScriptAction Action = InputScriptAction::Quit;
    std::string Device;
    XRFeature Feature = XRFeature::Trigger;
    XRFeatureValue Value;
    std::optional<Vec3> Position;
    std::optional<Quat> Rotation;
    std::string Target;  // object path from a scene root, "Room/Board/Button"
    KeyCode Key = KeyCode::None;
    int Button = 0;
    Vec2 Delta;  // moveMouse: screen pixels, x right, y down; scrollMouse: notches, y away from the user
};

} // namespace eng
