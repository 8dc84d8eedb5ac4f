#pragma once
// A development aid for running a scene at a desktop without a headset: look around with the mouse
// (secondary button held), raise or lower the view with keys, and press grips, triggers and thumb
// sensors with keys. A key pushes the left stick forward while held, which aims a teleport (the view
// and the body's turn aim the arc) and jumps when it is let go. The key states are written into the
// input bridge right after each poll, so every consumer sees them as controller input; the bridge's
// edge flags are left alone.
//
// It works only in development mode (inside the scene-authoring editor, `vantrel-vr --editor`); in
// any other run it removes itself on its first frame, leaving only its setting on the player.

#include "input/InputActionEvent.h"
#include "platform/desktop/KeyCode.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Transform;
class DesktopInput;
template <class T> class TypeBuilder;
}

namespace Orvo {

class OrvoPlayerController;

class VREmulator : public eng::Component {
public:
    bool EmulatorEnabled = true;
    eng::KeyCode PlayerUp = eng::KeyCode::LeftAlt;
    eng::KeyCode PlayerDown = eng::KeyCode::LeftControl;
    eng::KeyCode RightTrigger = eng::KeyCode::Z;
    eng::KeyCode RightGrip = eng::KeyCode::X;
    eng::KeyCode RightThumbNear = eng::KeyCode::C;
    eng::KeyCode LeftTrigger = eng::KeyCode::V;
    eng::KeyCode LeftGrip = eng::KeyCode::B;
    eng::KeyCode LeftThumbNear = eng::KeyCode::N;
    eng::KeyCode LeftThumbstickForward = eng::KeyCode::T;  // held: the left stick pushed fully forward
    float mouseRotationY = 0.0f;     // accumulated pitch, degrees
    float MouseSensitivityX = 1.25f;  // degrees of body turn per unit of "Mouse X"
    float MouseSensitivityY = 1.25f;  // degrees of pitch per unit of "Mouse Y"
    float MinimumCameraY = -90.0f;
    float MaximumCameraY = 90.0f;
    eng::Ref<eng::Transform> mainCameraTransform;     // "CameraRig"
    eng::Ref<eng::Transform> leftControllerTranform;  // "LeftHandAnchor"
    eng::Ref<eng::Transform> rightControllerTranform; // "RightHandAnchor"
    eng::Ref<OrvoPlayerController> player;
    bool didFirstActivate = false;      // the hands have been placed for desktop use
    float _originalPlayerYOffset = 1.65f;
    bool HMDIsActive = false;
    bool isQuitting = false;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // Hands back to their anchors' origins.
    virtual void ResetHands();
    // Hands, camera pitch and view height back to how they were before emulation.
    virtual void ResetAll();

    static void Reflect(eng::TypeBuilder<VREmulator>& t);

private:
    eng::DesktopInput* GetInput() const;
    bool Held(eng::KeyCode key) const;
    void UpdateHeadControls(eng::DesktopInput* input);
    void UpdatePlayerControls();
    void ApplyInputs();

    InputActionEvent::Token inputStep_ = 0;
    int quittingListener_ = 0;
};

} // namespace Orvo
