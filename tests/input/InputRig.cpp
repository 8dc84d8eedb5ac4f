/*
 * Puts simulated XR devices and scripted keys into a scene and steps it in frames of fixed length.
 * AddSimulatedInput builds both back ends, keeps plain pointers to them for the tests, and then
 * moves their ownership into the scene's systems. InputRig stores those pointers in its base part
 * and adds a bridge if asked.
 */
#include "tests/input/InputRig.h"

namespace testing_support {

SimulatedInput AddSimulatedInput(eng::Scene& scene, const InputRigOptions& options) {
    SimulatedInput input;
    auto backend = std::make_unique<eng::SimulatedXRBackend>();
    // The pointer is taken before the move below, which leaves `backend` empty. It stays valid as
    // long as the scene's XR system keeps the back end.
    input.xr = backend.get();
    input.xr->SetRuntimeName(options.runtimeName);
    input.xr->SetDisplayActive(true);
    input.hmd = &input.xr->AddHeadset(options.headsetName, options.headsetManufacturer);
    input.left = &input.xr->AddController(eng::InputDeviceCharacteristics::Left, options.controllerName, "Oculus");
    input.right = &input.xr->AddController(eng::InputDeviceCharacteristics::Right, options.controllerName, "Oculus");
    if (options.connectDevices) {
        input.hmd->Connect();
        input.left->Connect();
        input.right->Connect();
    }
    input.app = &scene.AddSystem<eng::Application>(options.developmentMode);
    auto desktop = std::make_unique<eng::ScriptedDesktopInput>();
    input.keys = desktop.get();
    scene.AddSystem<eng::XRSystem>(std::move(backend));
    scene.AddSystem<eng::DesktopInput>(std::move(desktop));
    return input;
}

InputRig::InputRig(const InputRigOptions& options) {
    static_cast<SimulatedInput&>(*this) = AddSimulatedInput(scene, options);
    if (options.addBridge) bridge = &scene.CreateObject("Input").AddComponent<Orvo::InputBridge>();
}

void InputRig::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(FrameSeconds);
}

} // namespace testing_support
