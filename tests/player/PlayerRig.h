#pragma once
// A player rig built in code on a floor, as the rig template lays it out: the controller's object
// (controller, teleport switch, locomotion manager) at the origin, the capsule standing on the floor
// with smooth locomotion and turning, the camera rig, the tracking space and the head. Simulated XR
// devices (a headset that is connected but not worn, two controllers), scripted keys, real Bullet
// physics. Frames are stepped at exactly 1/50 s, one fixed step each.

#include "input/InputBridge.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/physics/CharacterController.h"
#include "platform/scene/Scene.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"
#include "player/LocomotionManager.h"
#include "player/OrvoPlayerController.h"
#include "player/PlayerRotation.h"
#include "player/SmoothLocomotion.h"
#include "tests/input/InputRig.h"

#include <memory>
#include <string>

namespace eng {
class SettingsStore;
}

namespace testing_support {

struct PlayerRigOptions {
    Orvo::LocomotionType locomotion = Orvo::LocomotionType::SmoothLocomotion;  // the manager's default
    bool loadFromSettings = false;  // the manager's LoadLocomotionFromPrefs
    std::string settingsFile;       // a settings store on this file when set
    bool floor = true;              // a floor whose top is at y = 0
};

class PlayerRig : public SimulatedInput {
public:
    static constexpr float FrameSeconds = 0.02f;
    // The capsule's height above the floor when it stands on it with the rig's defaults (1 m tall,
    // centre 0.25 m below its object, 0.08 m skin).
    static constexpr float StandingHeight = 0.83f;

    explicit PlayerRig(const PlayerRigOptions& options = {});
    ~PlayerRig();

    void Step(int frames = 1);
    void StepSeconds(float seconds);
    // The headset is worn (or not) from the next frame on.
    void WearHeadset(bool worn);
    void SetLeftStick(eng::Vec2 value);
    void SetRightStick(eng::Vec2 value);

    eng::Transform& Body() const { return capsule->GetTransform(); }

    std::unique_ptr<eng::Scene> scene;
    eng::SettingsStore* settings = nullptr;
    Orvo::InputBridge* bridge = nullptr;
    Orvo::OrvoPlayerController* player = nullptr;
    Orvo::LocomotionManager* manager = nullptr;
    eng::CharacterController* capsule = nullptr;
    Orvo::SmoothLocomotion* smooth = nullptr;
    Orvo::PlayerRotation* rotation = nullptr;
    eng::Transform* cameraRig = nullptr;
    eng::Transform* trackingSpace = nullptr;
    eng::Transform* head = nullptr;
};

} // namespace testing_support
