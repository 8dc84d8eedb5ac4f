#pragma once
// The simulated headset as the environment sets it up, read when an instance is made (README.md in
// this folder lists the variables). A malformed value keeps its default.

#include <cstdint>
#include <string>

namespace xrsim {

struct SimSettings {
    float RefreshRate = 72.0f;  // Hz
    std::string Profile = "/interaction_profiles/oculus/touch_controller";
    std::string ScriptFile;  // the input script that moves the headset and controllers
    std::string RecordFile;  // where the runtime records what happens
    float EyeDistance = 0.064f;
    std::uint32_t EyeWidth = 1832;
    std::uint32_t EyeHeight = 1920;
    std::string EyesDir;         // where the shown eyes are written
    std::int64_t EyesFrame = 0;  // the frame whose eyes are written; 0: the first with eyes
    double ReadyDelay = 0.0;     // seconds before READY, after the session is made or has stopped for a restart
    std::int64_t StopFrame = 0;     // after this frame the user quits (0: never)
    std::int64_t RestartFrame = 0;  // after this frame the headset is taken off and put back on
    std::int64_t LoseFrame = 0;     // after this frame the session is lost
    bool SessionTaken = false;      // another application's session has the headset: no session can be made

    static SimSettings FromEnvironment();
};

} // namespace xrsim
