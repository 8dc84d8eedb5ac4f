/*
 * Builds a scene in which a simulated headset, controllers and keys drive a player standing on a
 * floor, and steps it in fixed frames. The constructor does all the wiring. After that the setters
 * only change device state, which has no effect on the player until the next Step runs the scene.
 * The raw pointers the rig keeps refer to objects inside the scene it owns.
 */
#include "tests/player/PlayerRig.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"
#include "player/PlayerTeleport.h"

namespace testing_support {

PlayerRig::PlayerRig(const PlayerRigOptions& options) : scene(std::make_unique<eng::Scene>("player-rig")) {
    scene->GetClock().FixedDeltaTime = FrameSeconds;
    // Assigns only the inherited input part of the rig. It has to come before the next line,
    // because hmd is one of the devices it fills in.
    static_cast<SimulatedInput&>(*this) = AddSimulatedInput(*scene);
    hmd->SetFeature(eng::XRFeature::UserPresence, false);  // connected but not worn
    scene->AddSystem<eng::PhysicsWorld>();
    if (!options.settingsFile.empty()) {
        settings = &scene->AddSystem(std::make_shared<eng::SettingsStore>(options.settingsFile));
    }
    // The bridge first, so everything after it reads this frame's poll.
    bridge = &scene->CreateObject("InputBridge").AddComponent<Orvo::InputBridge>();

    if (options.floor) {
        eng::GameObject& floor = scene->CreateObject("Floor");
        // The box is 1 m thick, so a centre at -0.5 puts its top at y = 0.
        floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<eng::BoxCollider>().Size = {40.0f, 1.0f, 40.0f};
    }

    eng::GameObject& root = scene->CreateObject("Player");
    root.SetTag("Player");
    player = &root.AddComponent<Orvo::OrvoPlayerController>();
    // Teleporting falls on its own; these rigs hold the capsule where a test puts it.
    root.AddComponent<Orvo::PlayerTeleport>().ApplyGravity = false;
    manager = &root.AddComponent<Orvo::LocomotionManager>();
    manager->DefaultLocomotion = options.locomotion;
    manager->LoadLocomotionFromPrefs = options.loadFromSettings;

    eng::GameObject& body = scene->CreateObject("PlayerCapsule", &root.GetTransform());
    // The capsule's bottom ends up at 0.83 - 0.25 - 0.5 = 0.08 m, one skin width above the floor,
    // so it neither drops nor gets pushed up at the start.
    body.GetTransform().SetLocalPosition({0.0f, StandingHeight, 0.0f});
    capsule = &body.AddComponent<eng::CharacterController>();
    capsule->Radius = 0.25f;
    capsule->Height = 1.0f;  // the size the controller gives it without a headset
    capsule->Center = {0.0f, -0.25f, 0.0f};
    smooth = &body.AddComponent<Orvo::SmoothLocomotion>();
    rotation = &body.AddComponent<Orvo::PlayerRotation>();

    cameraRig = &scene->CreateObject("CameraRig", &body.GetTransform()).GetTransform();
    trackingSpace = &scene->CreateObject("TrackingSpace", cameraRig).GetTransform();
    head = &scene->CreateObject("CenterEyeAnchor", trackingSpace).GetTransform();
    player->CameraRig = cameraRig;
    player->TrackingSpace = trackingSpace;
    player->CenterEyeAnchor = head;
}

PlayerRig::~PlayerRig() = default;

void PlayerRig::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene->Step(FrameSeconds);
}

// Adding 0.5 before the cut rounds to the nearest frame, so a quotient such as 24.9999 still gives
// 25 frames.
void PlayerRig::StepSeconds(float seconds) { Step(static_cast<int>(seconds / FrameSeconds + 0.5f)); }

void PlayerRig::WearHeadset(bool worn) { hmd->SetFeature(eng::XRFeature::UserPresence, worn); }

void PlayerRig::SetLeftStick(eng::Vec2 value) { left->SetFeature(eng::XRFeature::Primary2DAxis, value); }

void PlayerRig::SetRightStick(eng::Vec2 value) { right->SetFeature(eng::XRFeature::Primary2DAxis, value); }

} // namespace testing_support
