#pragma once
// The smallest scene the VR UI tests need, built as a scene file would be (everything awoken
// together, in creation order): a simulated right controller, scripted desktop input, the input
// bridge, a 2 m x 1 m board canvas 2 m in front of the right hand, the event system with the VR
// UI module, and the right hand's pointer object with a line renderer and a UIPointer whose cursor
// comes from a template. Frames are stepped at exactly 1/50 s.

#include "input/InputBridge.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"
#include "ui/UIPointer.h"
#include "ui/VRUISystem.h"

#include <functional>

namespace testing_support {

class VRUIRig {
public:
    static constexpr float FrameSeconds = 0.02f;
    // The hand starts here, looking along +z at the board's centre.
    static constexpr eng::Vec3 HandStart{0.0f, 1.0f, 0.0f};
    static constexpr eng::Vec3 BoardCentre{0.0f, 1.0f, 2.0f};

    // `populate` adds elements to the board (in canvas units of 1 cm from its centre) while the
    // scene is being built.
    explicit VRUIRig(const std::function<void(VRUIRig&)>& populate = {});

    void Step(int frames = 1);
    // Puts the hand at `from` and turns it so its forward axis points at `target`.
    void Aim(const eng::GameObject& target, eng::Vec3 from = HandStart);
    void AimAt(eng::Vec3 target, eng::Vec3 from = HandStart);
    void SetTrigger(float pull);

    eng::Scene templates{"Templates", eng::Scene::Role::Holder};
    eng::Scene scene;
    eng::SimulatedXRBackend* xr = nullptr;
    eng::SimulatedDevice* right = nullptr;
    eng::ScriptedDesktopInput* desktop = nullptr;
    Orvo::InputBridge* bridge = nullptr;
    eng::Canvas* board = nullptr;
    eng::EventSystem* events = nullptr;
    Orvo::VRUISystem* module = nullptr;
    eng::Transform* hand = nullptr;
    eng::LineRenderer* line = nullptr;
    Orvo::UIPointer* pointer = nullptr;
};

} // namespace testing_support
