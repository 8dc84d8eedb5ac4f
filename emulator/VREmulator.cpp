#include "emulator/VREmulator.h"

#include "input/InputBridge.h"
#include "platform/core/Mathf.h"
#include "platform/desktop/Application.h"
#include "platform/physics/CharacterController.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedControllers.h"
#include "player/OrvoPlayerController.h"

namespace Orvo {
namespace {

eng::Transform* FindTransform(eng::Scene& scene, std::string_view name) {
    eng::GameObject* go = scene.Find(name);
    return go ? &go->GetTransform() : nullptr;
}

constexpr int SecondaryMouseButton = 1;

} // namespace

void VREmulator::Awake() {
    eng::Scene& scene = GetScene();
    if (eng::Application* app = scene.GetSystem<eng::Application>()) {
        quittingListener_ = app->AddQuittingListener([this] { isQuitting_ = true; });
    }
    if (eng::XRSystem* xr = scene.GetSystem<eng::XRSystem>()) {
        controllers_ = std::make_shared<eng::SimulatedControllers>();
        xr->AddDeviceProvider(controllers_);
    }
}

void VREmulator::OnDestroy() {
    eng::Scene& scene = GetScene();
    if (controllers_) {
        if (eng::XRSystem* xr = scene.GetSystem<eng::XRSystem>()) xr->RemoveDeviceProvider(*controllers_);
        controllers_.reset();
    }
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
    if (OrvoPlayerController* p = player_.Get()) {
        p->ElevateCameraIfNoHMDPresent = true;
        originalPlayerYOffset_ = p->ElevateCameraHeight;
    }
    const eng::Application* app = scene.GetSystem<eng::Application>();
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

void VREmulator::OnDisable() {
    if (!isQuitting_) ResetAll();
    if (eng::DesktopInput* input = GetInput(); input && feedListener_ != 0) input->RemovePollListener(feedListener_);
    feedListener_ = 0;
    if (controllers_) controllers_->Disconnect();
}

eng::DesktopInput* VREmulator::GetInput() const { return GetScene().GetSystem<eng::DesktopInput>(); }

bool VREmulator::Held(eng::KeyCode key) const {
    const eng::DesktopInput* input = GetInput();
    return input && input->GetKey(key);
}

void VREmulator::Update() {
    InputBridge* bridge = InputBridge::Instance();
    hmdIsActive_ = bridge && bridge->HMDActive;
    if (!hmdIsActive_ && EmulatorEnabled) {
        if (!didFirstActivate_) {
            if (eng::Transform* left = leftController_.Get()) left->SetLocalPosition({-0.2f, -0.2f, 0.5f});
            if (eng::Transform* right = rightController_.Get()) right->SetLocalPosition({0.2f, -0.2f, 0.5f});
            didFirstActivate_ = true;
        }
        UpdateHeadControls(GetInput());
        UpdatePlayerControls();
    }
    if (EmulatorEnabled && didFirstActivate_ && hmdIsActive_) ResetAll();
}

void VREmulator::UpdateHeadControls(eng::DesktopInput* input) {
    if (!input) return;
    if (input->GetMouseButton(SecondaryMouseButton)) {
        mouseRotationY_ += input->GetAxis("Mouse Y") * MouseSensitivityY;
        mouseRotationY_ = eng::Mathf::Clamp(mouseRotationY_, MinimumCameraY, MaximumCameraY);
        if (eng::Transform* rig = mainCameraTransform_.Get()) {
            rig->SetLocalEulerAngles({-mouseRotationY_, rig->GetLocalEulerAngles().y, 0.0f});
        }
        if (OrvoPlayerController* p = player_.Get()) {
            // The player's body turns where it stands; the rig's root stays at the origin, so turning it
            // would swing a body that has walked away around the origin.
            eng::CharacterController* body = p->GetCharacterController();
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
    OrvoPlayerController* p = player_.Get();
    if (!p) return;
    const float step = GetClock().DeltaTime;  // one metre per second
    bool changed = false;
    if (Held(PlayerUp)) {
        p->ElevateCameraHeight += step;
        changed = true;
    } else if (Held(PlayerDown)) {
        p->ElevateCameraHeight -= step;
        changed = true;
    }
    if (changed) p->ElevateCameraHeight = eng::Mathf::Clamp(p->ElevateCameraHeight, 0.2f, 5.0f);
}

void VREmulator::FeedControllers() {
    if (!controllers_) return;
    const eng::XRSystem* xr = GetScene().GetSystem<eng::XRSystem>();
    const bool emulating = EmulatorEnabled && !(xr && xr->IsHeadsetWorn());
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
}

void VREmulator::ResetHands() {
    for (eng::Transform* hand : {leftController_.Get(), rightController_.Get()}) {
        if (!hand) continue;
        hand->SetLocalPosition(eng::Vec3::Zero());
        hand->SetLocalEulerAngles(eng::Vec3::Zero());
    }
}

void VREmulator::ResetAll() {
    ResetHands();
    if (eng::Transform* rig = mainCameraTransform_.Get()) rig->SetLocalEulerAngles(eng::Vec3::Zero());
    if (OrvoPlayerController* p = player_.Get()) p->ElevateCameraHeight = originalPlayerYOffset_;
    didFirstActivate_ = false;
}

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
