/*
 * Drives the player from mouse and keyboard while no headset is active. Update turns the view and
 * body, changes the view height and places the hands; ApplyInputs runs separately, from the
 * bridge's OnInputsUpdated event, and writes key states into the bridge. Start finds the scene
 * objects and saves the player's height, which ResetAll later puts back. didFirstActivate is set
 * when the hands are placed and cleared by the reset, so a headset becoming active undoes the
 * emulation once, and losing it again starts afresh.
 */
#include "emulator/VREmulator.h"

#include "input/InputBridge.h"
#include "platform/core/Mathf.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "player/OrvoPlayerController.h"

namespace Orvo {
namespace {

// Gives null when the scene has no object of that name; the users of these references check for
// null before touching them.
eng::Transform* FindTransform(eng::Scene& scene, std::string_view name) {
    eng::GameObject* go = scene.Find(name);
    return go ? &go->GetTransform() : nullptr;
}

constexpr int SecondaryMouseButton = 1;

} // namespace

void VREmulator::Awake() {
    if (eng::Application* app = GetScene().GetSystem<eng::Application>()) {
        // The listener captures this, so OnDestroy has to remove it before the component is gone.
        // OnDisable reads the flag it sets.
        quittingListener_ = app->AddQuittingListener([this] { isQuitting = true; });
    }
}

void VREmulator::OnDestroy() {
    // Zero means no listener was added, as when Awake found no Application.
    if (quittingListener_ == 0) return;
    if (eng::Application* app = GetScene().GetSystem<eng::Application>()) app->RemoveQuittingListener(quittingListener_);
    quittingListener_ = 0;
}

void VREmulator::Start() {
    eng::Scene& scene = GetScene();
    mainCameraTransform = FindTransform(scene, "CameraRig");
    leftControllerTranform = FindTransform(scene, "LeftHandAnchor");
    rightControllerTranform = FindTransform(scene, "RightHandAnchor");
    player = scene.FindObjectOfType<OrvoPlayerController>();
    if (OrvoPlayerController* p = player.Get()) {
        p->ElevateCameraIfNoHMDPresent = true;
        // Has to be read before the SetEnabled call below: disabling runs ResetAll, which writes
        // this value back to the player.
        _originalPlayerYOffset = p->ElevateCameraHeight;
    }
    const eng::Application* app = scene.GetSystem<eng::Application>();
    // A scene without an Application counts as not being in development mode.
    if (!app || !app->IsDevelopmentMode()) {
        // Disabling now runs the reset once and keeps this frame's Update from running at all.
        SetEnabled(false);
        scene.Destroy(this);
    }
}

// Subscribed only while enabled; the token is kept because OnDisable needs it to remove the
// handler, which captures this.
void VREmulator::OnEnable() { inputStep_ = InputBridge::OnInputsUpdated.Add([this] { ApplyInputs(); }); }

void VREmulator::OnDisable() {
    // Disabling undoes the emulation, except once the quitting listener has fired.
    if (!isQuitting) ResetAll();
    InputBridge::OnInputsUpdated.Remove(inputStep_);
    inputStep_ = 0;
}

eng::DesktopInput* VREmulator::GetInput() const { return GetScene().GetSystem<eng::DesktopInput>(); }

// Without a desktop input system every key reads as not held.
bool VREmulator::Held(eng::KeyCode key) const {
    const eng::DesktopInput* input = GetInput();
    return input && input->GetKey(key);
}

void VREmulator::Update() {
    InputBridge* bridge = InputBridge::Instance();
    HMDIsActive = bridge && bridge->HMDActive;
    if (!HMDIsActive && EmulatorEnabled) {
        // The hands are placed once per activation rather than each frame, so whatever moves them
        // afterwards is not overwritten.
        if (!didFirstActivate) {
            if (eng::Transform* left = leftControllerTranform.Get()) left->SetLocalPosition({-0.2f, -0.2f, 0.5f});
            if (eng::Transform* right = rightControllerTranform.Get()) right->SetLocalPosition({0.2f, -0.2f, 0.5f});
            didFirstActivate = true;
        }
        UpdateHeadControls(GetInput());
        UpdatePlayerControls();
    }
    // didFirstActivate limits this to the first frame with an active headset: ResetAll clears the
    // flag, so the hands and camera are not forced back on the frames that follow.
    if (EmulatorEnabled && didFirstActivate && HMDIsActive) ResetAll();
}

void VREmulator::UpdateHeadControls(eng::DesktopInput* input) {
    if (!input) return;
    if (input->GetMouseButton(SecondaryMouseButton)) {
        // Pitch accumulates in its own field and is clamped there, so pushing past a limit stores
        // no excess. With the defaults, 10 units of "Mouse Y" add 12.5 degrees: from 85 that makes
        // 97.5, held at 90.
        mouseRotationY += input->GetAxis("Mouse Y") * MouseSensitivityY;
        mouseRotationY = eng::Mathf::Clamp(mouseRotationY, MinimumCameraY, MaximumCameraY);
        if (eng::Transform* rig = mainCameraTransform.Get()) {
            // The sign flips between the accumulated pitch and the x angle, so 30 becomes -30. The
            // rig keeps its own yaw, and roll is forced to zero.
            rig->SetLocalEulerAngles({-mouseRotationY, rig->GetLocalEulerAngles().y, 0.0f});
        }
        if (OrvoPlayerController* p = player.Get()) {
            // The player's body turns where it stands; the rig's root stays at the origin, so turning it
            // would swing a body that has walked away around the origin.
            eng::CharacterController* body = p->GetCharacterController();
            // Falls back to the player's own transform when it has no character controller.
            eng::Transform& turned = body ? body->GetTransform() : p->GetTransform();
            turned.Rotate(eng::Vec3::Up(), input->GetAxis("Mouse X") * MouseSensitivityX);
        }
        input->SetCursorLocked(true);
        input->SetCursorVisible(false);
    } else {
        input->SetCursorLocked(false);
        input->SetCursorVisible(true);
    }
}

void VREmulator::UpdatePlayerControls() {
    OrvoPlayerController* p = player.Get();
    if (!p) return;
    const float step = GetClock().DeltaTime;  // one metre per second
    bool changed = false;
    // PlayerUp wins when both keys are held.
    if (Held(PlayerUp)) {
        p->ElevateCameraHeight += step;
        changed = true;
    } else if (Held(PlayerDown)) {
        p->ElevateCameraHeight -= step;
        changed = true;
    }
    // Clamped only after a key changed it, so a height set elsewhere outside 0.2 to 5 stays until
    // a key is used. From 4.9, a 0.25 s frame gives 5.15, which becomes 5.
    if (changed) p->ElevateCameraHeight = eng::Mathf::Clamp(p->ElevateCameraHeight, 0.2f, 5.0f);
}

void VREmulator::ApplyInputs() {
    InputBridge* bridge = InputBridge::Instance();
    // Asks the bridge directly instead of using HMDIsActive, which is only as fresh as the last
    // Update.
    if (!EmulatorEnabled || !bridge || bridge->HMDActive) return;
    // These six values are written whether or not the key is down, so letting go returns them to 0
    // or false, and anything the poll stored in them is replaced.
    bridge->LeftTrigger = Held(LeftTrigger) ? 1.0f : 0.0f;
    bridge->LeftGrip = Held(LeftGrip) ? 1.0f : 0.0f;
    bridge->RightTrigger = Held(RightTrigger) ? 1.0f : 0.0f;
    bridge->RightGrip = Held(RightGrip) ? 1.0f : 0.0f;
    bridge->LeftThumbNear = Held(LeftThumbNear);
    bridge->RightThumbNear = Held(RightThumbNear);
    // Only while held: a stick moved on a connected controller (or by a script) still reads otherwise.
    if (Held(LeftThumbstickForward)) bridge->LeftThumbstickAxis = {0.0f, 1.0f};
}

void VREmulator::ResetHands() {
    for (eng::Transform* hand : {leftControllerTranform.Get(), rightControllerTranform.Get()}) {
        // Either hand may be missing from the scene; the other is still reset.
        if (!hand) continue;
        hand->SetLocalPosition(eng::Vec3::Zero());
        hand->SetLocalEulerAngles(eng::Vec3::Zero());
    }
}

void VREmulator::ResetAll() {
    ResetHands();
    if (eng::Transform* rig = mainCameraTransform.Get()) rig->SetLocalEulerAngles(eng::Vec3::Zero());
    if (OrvoPlayerController* p = player.Get()) p->ElevateCameraHeight = _originalPlayerYOffset;
    // Lets Update place the hands again the next time emulation takes over.
    didFirstActivate = false;
}

void VREmulator::Reflect(eng::TypeBuilder<VREmulator>& t) {
    using E = VREmulator;
    // The registered names are plain strings, separate from the members, so renaming a member does
    // not rename its entry.
    t.Field("EmulatorEnabled", &E::EmulatorEnabled)
        .Field("PlayerUp", &E::PlayerUp)
        .Field("PlayerDown", &E::PlayerDown)
        .Field("RightTrigger", &E::RightTrigger)
        .Field("RightGrip", &E::RightGrip)
        .Field("RightThumbNear", &E::RightThumbNear)
        .Field("LeftTrigger", &E::LeftTrigger)
        .Field("LeftGrip", &E::LeftGrip)
        .Field("LeftThumbNear", &E::LeftThumbNear)
        .Field("LeftThumbstickForward", &E::LeftThumbstickForward)
        .State("mouseRotationY", &E::mouseRotationY)
        .Field("MouseSensitivityX", &E::MouseSensitivityX)
        .Field("MouseSensitivityY", &E::MouseSensitivityY)
        .Field("MinimumCameraY", &E::MinimumCameraY)
        .Field("MaximumCameraY", &E::MaximumCameraY)
        .State("mainCameraTransform", &E::mainCameraTransform)
        .State("leftControllerTranform", &E::leftControllerTranform)
        .State("rightControllerTranform", &E::rightControllerTranform)
        .State("player", &E::player)
        .State("didFirstActivate", &E::didFirstActivate)
        .State("_originalPlayerYOffset", &E::_originalPlayerYOffset)
        .State("HMDIsActive", &E::HMDIsActive)
        .State("isQuitting", &E::isQuitting)
        .Method("ResetHands", &E::ResetHands)
        .Method("ResetAll", &E::ResetAll);
}

} // namespace Orvo
