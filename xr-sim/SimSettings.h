#pragma once
// The simulated headset as the environment sets it up, read when an instance is made (the
// repository's README lists the variables under "On a headset"). A malformed value keeps its default.

#include <cstdint>
#include <string>

namespace xrsim {

struct SimSettings {
    float RefreshRate = 72.0f;                                              // XR_SIM_REFRESH_RATE, Hz
    std::string Profile = "/interaction_profiles/oculus/touch_controller";  // XR_SIM_PROFILE
    std::string ScriptFile;       // XR_SIM_SCRIPT: moves the headset and controllers
    std::string RecordFile;       // XR_SIM_RECORD_FILE: what the runtime saw
    float EyeDistance = 0.064f;   // XR_SIM_EYE_DISTANCE, metres
    std::uint32_t EyeWidth = 1832;  // XR_SIM_VIEW_SIZE, WIDTHxHEIGHT
    std::uint32_t EyeHeight = 1920;
    std::string EyesDir;          // XR_SIM_EYES_DIR: where the shown eyes are written
    std::int64_t EyesFrame = 0;   // XR_SIM_EYES_FRAME: the frame whose eyes are written; 0: the first with eyes
    double ReadyDelay = 0.0;      // XR_SIM_READY_DELAY: seconds to READY, after the session is made or ended to restart
    std::int64_t StopFrame = 0;     // XR_SIM_STOP_FRAME: after this frame the user quits (0: never)
    std::int64_t RestartFrame = 0;  // XR_SIM_RESTART_FRAME: after this frame the headset is taken off and put back on
    std::int64_t LoseFrame = 0;     // XR_SIM_LOSE_FRAME: after this frame the session is lost
    bool SessionTaken = false;      // XR_SIM_SESSION_TAKEN=1: another application has the headset

    static SimSettings FromEnvironment();
};

} // namespace xrsim
