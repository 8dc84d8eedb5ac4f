#pragma once
// A development aid for running a scene at a desktop without a headset: look around with the mouse
// (secondary button held), raise or lower the view with keys, and press grips, triggers and thumb
// sensors with keys. A key pushes the left stick forward while held, which aims a teleport (the view
// and the body's turn aim the arc) and jumps when it is let go.
//
// The keys drive a pair of simulated controllers of the emulator's own (GetControllers), which the
// XR system lists beside the runtime's devices and the input bridge polls like any other: every
// reader sees a key as that controller's input, with the edges of the bridge's own polling. They are
// fed at the end of each desktop poll, so a key reads in the frame it went down, and only while no
// headset is worn; otherwise they rest and the headset's own controllers speak alone.
//
// It works only in development mode (inside the scene-authoring editor, `vantrel-vr --editor`); in
// any other run it removes itself on its first frame, leaving only its setting on the player.

#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/KeyCode.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>

namespace eng {
class Transform;
class SimulatedControllers;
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
    float MouseSensitivityX = 1.25f;  // degrees of body turn per unit of "Mouse X"
    float MouseSensitivityY = 1.25f;  // degrees of pitch per unit of "Mouse Y"
    float MinimumCameraY = -90.0f;
    float MaximumCameraY = 90.0f;

    // The controllers the keys drive; null when the scene has no XR system.
    eng::SimulatedControllers* GetControllers() const { return controllers_.get(); }
    float GetMouseRotationY() const { return mouseRotationY_; }  // accumulated pitch, degrees
    bool DidFirstActivate() const { return didFirstActivate_; }  // the hands are placed for desktop use
    bool IsQuitting() const { return isQuitting_; }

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
    // Sets the controllers from the keys, or at rest while a headset is worn.
    void FeedControllers();

    float mouseRotationY_ = 0.0f;
    eng::Ref<eng::Transform> mainCameraTransform_;  // "CameraRig"
    eng::Ref<eng::Transform> leftController_;       // "LeftHandAnchor"
    eng::Ref<eng::Transform> rightController_;      // "RightHandAnchor"
    eng::Ref<OrvoPlayerController> player_;
    bool didFirstActivate_ = false;
    float originalPlayerYOffset_ = 1.65f;  // the player's view height before emulation
    bool hmdIsActive_ = false;
    bool isQuitting_ = false;
    std::shared_ptr<eng::SimulatedControllers> controllers_;
    eng::DesktopInput::PollListeners::Token feedListener_ = 0;
    int quittingListener_ = 0;
};

} // namespace Orvo
