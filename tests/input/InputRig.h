#pragma once
// The smallest scene the input tests need: a simulated XR backend with a headset and two
// controllers (connected unless asked otherwise), scripted desktop input, an application and a
// bridge. Frames are stepped at exactly 1/50 s.

#include "input/InputBridge.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

namespace testing_support {

struct InputRigOptions {
    bool connectDevices = true;
    bool addBridge = true;
    bool developmentMode = false;
    std::string headsetName = "Oculus Quest";
    std::string headsetManufacturer = "Oculus";
    std::string controllerName = "Oculus Touch Controller";
    std::string runtimeName = "Oculus";
};

// The simulated devices and desktop input that input rigs put into a scene: an application, scripted
// keys, and an XR backend with a headset and two controllers (connected unless asked otherwise).
struct SimulatedInput {
    eng::SimulatedXRBackend* xr = nullptr;
    eng::ScriptedDesktopInput* keys = nullptr;
    eng::Application* app = nullptr;
    eng::SimulatedDevice* hmd = nullptr;
    eng::SimulatedDevice* left = nullptr;
    eng::SimulatedDevice* right = nullptr;
};
SimulatedInput AddSimulatedInput(eng::Scene& scene, const InputRigOptions& options = {});

class InputRig : public SimulatedInput {
public:
    static constexpr float FrameSeconds = 0.02f;

    explicit InputRig(const InputRigOptions& options = {});

    void Step(int frames = 1);

    eng::Scene scene;
    Orvo::InputBridge* bridge = nullptr;
};

} // namespace testing_support
