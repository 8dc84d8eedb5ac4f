#pragma once
// A room as the application runs it at a desktop, in the test's own process: development mode (the
// room's desktop emulator stays), scripted keys and mouse polled before an XR system without devices
// of its own (a desktop has no headset), a settings store on the test's file and the project's assets.
// Every library's types are registered. Frames last exactly 1/72 s.

#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/scene/Scene.h"

#include <string>

namespace eng {
class Transform;
}

namespace testing_support {

class DesktopRoom {
public:
    static constexpr float FrameSeconds = 1.0f / 72.0f;

    // Loads assets/scenes/<scene>.json and steps its first frame.
    DesktopRoom(const std::string& scene, const std::string& settingsFile);

    void Step(int frames = 1);
    // The transform at an object path ("Player/PlayerCapsule"); a test failure and a throw when missing.
    eng::Transform& At(const std::string& path) const;

    eng::Scene scene;
    eng::ScriptedDesktopInput* keys = nullptr;
};

} // namespace testing_support
