#pragma once
// A development aid for running a scene at a desktop without a headset: look around with the mouse
// (secondary button held), raise or lower the view with keys, press grips, triggers and thumb sensors
// with keys, and place each hand with the mouse. A key pushes the left stick forward while held, which
// aims a teleport (the left hand then points where the view looks) and jumps when it is let go.
//
// The keys and the placed hands drive a pair of simulated controllers of the emulator's own
// (GetControllers), which the XR system lists beside the runtime's devices and the input bridge polls
// like any other: every reader sees a key as that controller's input, with the edges of the bridge's
// own polling, and the hand anchors take the controllers' poses. They are fed at the end of each
// desktop poll, so a key or a mouse movement reads in the frame it happened, and only while no headset
// is worn; otherwise they rest and the headset's own controllers speak alone.
//
// Placing a hand: while its key is held (both keys: both hands) the mouse moves it in the plane facing
// the view and the wheel moves it nearer or farther, to arm's length at most; with the turn key held
// as well, the mouse turns it instead. A hand stays where it was put, relative to the eyes and the
// body's heading, while the view looks around; it comes along as the body walks, turns, rises and
// climbs. A line and a spot on the surface below each hand show how high it is.
//
// It works only in development mode (inside the scene-authoring editor, `vantrel-vr --editor`); in
// any other run it removes itself on its first frame, leaving only its setting on the player.

#include "emulator/EmulatedHand.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/KeyCode.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>

namespace eng {
class Transform;
class SimulatedControllers;
class SimulatedDevice;
class XRPoseDriver;
template <class T> class TypeBuilder;
}

namespace Orvo {

class HandDepthCue;
class OrvoPlayerController;
class PlayerTeleport;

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
    eng::KeyCode MoveLeftHand = eng::KeyCode::F;   // held: the mouse and the wheel place the left hand
    eng::KeyCode MoveRightHand = eng::KeyCode::G;  // held: the same for the right hand
    eng::KeyCode TurnHand = eng::KeyCode::R;       // held with a hand's key: the mouse turns that hand
    float HandMoveSensitivity = 0.01f;   // metres of hand movement per unit of mouse axis (1 mm a pixel)
    float HandTurnSensitivity = 2.0f;    // degrees of hand turn per unit of mouse axis
    float HandWheelStep = 0.04f;         // metres nearer or farther per notch of the wheel
    float ArmLength = 0.8f;              // how far from the eyes a hand reaches
    float NearestHandDepth = 0.15f;      // how near along the view the wheel brings a hand
    eng::Vec3 LeftHandStart{-0.2f, -0.2f, 0.5f};  // from the eyes, where the hands are first placed
    eng::Vec3 RightHandStart{0.2f, -0.2f, 0.5f};
    bool ShowHandDepthCues = true;
    float MouseSensitivityX = 1.25f;  // degrees of body turn per unit of "Mouse X"
    float MouseSensitivityY = 1.25f;  // degrees of pitch per unit of "Mouse Y"
    float MinimumCameraY = -90.0f;
    float MaximumCameraY = 90.0f;

    // The controllers the keys drive; null when the scene has no XR system.
    eng::SimulatedControllers* GetControllers() const { return controllers_.get(); }
    float GetMouseRotationY() const { return mouseRotationY_; }  // accumulated pitch, degrees
    bool DidFirstActivate() const { return didFirstActivate_; }  // the hands are placed for desktop use
    bool IsQuitting() const { return isQuitting_; }
    // The hands as placed, from the eyes in the body's heading frame.
    const EmulatedHand& GetLeftHand() const { return left_; }
    const EmulatedHand& GetRightHand() const { return right_; }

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
    void UpdateHeadControls(eng::DesktopInput& input);
    // The mouse and the wheel on the hands whose keys are held; false when none is.
    bool UpdateHandControls(eng::DesktopInput& input);
    void UpdatePlayerControls();
    // Runs at the end of each desktop poll: the view and the hands from the mouse, then the
    // controllers from the keys and the hands, or at rest while a headset is worn.
    void FeedControllers();
    void PoseControllers(bool emulating);
    void PoseController(eng::SimulatedDevice& device, const EmulatedHand& hand, bool aimWithView) const;
    // The rotation of the body's heading frame, and of the view in it.
    eng::Quat BodyRotation() const;
    eng::Quat ViewInBody() const;
    bool AimingTeleport() const;
    void MakeDepthCues();
    void RemoveDepthCues();

    float mouseRotationY_ = 0.0f;
    eng::Ref<eng::Transform> mainCameraTransform_;  // "CameraRig"
    eng::Ref<eng::Transform> leftController_;       // "LeftHandAnchor"
    eng::Ref<eng::Transform> rightController_;      // "RightHandAnchor"
    eng::Ref<OrvoPlayerController> player_;
    eng::Ref<eng::XRPoseDriver> poseDriver_;        // whose tracking space the controllers' poses are in
    eng::Ref<PlayerTeleport> teleport_;
    bool didFirstActivate_ = false;
    float originalPlayerYOffset_ = 1.65f;  // the player's view height before emulation
    bool hmdIsActive_ = false;
    bool isQuitting_ = false;
    EmulatedHand left_;
    EmulatedHand right_;
    bool posed_ = false;  // the controllers report the placed hands' poses
    eng::Ref<HandDepthCue> leftCue_;
    eng::Ref<HandDepthCue> rightCue_;
    std::shared_ptr<eng::SimulatedControllers> controllers_;
    eng::DesktopInput::PollListeners::Token feedListener_ = 0;
    int quittingListener_ = 0;
};

} // namespace Orvo
