/*
 * Builds the test scene and drives it through the hand's pose and the trigger. The constructor
 * moves the simulated devices into the scene but keeps raw pointers to them, so a test changes
 * input first and then calls Step to let the scene react.
 */
#include "tests/ui/VRUIRig.h"

#include "tests/platform/ui/UiBoard.h"

namespace testing_support {

VRUIRig::VRUIRig(const std::function<void(VRUIRig&)>& populate) {
    auto backend = std::make_unique<eng::SimulatedXRBackend>();
    xr = backend.get();
    right = &xr->AddController(eng::InputDeviceCharacteristics::Right, "Oculus Touch Controller", "Oculus");
    right->Connect();
    xr->AddInputSubsystem();
    auto scripted = std::make_unique<eng::ScriptedDesktopInput>();
    desktop = scripted.get();
    scene.AddSystem<eng::XRSystem>(std::move(backend));
    scene.AddSystem<eng::DesktopInput>(std::move(scripted));

    eng::GameObject& cursorTemplate = templates.CreateObject("UICursor");
    cursorTemplate.GetTransform().SetLocalScale({0.02f, 0.02f, 0.02f});

    // Stays open to the constructor's end and delays awakening until then, so the cursor assigned
    // on the last line is in place when the pointer awakes.
    eng::Scene::ConstructionScope building(scene);
    bridge = &scene.CreateObject("InputBridge").AddComponent<Orvo::InputBridge>();
    board = &MakeWorldCanvas(scene, "Board", BoardCentre, {200, 100}, nullptr);
    // Only the scene, devices, bridge and board exist here; `module`, `hand`, `line` and `pointer`
    // are still null.
    if (populate) populate(*this);

    eng::GameObject& eventSystem = scene.CreateObject("EventSystem");
    events = &eventSystem.AddComponent<eng::EventSystem>();
    module = &eventSystem.AddComponent<Orvo::VRUISystem>();

    eng::GameObject& handObject = scene.CreateObject("RightHandAnchor");
    hand = &handObject.GetTransform();
    hand->SetPosition(HandStart);
    line = &handObject.AddComponent<eng::LineRenderer>();
    pointer = &handObject.AddComponent<Orvo::UIPointer>();
    pointer->cursor = &cursorTemplate;
}

void VRUIRig::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(FrameSeconds);
}

void VRUIRig::Aim(const eng::GameObject& target, eng::Vec3 from) { AimAt(target.GetTransform().GetPosition(), from); }

void VRUIRig::AimAt(eng::Vec3 target, eng::Vec3 from) {
    // Position comes first, because LookAt turns the hand from where it currently stands.
    hand->SetPosition(from);
    hand->LookAt(target);
}

void VRUIRig::SetTrigger(float pull) { right->SetFeature(eng::XRFeature::Trigger, pull); }

} // namespace testing_support
