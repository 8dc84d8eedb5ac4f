/*
 * Turns keyboard and mouse input into the features of two simulated XR controllers. Awake creates
 * them, Start looks up the rig, the player and the pose driver, and OnEnable hooks FeedControllers
 * to the desktop poll. From then on the work is split: Update activates the emulation, changes the
 * view height and resets when a headset takes over, while FeedControllers moves the view or the
 * hands and writes the controllers. The two halves meet in hmdIsActive_ and didFirstActivate_,
 * which Update sets and FeedControllers reads.
 */
#include "emulator/VREmulator.h"

#include "emulator/HandDepthCue.h"
#include "input/InputBridge.h"
#include "platform/core/Mathf.h"
#include "platform/desktop/Application.h"
#include "platform/physics/CharacterController.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRPoseDriver.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedControllers.h"
#include "player/OrvoPlayerController.h"
#include "player/PlayerTeleport.h"

namespace Orvo {
namespace {

eng::Transform* FindTransform(eng::Scene& scene, std::string_view name) {
    eng::GameObject* go = scene.Find(name);
    return go ? &go->GetTransform() : nullptr;
}

constexpr int SecondaryMouseButton = 1;

} // namespace

// OnEnable depends on the controllers made here. Without an XR system they stay null, no poll
// listener is added, and neither mouse look nor hand placing runs; only the work in Update
// remains.
void VREmulator::Awake() {
    eng::Scene& scene = GetScene();
    if (eng::Application* app = scene.GetSystem<eng::Application>()) {
        // The flag makes OnDisable skip ResetAll while the application shuts down. The listener
        // captures this object, so OnDestroy has to remove it.
        quittingListener_ = app->AddQuittingListener([this] { isQuitting_ = true; });
    }
    if (eng::XRSystem* xr = scene.GetSystem<eng::XRSystem>()) {
        controllers_ = std::make_shared<eng::SimulatedControllers>();
        xr->AddDeviceProvider(controllers_);
    }
}

// The depth cues are scene objects of their own, not children of this one, so they would outlive
// the emulator if they were not removed here. OnDisable may have left them in place, since it
// skips the reset while quitting.
void VREmulator::OnDestroy() {
    RemoveDepthCues();
    eng::Scene& scene = GetScene();
    if (controllers_) {
        if (eng::XRSystem* xr = scene.GetSystem<eng::XRSystem>()) xr->RemoveDeviceProvider(*controllers_);
        controllers_.reset();
    }
    // A token of 0 means that no listener was added, as in a scene without an Application.
    if (quittingListener_ == 0) return;
    if (eng::Application* app = scene.GetSystem<eng::Application>()) app->RemoveQuittingListener(quittingListener_);
    quittingListener_ = 0;
}

void VREmulator::Start() {
    eng::Scene& scene = GetScene();
    mainCameraTransform_ = FindTransform(scene, "CameraRig");
    leftController_ = FindTransform(scene, "LeftHandAnchor");
    rightController_ = FindTransform(scene, "RightHandAnchor");
    player_ = scene.FindObjectOfType<OrvoPlayerController>();
    poseDriver_ = scene.FindObjectOfType<eng::XRPoseDriver>();
    if (OrvoPlayerController* p = player_.Get()) {
        p->ElevateCameraIfNoHMDPresent = true;
        // Must be saved before the disabling below: that runs ResetAll, which writes this value
        // back to the player. Otherwise the member's default of 1.65 would replace the player's
        // own height.
        originalPlayerYOffset_ = p->ElevateCameraHeight;
        teleport_ = p->GetComponent<PlayerTeleport>();
    }
    const eng::Application* app = scene.GetSystem<eng::Application>();
    // A scene without an Application counts as not being in development mode.
    if (!app || !app->IsDevelopmentMode()) {
        // Disabling now runs the reset once and keeps this frame's Update from running at all.
        SetEnabled(false);
        scene.Destroy(this);
    }
}

void VREmulator::OnEnable() {
    if (!controllers_) return;
    controllers_->Connect();
    if (eng::DesktopInput* input = GetInput()) feedListener_ = input->AddPollListener([this] { FeedControllers(); });
}

// ResetAll comes first, while the controllers are still connected, and withdraws their poses
// through PoseControllers. The listener goes next, so no later poll feeds a disconnected pair.
void VREmulator::OnDisable() {
    if (!isQuitting_) ResetAll();
    if (eng::DesktopInput* input = GetInput(); input && feedListener_ != 0) input->RemovePollListener(feedListener_);
    feedListener_ = 0;
    if (controllers_) controllers_->Disconnect();
}

eng::DesktopInput* VREmulator::GetInput() const { return GetScene().GetSystem<eng::DesktopInput>(); }

// Without a desktop input every key reads as released.
bool VREmulator::Held(eng::KeyCode key) const {
    const eng::DesktopInput* input = GetInput();
    return input && input->GetKey(key);
}

// A missing input bridge counts as no headset. FeedControllers works with the value of
// hmdIsActive_ that the latest Update left.
void VREmulator::Update() {
    InputBridge* bridge = InputBridge::Instance();
    hmdIsActive_ = bridge && bridge->HMDActive;
    if (!hmdIsActive_ && EmulatorEnabled) {
        // Runs once per activation. The anchors and the emulated hands get the same start values,
        // and setting the flag is what allows FeedControllers to pose the controllers.
        if (!didFirstActivate_) {
            if (eng::Transform* left = leftController_.Get()) left->SetLocalPosition(LeftHandStart);
            if (eng::Transform* right = rightController_.Get()) right->SetLocalPosition(RightHandStart);
            left_ = EmulatedHand(LeftHandStart, eng::Quat::Identity());
            right_ = EmulatedHand(RightHandStart, eng::Quat::Identity());
            MakeDepthCues();
            didFirstActivate_ = true;
        }
        UpdatePlayerControls();
    }
    // ResetAll clears didFirstActivate_, so this happens once when a headset becomes active, and
    // the hands are placed afresh if it goes inactive again.
    if (EmulatorEnabled && didFirstActivate_ && hmdIsActive_) ResetAll();
}

void VREmulator::UpdateHeadControls(eng::DesktopInput& input) {
    if (input.GetMouseButton(SecondaryMouseButton)) {
        // The pitch is accumulated and then set as an absolute angle, so the limits hold however
        // fast the mouse moves. At 88 degrees an axis value of 4 adds 5, the sum of 93 is clamped
        // to 90, and the rig gets -90 about x, since looking up is a negative angle there.
        mouseRotationY_ += input.GetAxis("Mouse Y") * MouseSensitivityY;
        mouseRotationY_ = eng::Mathf::Clamp(mouseRotationY_, MinimumCameraY, MaximumCameraY);
        if (eng::Transform* rig = mainCameraTransform_.Get()) {
            rig->SetLocalEulerAngles({-mouseRotationY_, rig->GetLocalEulerAngles().y, 0.0f});
        }
        if (OrvoPlayerController* p = player_.Get()) {
            // The player's body turns where it stands; the rig's root stays at the origin, so turning it
            // would swing a body that has walked away around the origin.
            eng::CharacterController* body = p->GetCharacterController();
            eng::Transform& turned = body ? body->GetTransform() : p->GetTransform();
            turned.Rotate(eng::Vec3::Up(), input.GetAxis("Mouse X") * MouseSensitivityX);
        }
        input.SetCursorLocked(true);
        input.SetCursorVisible(false);
    } else {
        // This also releases the pointer that UpdateHandControls locked, because this method runs
        // again on the first poll without a hand key.
        input.SetCursorLocked(false);
        input.SetCursorVisible(true);
    }
}

// A true result makes FeedControllers skip UpdateHeadControls, so one mouse movement never moves
// both a hand and the view.
bool VREmulator::UpdateHandControls(eng::DesktopInput& input) {
    const bool moveLeft = input.GetKey(MoveLeftHand);
    const bool moveRight = input.GetKey(MoveRightHand);
    if (!moveLeft && !moveRight) return false;
    // The pointer stays in the window however far the hand goes.
    input.SetCursorLocked(true);
    input.SetCursorVisible(false);
    const float x = input.GetAxis("Mouse X");
    const float y = input.GetAxis("Mouse Y");
    const bool turning = input.GetKey(TurnHand);
    // Turning blanks only the sideways movement; the wheel still works. With the default
    // sensitivities a "Mouse X" of 3 moves the hand 0.03 m, or turns it 6 degrees.
    const eng::Vec2 across = turning ? eng::Vec2() : eng::Vec2(x, y) * HandMoveSensitivity;
    const float deeper = input.GetMouseScrollDelta().y * HandWheelStep;
    const eng::Quat view = ViewInBody();
    const EmulatedHand::Reach reach{ArmLength, NearestHandDepth};
    // A hand whose key is up becomes a null entry and is skipped; with both keys down, both hands
    // get the same movement.
    for (EmulatedHand* hand : {moveLeft ? &left_ : nullptr, moveRight ? &right_ : nullptr}) {
        if (!hand) continue;
        if (turning) hand->Turn(view, x * HandTurnSensitivity, y * HandTurnSensitivity);
        hand->Move(view, across, deeper, reach);
    }
    return true;
}

void VREmulator::UpdatePlayerControls() {
    OrvoPlayerController* p = player_.Get();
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
    // a key is pressed.
    if (changed) p->ElevateCameraHeight = eng::Mathf::Clamp(p->ElevateCameraHeight, 0.2f, 5.0f);
}

void VREmulator::FeedControllers() {
    if (!controllers_) return;
    const eng::XRSystem* xr = GetScene().GetSystem<eng::XRSystem>();
    // Three conditions, each narrower than the one before: emulating lets the keys through,
    // looking also needs hmdIsActive_ to be false, and placing also needs the hands to have been
    // placed. Before the first activation the keys and the mouse look therefore work already, but
    // the controllers have no pose.
    const bool emulating = EmulatorEnabled && !(xr && xr->IsHeadsetWorn());
    const bool looking = emulating && !hmdIsActive_;
    const bool placing = looking && didFirstActivate_;
    // The order of the tests matters: hands are tried only while placing, and the head gets the
    // mouse only if no hand took it.
    if (eng::DesktopInput* input = GetInput(); input && looking && !(placing && UpdateHandControls(*input))) {
        UpdateHeadControls(*input);
    }
    // Every feature is written on each poll, with 0 for a key that is up or while not emulating,
    // so a key held as a headset is put on does not leave a trigger pulled.
    const auto pressed = [&](eng::KeyCode key) { return emulating && Held(key); };
    const auto pull = [&](eng::KeyCode key) { return pressed(key) ? 1.0f : 0.0f; };
    eng::SimulatedDevice& left = controllers_->GetLeft();
    eng::SimulatedDevice& right = controllers_->GetRight();
    right.SetFeature(eng::XRFeature::Trigger, pull(RightTrigger));
    right.SetFeature(eng::XRFeature::Grip, pull(RightGrip));
    right.SetFeature(eng::XRFeature::ThumbTouch, pull(RightThumbNear));
    left.SetFeature(eng::XRFeature::Trigger, pull(LeftTrigger));
    left.SetFeature(eng::XRFeature::Grip, pull(LeftGrip));
    left.SetFeature(eng::XRFeature::ThumbTouch, pull(LeftThumbNear));
    left.SetFeature(eng::XRFeature::Primary2DAxis, eng::Vec2(0.0f, pull(LeftThumbstickForward)));
    PoseControllers(placing);
}

// The posed_ flag limits the removal of the pose features to the first call after placing ends;
// later calls return at once.
void VREmulator::PoseControllers(bool placing) {
    eng::SimulatedDevice& left = controllers_->GetLeft();
    eng::SimulatedDevice& right = controllers_->GetRight();
    if (!placing) {
        // No pose: the anchors keep to whatever else places them (a headset's controllers, the rest).
        if (!posed_) return;
        for (eng::SimulatedDevice* hand : {&left, &right}) {
            hand->RemoveFeature(eng::XRFeature::DevicePosition);
            hand->RemoveFeature(eng::XRFeature::DeviceRotation);
        }
        posed_ = false;
        return;
    }
    const bool aiming = AimingTeleport();
    // Any HandSide other than Left counts as the right hand. Without a teleport both hands keep
    // their own rotation, as AimingTeleport is then false.
    const bool rightAims = teleport_ && teleport_->HandSide != ControllerHand::Left;
    PoseController(left, left_, aiming && !rightAims);
    PoseController(right, right_, aiming && rightAims);
    posed_ = true;
}

// The hand's pose in the pose driver's tracking space, from where it was placed relative to the eyes
// and the body's heading; a hand that aims the teleport points where the view looks.
void VREmulator::PoseController(eng::SimulatedDevice& device, const EmulatedHand& hand, bool aimWithView) const {
    const eng::XRPoseDriver* driver = poseDriver_.Get();
    // Either hand anchor will do: its parent stands in as the tracking space when the pose driver
    // is missing or names none.
    const eng::Transform* anchor = leftController_ ? leftController_.Get() : rightController_.Get();
    const eng::Transform* space = driver && driver->TrackingSpace ? driver->TrackingSpace.Get()
                                  : anchor                        ? anchor->GetParent()
                                                                  : nullptr;
    const eng::Transform* head = driver ? driver->HeadAnchor.Get() : nullptr;
    // The eyes are the driver's head anchor, else the camera rig, else the tracking space; with
    // none of these the hand is placed from the world origin.
    const eng::Transform* eyes = head ? head : mainCameraTransform_ ? mainCameraTransform_.Get() : space;
    const eng::Quat body = BodyRotation();
    // With the eyes at (0, 1.6, 0) and the body facing along world x, a hand at (0.2, -0.2, 0.5)
    // comes to (0.5, 1.4, -0.2).
    const eng::Vec3 position = (eyes ? eyes->GetPosition() : eng::Vec3::Zero()) + body * hand.GetPosition();
    const eng::Quat rotation = body * (aimWithView ? ViewInBody() : hand.GetRotation());
    // World values are brought into the tracking space; without one they are passed on unchanged.
    device.SetFeature(eng::XRFeature::DevicePosition, space ? space->InverseTransformPoint(position) : position);
    device.SetFeature(eng::XRFeature::DeviceRotation, space ? eng::Quat::Inverse(space->GetRotation()) * rotation : rotation);
}

// The body's heading frame: the camera rig's parent (the view pitches the rig itself), or, in a rig
// without one, the tracking space.
eng::Quat VREmulator::BodyRotation() const {
    if (const eng::Transform* rig = mainCameraTransform_.Get()) {
        // Taking the parent leaves out the pitch that UpdateHeadControls gives the rig, so tilting
        // the view does not swing the hands. A rig without a parent uses the world's axes.
        return rig->GetParent() ? rig->GetParent()->GetRotation() : eng::Quat::Identity();
    }
    const eng::XRPoseDriver* driver = poseDriver_.Get();
    const eng::Transform* space = driver ? driver->TrackingSpace.Get() : nullptr;
    return space ? space->GetRotation() : eng::Quat::Identity();
}

// Takes the body's heading out of the head's rotation: if both face 90 degrees to the side and the
// head also looks 30 up, only the 30 remain. Without a head the view counts as straight ahead.
eng::Quat VREmulator::ViewInBody() const {
    const eng::XRPoseDriver* driver = poseDriver_.Get();
    const eng::Transform* head = driver && driver->HeadAnchor ? driver->HeadAnchor.Get() : mainCameraTransform_.Get();
    return head ? eng::Quat::Inverse(BodyRotation()) * head->GetRotation() : eng::Quat::Identity();
}

bool VREmulator::AimingTeleport() const {
    const PlayerTeleport* teleport = teleport_.Get();
    return teleport && teleport->IsActiveAndEnabled() && Held(LeftThumbstickForward);
}

// ShowHandDepthCues is read only here, so a change takes effect at the next activation.
void VREmulator::MakeDepthCues() {
    if (!ShowHandDepthCues) return;
    const auto make = [this](const char* name, eng::Transform* hand) -> HandDepthCue* {
        if (!hand) return nullptr;
        auto& cue = GetScene().CreateObject(name).AddComponent<HandDepthCue>();
        cue.Hand = hand;
        return &cue;
    };
    leftCue_ = make("LeftHandDepthCue", leftController_.Get());
    rightCue_ = make("RightHandDepthCue", rightController_.Get());
}

// Destroying the cue's whole object takes its spot along, as that is a child. The references are
// cleared, so calling this again does nothing.
void VREmulator::RemoveDepthCues() {
    for (eng::Ref<HandDepthCue>* cue : {&leftCue_, &rightCue_}) {
        if (HandDepthCue* made = cue->Get()) GetScene().Destroy(&made->GetGameObject());
        *cue = nullptr;
    }
}

// Only the anchors move; left_ and right_ keep their placement until the next activation
// overwrites it.
void VREmulator::ResetHands() {
    for (eng::Transform* hand : {leftController_.Get(), rightController_.Get()}) {
        if (!hand) continue;
        hand->SetLocalPosition(eng::Vec3::Zero());
        hand->SetLocalEulerAngles(eng::Vec3::Zero());
    }
}

void VREmulator::ResetAll() {
    ResetHands();
    RemoveDepthCues();
    if (controllers_) PoseControllers(false);
    if (eng::Transform* rig = mainCameraTransform_.Get()) rig->SetLocalEulerAngles(eng::Vec3::Zero());
    if (OrvoPlayerController* p = player_.Get()) p->ElevateCameraHeight = originalPlayerYOffset_;
    // Without this the next Update would not place the hands or make the cues again.
    didFirstActivate_ = false;
}

// The registered names are plain strings that do not follow the members: "leftControllerTranform"
// stands for leftController_, and renaming the member leaves the string as it is.
void VREmulator::Reflect(eng::TypeBuilder<VREmulator>& t) {
    using E = VREmulator;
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
        .Field("MoveLeftHand", &E::MoveLeftHand)
        .Field("MoveRightHand", &E::MoveRightHand)
        .Field("TurnHand", &E::TurnHand)
        .Field("HandMoveSensitivity", &E::HandMoveSensitivity)
        .Field("HandTurnSensitivity", &E::HandTurnSensitivity)
        .Field("HandWheelStep", &E::HandWheelStep)
        .Field("ArmLength", &E::ArmLength)
        .Field("NearestHandDepth", &E::NearestHandDepth)
        .Field("LeftHandStart", &E::LeftHandStart)
        .Field("RightHandStart", &E::RightHandStart)
        .Field("ShowHandDepthCues", &E::ShowHandDepthCues)
        .State("mouseRotationY", &E::mouseRotationY_)
        .Field("MouseSensitivityX", &E::MouseSensitivityX)
        .Field("MouseSensitivityY", &E::MouseSensitivityY)
        .Field("MinimumCameraY", &E::MinimumCameraY)
        .Field("MaximumCameraY", &E::MaximumCameraY)
        .State("mainCameraTransform", &E::mainCameraTransform_)
        .State("leftControllerTranform", &E::leftController_)
        .State("rightControllerTranform", &E::rightController_)
        .State("player", &E::player_)
        .State("didFirstActivate", &E::didFirstActivate_)
        .State("_originalPlayerYOffset", &E::originalPlayerYOffset_)
        .State("HMDIsActive", &E::hmdIsActive_)
        .State("isQuitting", &E::isQuitting_)
        .Method("ResetHands", &E::ResetHands)
        .Method("ResetAll", &E::ResetAll);
}

} // namespace Orvo
