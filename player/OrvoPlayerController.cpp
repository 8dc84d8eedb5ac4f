/*
 * Runs the player's body frame by frame around a capsule mover. Update sizes the capsule from the
 * head height, sets the rig to its feet, probes the ground, follows the head, then handles
 * platforms and climbing. The order matters: the ground probe needs the new capsule size, and the
 * platform step reads the ground hit. FixedUpdate separately checks the height bounds, which Start
 * may have widened. Start must come first, as it finds the capsule and its partner components and
 * records the values that later resets return to.
 */
#include "player/OrvoPlayerController.h"

#include "input/InputBridge.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Strings.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "player/MovingPlatform.h"
#include "player/PlayerRotation.h"
#include "player/PlayerTeleport.h"
#include "player/ScreenFader.h"
#include "player/SmoothLocomotion.h"

namespace Orvo {
namespace {

constexpr float kGroundRayLength = 20.0f;
// Larger than the limits used for riding a platform and for being grounded, so a missed ray passes
// neither test.
constexpr float kNoGround = 9999.0f;
constexpr float kCapsuleCenterY = -0.25f;

std::string PositionText(eng::Vec3 p) {
    return "(" + eng::Strings::FloatToString(p.x) + ", " + eng::Strings::FloatToString(p.y) + ", " +
           eng::Strings::FloatToString(p.z) + ")";
}

} // namespace

// The climbing helper is made at construction, so the calls on it are made without a null check.
OrvoPlayerController::OrvoPlayerController() : climbing(PlayerClimbing::Make()) {}
OrvoPlayerController::~OrvoPlayerController() = default;

bool OrvoPlayerController::NoHeadsetWorn() const {
    InputBridge* bridge = InputBridge::Instance();
    return !(bridge && bridge->HMDActive);
}

void OrvoPlayerController::Start() {
    eng::CharacterController* capsule = GetComponentInChildren<eng::CharacterController>();
    characterController = capsule;
    if (capsule) _initialCharacterParent = capsule->GetTransform().GetParent();
    // This is the strength ToggleGravity(true) brings back; a later change of GravityAmount does
    // not alter it.
    _initialGravityModifier = GravityAmount;
    teleport = GetComponent<PlayerTeleport>();
    smoothLocomotion = GetComponentInChildren<SmoothLocomotion>();
    playerRotation = GetComponentInChildren<PlayerRotation>();

    // The start and its bounds are taken where the capsule stands once the rig is placed, so a rig
    // put down away from the origin does not start outside its own bounds.
    MoveToOrigin();
    _initialPosition = capsule ? capsule->GetTransform().GetPosition() : GetTransform().GetPosition();

    const float startHeight = _initialPosition.y;
    // The bounds are widened to take in the start: a start at -7000 with the default minimum of
    // -6000 moves the minimum to -7000. FixedUpdate compares strictly, so standing at exactly that
    // height is inside.
    if (startHeight < MinElevation) {
        eng::Log::Warning("Initial Starting Position is lower than Minimum Elevation. Increasing Min Elevation to " +
                          eng::Strings::FloatToString(startHeight));
        MinElevation = startHeight;
    }
    if (startHeight > MaxElevation) {
        eng::Log::Warning("Initial Starting Position is greater than Maximum Elevation. Reducing Max Elevation to " +
                          eng::Strings::FloatToString(startHeight));
        MaxElevation = startHeight;
    }

    if (capsule) {
        lastPlayerPosition = capsule->GetTransform().GetPosition();
        lastPlayerRotation = capsule->GetTransform().GetRotation();
    }
    // Needs smoothLocomotion to be set already, since ChangeLocomotionType looks up only the
    // teleport again.
    ChangeLocomotionType(selectedLocomotion);
}

// The rig's root stays at the origin, unturned; a rig placed elsewhere hands its place to the capsule.
void OrvoPlayerController::MoveToOrigin() {
    eng::Transform& own = GetTransform();
    if (own.GetPosition() == eng::Vec3::Zero() && own.GetLocalEulerAngles() == eng::Vec3::Zero()) return;
    const eng::Vec3 position = own.GetPosition();
    const eng::Quat rotation = own.GetRotation();
    // The root's pose is read before this reset, and the capsule is placed after it, because
    // moving the root carries its child along.
    own.SetPositionAndRotation(eng::Vec3::Zero(), eng::Quat::Identity());
    if (eng::CharacterController* capsule = characterController.Get()) {
        capsule->GetTransform().SetPositionAndRotation(position, rotation);
    }
    eng::Log::Info("Player position not set to 0. Moving player to : " + PositionText(position));
}

void OrvoPlayerController::Update() {
    // Uses CameraHeight as the previous frame left it, since UpdateCameraHeight runs two steps
    // later. On the first frame that is the initial value, 0 by default, and the height clamps to
    // its lower limit.
    UpdateCharacterHeight();
    UpdateCameraRigPosition();
    UpdateCameraHeight();
    UpdateDistanceFromGround();
    if (MoveCharacterWithCamera) CheckCharacterCollisionMove();
    if (eng::CharacterController* capsule = characterController.Get()) {
        if (RotateCharacterWithCamera) RotateTrackingSpaceToCamera();
        if (eng::Quat::Angle(lastPlayerRotation, capsule->GetTransform().GetRotation()) > 1.0f) UpdateLastSnapTime();
    }
    checkMovingPlatform();
    checkClimbing();
    if (eng::CharacterController* capsule = characterController.Get()) {
        // Taken last, so the moves made in this Update do not show up in RecentlyMoved's position
        // test; only a shift after it does.
        lastPlayerPosition = capsule->GetTransform().GetPosition();
        lastPlayerRotation = capsule->GetTransform().GetRotation();
    }
}

void OrvoPlayerController::FixedUpdate() {
    eng::CharacterController* capsule = characterController.Get();
    if (!capsule) return;
    eng::Transform& body = capsule->GetTransform();
    const float height = body.GetPosition().y;
    if (height < MinElevation || height > MaxElevation) {
        eng::Log::Info("Player out of bounds; Returning to initial position.");
        body.SetPosition(_initialPosition);
        // The jump back is not seen: the view starts dark at the start and clears, as at a scene load.
        if (const eng::Camera* view = eng::Camera::Main(GetScene())) {
            if (ScreenFader* fader = view->GetComponent<ScreenFader>()) fader->FadeFromColor();
        }
    }
}

void OrvoPlayerController::UpdateCharacterHeight() {
    eng::CharacterController* capsule = characterController.Get();
    if (!capsule) return;
    float lowest = MinimumCapsuleHeight;
    if (MinimumCapsuleHeight < 1.0f && NoHeadsetWorn()) lowest = 1.0f;
    // A head height of 1.7 with the default offset of -0.025 and a skin width of 0.01 gives 1.665.
    capsule->Height = eng::Mathf::Clamp(CameraHeight + CharacterControllerYOffset - capsule->SkinWidth, lowest,
                                        MaximumCapsuleHeight);
    // The climbing size replaces the clamped one. GrippingClimbable was set by checkClimbing in
    // the previous frame, so the change shows one frame after the grip.
    if (GrippingClimbable) {
        capsule->Height = ClimbingCapsuleHeight;
        capsule->Center = {0.0f, ClimbingCapsuleCenter, 0.0f};
    } else {
        capsule->Center = {0.0f, kCapsuleCenterY, 0.0f};
    }
}

void OrvoPlayerController::UpdateCameraRigPosition() {
    eng::CharacterController* capsule = characterController.Get();
    eng::Transform* rig = CameraRig.Get();
    if (!capsule || !rig) return;
    // The capsule's bottom in its own space plus the offset: height 1.665 around centre -0.25
    // gives -0.25 - 0.8325 - 0.025 = -1.1075. With no headset and a height of 1.0 it is -0.775,
    // and the default raise of 1.65 makes it 0.875.
    float y = capsule->Center.y - 0.5f * capsule->Height + CharacterControllerYOffset;
    if (GrippingClimbable) y -= 0.25f;
    if (ElevateCameraIfNoHMDPresent && NoHeadsetWorn()) y += ElevateCameraHeight;
    const eng::Vec3 local = rig->GetLocalPosition();
    rig->SetLocalPosition({local.x, y, local.z});
}

void OrvoPlayerController::UpdateCameraHeight() {
    // The local height does not change when the rig is raised or lowered, so the step before does
    // not feed back into the capsule's size.
    if (eng::Transform* head = CenterEyeAnchor.Get()) CameraHeight = head->GetLocalPosition().y;
}

void OrvoPlayerController::UpdateDistanceFromGround() {
    eng::CharacterController* capsule = characterController.Get();
    if (!capsule) return;
    eng::PhysicsWorld* world = GetScene().GetSystem<eng::PhysicsWorld>();
    const eng::Transform& body = capsule->GetTransform();
    // Cleared before the ray and again after a miss, because checkMovingPlatform reads the
    // collider and must not find an earlier frame's platform.
    groundHit = eng::RaycastHit();
    if (!world || !world->Raycast(body.GetPosition(), -body.GetUp(), groundHit, kGroundRayLength, GroundedLayers,
                                  eng::QueryTriggerInteraction::Ignore)) {
        groundHit = eng::RaycastHit();
        DistanceFromGround = kNoGround;
        return;
    }
    // Takes the ray's length down to the capsule's bottom, skin included: 1.0955 above the ground
    // with centre -0.25, height 1.665 and skin 0.01 leaves 1.0955 - 0.25 - 0.8425 = 0.003. Ground
    // above the bottom gives a negative value, which still counts as standing.
    const float distance = (body.GetPosition() - groundHit.Point).Magnitude() + capsule->Center.y -
                           (0.5f * capsule->Height + capsule->SkinWidth);
    DistanceFromGround = eng::Mathf::RoundToDecimals(distance, 3);
}

void OrvoPlayerController::CheckCharacterCollisionMove() {
    eng::CharacterController* capsule = characterController.Get();
    eng::Transform* head = CenterEyeAnchor.Get();
    if (capsule && head) MoveCapsuleUnderHead(*capsule, *head, CameraRig.Get());
}

void OrvoPlayerController::MoveCapsuleUnderHead(eng::CharacterController& capsule, const eng::Transform& head,
                                                eng::Transform* cameraRig) {
    // Saved before the move because the rig is a child of the capsule and gets dragged along. The
    // zero stands in only when there is no rig and is then not used.
    const eng::Vec3 rigPosition = cameraRig ? cameraRig->GetPosition() : eng::Vec3::Zero();
    const eng::Vec3 headPosition = head.GetPosition();
    const eng::Vec3 bodyPosition = capsule.GetTransform().GetPosition();
    const eng::Vec3 delta{headPosition.x - bodyPosition.x, 0.0f, headPosition.z - bodyPosition.z};
    if (delta.Magnitude() <= 0.0f) return;
    // If something blocks the slide, the head stays ahead of the body and the remaining gap is
    // tried again on the next call.
    capsule.Move(delta);
    if (cameraRig) cameraRig->SetPosition(rigPosition);
}

void OrvoPlayerController::RotateTrackingSpaceToCamera() {
    eng::CharacterController* capsule = characterController.Get();
    eng::Transform* space = TrackingSpace.Get();
    eng::Transform* head = CenterEyeAnchor.Get();
    if (!capsule || !space || !head) return;
    // The tracking space hangs below the capsule, so its pose is put back after the turn.
    // Otherwise a head turned 30 degrees would be carried to 60, and the next frame would turn the
    // capsule to 60 and the head to 90.
    const eng::Vec3 spacePosition = space->GetPosition();
    const eng::Quat spaceRotation = space->GetRotation();
    capsule->GetTransform().SetRotation(eng::Quat::Euler(0.0f, head->GetEulerAngles().y, 0.0f));
    space->SetPositionAndRotation(spacePosition, spaceRotation);
}

void OrvoPlayerController::checkMovingPlatform() {
    eng::CharacterController* capsule = characterController.Get();
    if (!capsule) return;
    eng::Collider* ground = groundHit.Collider.Get();
    const bool onPlatform =
        ground && DistanceFromGround < 0.01f && ground->GetGameObject().GetComponent<MovingPlatform>() != nullptr;
    // Runs every frame, so stepping off or losing the ground returns the capsule to its first
    // parent.
    capsule->GetTransform().SetParent(onPlatform ? &ground->GetTransform() : _initialCharacterParent.Get());
}

void OrvoPlayerController::checkClimbing() {
    GrippingClimbable = climbing->UpdateGripping();
    SmoothLocomotion* smooth = smoothLocomotion.Get();
    if (GrippingClimbable) {
        if (smooth) smooth->DisableMovement();
        moveDirection = climbing->PullOfThisFrame();
        if (eng::CharacterController* capsule = characterController.Get()) capsule->Move(moveDirection);
    } else if (smooth) {
        smooth->EnableMovement();
    }
    // Comes after this frame's pull has been read and applied, and runs without a grip too.
    climbing->RememberGripPoints();
}

void OrvoPlayerController::UpdateLastSnapTime() { lastSnapTime = static_cast<float>(GetClock().Time); }

bool OrvoPlayerController::RecentlyMoved() {
    const float now = static_cast<float>(GetClock().Time);
    if (eng::CharacterController* capsule = characterController.Get()) {
        if ((capsule->GetTransform().GetPosition() - lastPlayerPosition).Magnitude() > 0.001f) return true;
    }
    // Moves and teleports count for 0.1 s, turns seen by Update for 0.2 s: a turn stamped at 10.0
    // answers true until 10.2. While game time is still below 0.2 the answer is true, as
    // lastSnapTime starts at 0.
    if (now - LastTeleportTime < 0.1f) return true;
    if (now - LastPlayerMoveTime < 0.1f) return true;
    if (PlayerRotation* rotation = playerRotation.Get(); rotation && rotation->RecentlySnapTurned()) return true;
    return now - lastSnapTime < 0.2f;
}

void OrvoPlayerController::ChangeLocomotionType(LocomotionType loc) {
    selectedLocomotion = loc;
    if (!teleport) teleport = GetComponent<PlayerTeleport>();
    if (PlayerTeleport* t = teleport.Get()) {
        if (loc == LocomotionType::Teleport) {
            t->EnableTeleportation();
        } else {
            t->DisableTeleportation();
        }
    }
    // LocomotionType::None ends up with both teleporting and smooth locomotion off.
    if (SmoothLocomotion* smooth = smoothLocomotion.Get()) smooth->SetEnabled(loc == LocomotionType::SmoothLocomotion);
}

void OrvoPlayerController::ToggleLocomotionType() {
    // Both Teleport and None go to SmoothLocomotion.
    ChangeLocomotionType(selectedLocomotion == LocomotionType::SmoothLocomotion ? LocomotionType::Teleport
                                                                                : LocomotionType::SmoothLocomotion);
}

bool OrvoPlayerController::IsGrounded() const {
    const eng::CharacterController* capsule = characterController.Get();
    // The measured distance helps when the mover itself reports no contact; it dates from the last
    // ground probe.
    return (capsule && capsule->IsGrounded()) || DistanceFromGround <= 0.001f;
}

void OrvoPlayerController::ToggleGravity(bool gravityOn) {
    GravityEnabled = gravityOn;
    // Turning gravity on needs Start to have run, which records the strength.
    GravityAmount = gravityOn ? _initialGravityModifier : 0.0f;
}

void OrvoPlayerController::AddClimber(Grabbable* climbable, Grabber* grab) { climbing->AddClimber(climbable, grab); }

void OrvoPlayerController::RemoveClimber(Grabber* grab) { climbing->RemoveClimber(grab); }

void OrvoPlayerController::Reflect(eng::TypeBuilder<OrvoPlayerController>& t) {
    using C = OrvoPlayerController;
    t.Field("MoveCharacterWithCamera", &C::MoveCharacterWithCamera)
        .Field("RotateCharacterWithCamera", &C::RotateCharacterWithCamera)
        .Field("TrackingSpace", &C::TrackingSpace)
        .Field("CameraRig", &C::CameraRig)
        .Field("CenterEyeAnchor", &C::CenterEyeAnchor)
        .Field("GravityEnabled", &C::GravityEnabled)
        .Field("GravityAmount", &C::GravityAmount)
        .Field("GroundedLayers", &C::GroundedLayers)
        .Field("DistanceFromGround", &C::DistanceFromGround)
        .Field("MinimumCapsuleHeight", &C::MinimumCapsuleHeight)
        .Field("MaximumCapsuleHeight", &C::MaximumCapsuleHeight)
        .Field("ClimbingCapsuleHeight", &C::ClimbingCapsuleHeight)
        .Field("ClimbingCapsuleCenter", &C::ClimbingCapsuleCenter)
        .Field("LastTeleportTime", &C::LastTeleportTime)
        .Field("CharacterControllerYOffset", &C::CharacterControllerYOffset)
        .Field("CameraHeight", &C::CameraHeight)
        .Field("ElevateCameraIfNoHMDPresent", &C::ElevateCameraIfNoHMDPresent)
        .Field("ElevateCameraHeight", &C::ElevateCameraHeight)
        .Field("MinElevation", &C::MinElevation)
        .Field("MaxElevation", &C::MaxElevation)
        .Field("GrippingClimbable", &C::GrippingClimbable)
        .Field("LastPlayerMoveTime", &C::LastPlayerMoveTime)
        .Field("selectedLocomotion", &C::selectedLocomotion)
        .State("_initialPosition", &C::_initialPosition)
        .Property("SelectedLocomotion", [](const C& c) { return c.SelectedLocomotion(); })
        .Property("IsGrounded", [](const C& c) { return c.IsGrounded(); });
}

} // namespace Orvo
