#pragma once
// A timeline of input for tests and headless runs (`vantrel-vr --script FILE`): the simulated
// devices to make, the runtime's facts, and events at frames or game times. The file is JSON:
//
//   {
//     "developmentMode": true,            the run is one inside the editor (the desktop emulator works)
//     "runtime": {"name": "Oculus", "refreshRate": 72, "displayActive": true},
//     "devices": [
//       {"id": "head", "role": "head", "name": "Oculus Quest", "manufacturer": "Oculus"},
//       {"id": "right", "role": "right", "name": "Oculus Touch Controller", "manufacturer": "Oculus"},
//       {"id": "tracker", "characteristics": ["TrackedDevice"], "features": ["devicePosition"],
//        "failingReads": ["devicePosition"], "connected": false}
//     ],
//     "events": [
//       {"frame": 2, "do": "setFeature", "device": "right", "feature": "trigger", "value": 0.5},
//       {"frame": 3, "do": "setPose", "device": "right", "position": [0.2, 1.1, 0.3], "rotation": [0, 90, 0]},
//       {"frame": 3, "do": "setPose", "device": "right", "rotation": [0, 0.7071068, 0, 0.7071068]},  a quaternion
//       {"time": 1.5, "do": "aim", "device": "right", "target": "Room/Board/Button"},
//       {"frame": 4, "do": "pressKey", "key": "Z"},       also "releaseKey"
//       {"frame": 4, "do": "pressMouse", "button": 1},    also "releaseMouse"; 0 left, 1 right, 2 middle
//       {"frame": 5, "do": "moveMouse", "delta": [12, -3]},
//       {"frame": 5, "do": "scrollMouse", "delta": [0, 1]},   wheel notches, y away from the user
//       {"frame": 6, "do": "disconnect", "device": "right"},  also "connect"
//       {"frame": 9, "do": "quit"}
//     ]
//   }
//
// Roles: "head", "left", "right" (standard headset and controllers, see SimulatedXRBackend) or none.
// Feature values follow the feature's type: true/false, a number, [x, y] for 2D axes, [x, y, z] for
// positions, Euler angles [x, y, z] in degrees for rotations. Devices start connected unless
// "connected" is false. Anything unknown (a key, a name, a member) is an error naming the event.

#include "platform/script/InputScriptDevice.h"
#include "platform/script/InputScriptEvent.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class InputScript {
public:
    // The script, or nullopt with the reason in `error`.
    static std::optional<InputScript> Parse(std::string_view text, std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    bool DevelopmentMode = false;
    std::optional<std::string> RuntimeName;
    std::optional<float> DisplayRefreshRate;
    std::optional<bool> DisplayActive;
    std::vector<InputScriptDevice> Devices;
    std::vector<InputScriptEvent> Events;

    const InputScriptDevice* FindDevice(std::string_view id) const;
};

} // namespace eng
