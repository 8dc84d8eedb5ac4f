#pragma once
// Plays an input script into the simulated XR backend and the scripted desktop input. It is a scene
// system: each frame, in the poll phase, it runs the events that are due, in file order. Add it to
// the scene before the XR system and the desktop input, so that what it does this frame is what they
// report this frame.
//
// Without a simulated backend (a run on a real headset) the device events are skipped, and without
// scripted desktop input the key and mouse events are; each says so once in the log.

#include "platform/scene/SceneSystem.h"
#include "platform/script/InputScript.h"

#include <memory>
#include <string_view>
#include <vector>

namespace eng {

class ScriptedDesktopInput;
class SimulatedDevice;
class SimulatedXRBackend;

class InputScriptPlayer : public SceneSystem {
public:
    // Makes the script's devices in `xr` and applies its runtime facts at once. Either backend may
    // be null.
    InputScriptPlayer(InputScript script, SimulatedXRBackend* xr, ScriptedDesktopInput* desktop);

    void Poll(Scene& scene) override;

    // Every event has run.
    bool IsFinished() const { return pending_.empty(); }
    // The simulated device made for a declared id, or nullptr.
    SimulatedDevice* GetDevice(std::string_view id) const;

private:
    bool IsDue(const InputScriptEvent& event, const Scene& scene) const;
    void Run(const InputScriptEvent& event, Scene& scene);
    void Aim(SimulatedDevice& device, std::string_view target, Scene& scene);

    InputScript script_;
    SimulatedXRBackend* xr_;
    ScriptedDesktopInput* desktop_;
    std::vector<std::pair<std::string, std::shared_ptr<SimulatedDevice>>> devices_;
    std::vector<std::size_t> pending_;  // indices of the events still to run, in file order
};

} // namespace eng
