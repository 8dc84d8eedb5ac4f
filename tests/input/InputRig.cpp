#include "tests/input/InputRig.h"

namespace testing_support {

InputRig::InputRig(const InputRigOptions& options) {
    auto backend = std::make_unique<eng::SimulatedXRBackend>();
    xr = backend.get();
    xr->SetRuntimeName(options.runtimeName);
    xr->SetDisplayActive(true);
    hmd = &xr->AddHeadset(options.headsetName, options.headsetManufacturer);
    left = &xr->AddController(eng::InputDeviceCharacteristics::Left, options.controllerName, "Oculus");
    right = &xr->AddController(eng::InputDeviceCharacteristics::Right, options.controllerName, "Oculus");
    if (options.connectDevices) {
        hmd->Connect();
        left->Connect();
        right->Connect();
    }
    app = &scene.AddSystem<eng::Application>(options.developmentMode);
    auto desktop = std::make_unique<eng::ScriptedDesktopInput>();
    keys = desktop.get();
    scene.AddSystem<eng::XRSystem>(std::move(backend));
    scene.AddSystem<eng::DesktopInput>(std::move(desktop));
    if (options.addBridge) bridge = &scene.CreateObject("Input").AddComponent<Orvo::InputBridge>();
}

void InputRig::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(FrameSeconds);
}

} // namespace testing_support
