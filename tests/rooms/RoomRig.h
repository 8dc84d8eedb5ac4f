#pragma once
// A room of assets/scenes as the application loads it, without a window: simulated XR with no
// headset (a desktop), scripted keys and mouse, the settings store on a test's own file, the
// project's resource store, and development mode when asked for (the desktop emulator works only
// then). Frames last exactly 1/72 s.

#include "platform/scene/Scene.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace eng {
class ScriptedDesktopInput;
class SettingsStore;
} // namespace eng

namespace testing_support {

class RoomRig {
public:
    static constexpr float FrameSeconds = 1.0f / 72.0f;

    struct Options {
        bool developmentMode = false;
        // Runs on the settings store before the room is loaded (a choice a person made in an earlier run).
        std::function<void(eng::SettingsStore&)> storedBefore;
        // Adds what else the test needs to the scene before the room is loaded (a renderer).
        std::function<void(eng::Scene&)> beforeLoad;
    };

    explicit RoomRig(const std::string& room, const Options& options);
    explicit RoomRig(const std::string& room) : RoomRig(room, Options{}) {}

    void Step(int frames = 1);
    double GetTime() const { return scene.GetClock().Time; }
    // The object at a path of names; fails the test (throws) when there is none.
    eng::GameObject& Find(const std::string& path) const;
    template <class T> T& Get(const std::string& path) const {
        T* component = Find(path).GetComponent<T>();
        if (!component) throw std::runtime_error(path + " has no such component");
        return *component;
    }

    TempDir dir;
    eng::Scene scene;
    eng::ScriptedDesktopInput* desktop = nullptr;
};

} // namespace testing_support
