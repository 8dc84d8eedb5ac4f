/*
 * Runs aiming, landing and falling on two clocks. Update reads the control, colours the arc and
 * steers the marker; FixedUpdate traces the arc, places the marker and decides whether the target
 * is valid. A release is seen in Update and acts on what the last fixed step left in
 * validTeleport, _hitVector and _hitObject. It starts the doTeleport routine, which moves the
 * capsule with its controller switched off and switches it on again at the end of the frame. The
 * references cached by setupVariables must be in place before any of this works.
 */
#include "player/PlayerTeleport.h"

#include "grab/Grabbable.h"
#include "input/InputBridge.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
#include "player/InvalidTeleportArea.h"
#include "player/OrvoPlayerController.h"
#include "player/TeleportDestination.h"

#include <cmath>

namespace Orvo {
namespace {

constexpr float StartAimThreshold = 0.75f;  // the stick must pass this to start aiming
constexpr float KeepAimThreshold = 0.25f;   // and stays aiming until it falls back to this
constexpr int InvalidColourDelay = 3;       // physics steps without a target before the arc turns red
// Surface normals come back from the physics engine in single precision, so a surface tilted exactly
// MaxSlope measures a few ten-thousandths of a degree either side of it.
constexpr float SlopeTolerance = 0.01f;

// Each axis is tested on its own, so the rest zone is a square: with a threshold of 0.25 a stick
// at (0.2, 0.2) is still inside, though its length is 0.28.
bool Outside(eng::Vec2 stick, float threshold) { return std::abs(stick.x) > threshold || std::abs(stick.y) > threshold; }

// A surface of something a hand can pick up: the collider's own object, or the body it moves with,
// carries a Grabbable.
bool PartOfGrabbable(const eng::Collider& collider) {
    if (collider.GetComponent<Grabbable>()) return true;
    const eng::Rigidbody* body = collider.GetAttachedRigidbody();
    return body && body->GetComponent<Grabbable>();
}

eng::Color Opaque(eng::Color c) { return {c.r, c.g, c.b, 1.0f}; }
eng::Color Clear(eng::Color c) { return {c.r, c.g, c.b, 0.0f}; }

// Degrees that turn `from` onto `to` about `axis`, both seen in the plane across the axis; 0 when
// either lies along the axis.
float SignedAngleAbout(eng::Vec3 from, eng::Vec3 to, eng::Vec3 axis) {
    const eng::Vec3 a = eng::Vec3::ProjectOnPlane(from, axis);
    const eng::Vec3 b = eng::Vec3::ProjectOnPlane(to, axis);
    const float angle = eng::Vec3::Angle(a, b);
    // Angle gives no sign, so the cross product supplies it: from +z to +x about +y the cross
    // product points along +y, and the result is +90; swapping the two gives -90.
    return eng::Vec3::Dot(axis, eng::Vec3::Cross(a, b)) < 0.0f ? -angle : angle;
}

} // namespace

PlayerTeleport::OnBeforeTeleportAction PlayerTeleport::OnBeforeTeleport;
PlayerTeleport::OnAfterTeleportAction PlayerTeleport::OnAfterTeleport;

void PlayerTeleport::Start() { setupVariables(); }

// Runs at Start, and before that from doTeleport when code asks for a teleport first. Start then
// runs it a second time, so each step must stand being repeated.
void PlayerTeleport::setupVariables() {
    input = InputBridge::Instance();
    playerController = GetComponent<OrvoPlayerController>();
    controller = GetComponentInChildren<eng::CharacterController>();
    // The arc's points are world positions, so the line leaves its parent and rests unrotated at
    // the origin; otherwise the rig's own movement could carry the line along.
    if (eng::LineRenderer* line = TeleportLine.Get()) {
        line->GetTransform().SetParent(nullptr);
        line->GetTransform().SetPositionAndRotation(eng::Vec3(), eng::Quat::Identity());
        _initialLineWidth = line->StartWidth;
    }
    // An empty mask would let the arc pass through everything. The value 1 is the mask that holds
    // layer 0 alone. ValidLayers gets no such default.
    if (CollisionLayers.Value == 0) {
        eng::Log::Info("Teleport layer not set. Setting Default.");
        CollisionLayers = eng::LayerMask{1};
    }
    const InputBridge* bridge = input.Get();
    // Only ThumbstickRotate is replaced; a scene that chose another control keeps it.
    if (ControlType == TeleportControls::ThumbstickRotate && bridge && bridge->IsHTCDevice()) {
        eng::Log::Info("HTC Device detected, switching Teleport Mode to Thumbstick Down");
        ControlType = TeleportControls::ThumbstickDown;
    }
    setVariables = true;
}

void PlayerTeleport::EnableTeleportation() { teleportationEnabled = true; }

void PlayerTeleport::DisableTeleportation() {
    teleportationEnabled = false;
    aimingTeleport = false;
    // Update goes on running while teleporting is disabled, and KeyUpFromTeleport does not look at
    // teleportationEnabled. A target left valid here would therefore be jumped to as soon as the
    // control is up.
    validTeleport = false;
    HideTeleport();
}

void PlayerTeleport::HideTeleport() {
    // Without this, the next aim's first fixed steps could turn a destination's marker to the
    // facing chosen in the previous aim.
    chosenHeading = eng::Vec3::Zero();
    if (eng::LineRenderer* line = TeleportLine.Get()) line->SetEnabled(false);
    if (eng::GameObject* marker = TeleportMarker.Get()) marker->SetActive(false);
}

eng::Transform* PlayerTeleport::AimTransform() const {
    return HandSide == ControllerHand::Left ? TeleportBeginTransform.Get() : TeleportBeginTransformAlt.Get();
}

eng::Vec2 PlayerTeleport::AimStick() const {
    const InputBridge* bridge = input.Get();
    if (!bridge) return {};
    return HandSide == ControllerHand::Left ? bridge->LeftThumbstickAxis : bridge->RightThumbstickAxis;
}

// Reports whether the control is held, not whether it was just pressed, so it is true on each
// frame of an aim. Overrides must keep to that, since Update takes aimingTeleport straight from
// it.
bool PlayerTeleport::KeyDownForTeleport() {
    const InputBridge* bridge = input.Get();
    if (!teleportationEnabled || !bridge) return false;
    switch (ControlType) {
    case TeleportControls::BButton:
        return bridge->BButton;
    case TeleportControls::ThumbstickDown:
        return (bridge->LeftThumbstick && HandSide == ControllerHand::Left) ||
               (bridge->RightThumbstick && HandSide == ControllerHand::Right);
    case TeleportControls::ThumbstickRotate: {
        const eng::Vec2 stick = AimStick();
        // Two thresholds keep the aim from flickering: a stick pushed to 0.8 starts it, easing
        // back to 0.5 keeps it, and 0.25 ends it, while 0.5 reached from rest starts nothing. The
        // flag that remembers the first push is cleared in KeyUpFromTeleport.
        if (std::abs(stick.x) >= StartAimThreshold || std::abs(stick.y) >= StartAimThreshold) {
            _reachThumbThreshold = true;
            return true;
        }
        return _reachThumbThreshold && Outside(stick, KeepAimThreshold);
    }
    }
    return false;
}

bool PlayerTeleport::KeyUpFromTeleport() {
    const InputBridge* bridge = input.Get();
    if (!bridge) return false;
    switch (ControlType) {
    case TeleportControls::BButton:
        return !bridge->BButton;
    case TeleportControls::ThumbstickDown:
        return !bridge->LeftThumbstick;
    case TeleportControls::ThumbstickRotate:
        // The release reads the left stick whatever hand aims.
        if (Outside(bridge->LeftThumbstickAxis, KeepAimThreshold)) return false;
        _reachThumbThreshold = false;
        return true;
    }
    return false;
}

void PlayerTeleport::Update() {
    aimingTeleport = KeyDownForTeleport();
    if (aimingTeleport) {
        updateTeleport();
    } else if (KeyUpFromTeleport()) {
        // Reached on each idle frame, not just at the release. After a jump validTeleport is
        // false, so the frames that follow merely hide what is already hidden.
        tryOrHideTeleport();
    }
}

void PlayerTeleport::updateTeleport() {
    const float now = static_cast<float>(GetClock().Time);
    if (eng::LineRenderer* line = TeleportLine.Get()) {
        line->SetEnabled(true);
        // A target that flickers invalid for a step or two keeps the valid colour.
        const eng::Color colour = validTeleport || _invalidFrames < InvalidColourDelay ? ValidTeleport : InvalidTeleport;
        // Full alpha at the hand and none at the far end make the arc fade out along its length.
        line->StartColor = Opaque(colour);
        line->EndColor = Clear(colour);
        line->StartWidth = _initialLineWidth;
    }
    OrvoPlayerController* player = playerController.Get();
    // Stamped on each aiming frame as well as at the jump itself, so the time stays current for as
    // long as the player aims.
    if (player) player->LastTeleportTime = now;
    eng::GameObject* marker = TeleportMarker.Get();
    // The marker goes at the first invalid step, although the arc may keep its valid colour a
    // little longer; a release in that gap does not teleport.
    if (!validTeleport) {
        if (marker) marker->SetActive(false);
        return;
    }
    rotateMarker();
    if (marker) marker->SetActive(true);
}

void PlayerTeleport::rotateMarker() {
    eng::Transform* indicator = DirectionIndicator.Get();
    if (!AllowTeleportRotation) {
        if (indicator && indicator->GetGameObject().GetActiveSelf()) indicator->GetGameObject().SetActive(false);
        return;
    }
    if (indicator && !indicator->GetGameObject().GetActiveSelf()) indicator->GetGameObject().SetActive(true);
    eng::GameObject* marker = TeleportMarker.Get();
    const eng::CharacterController* capsule = controller.Get();
    if (!marker || !capsule) return;
    const eng::Vec2 stick = AimStick();
    // The stick is read relative to the capsule: (0, 1) becomes the capsule's z axis in world
    // space and (1, 0) its x axis. A half-pushed stick gives a shorter vector, which does not
    // matter because only its angle is used.
    chosenHeading = capsule->GetTransform().TransformDirection({stick.x, 0.0f, stick.y});
    faceChosenHeading(marker->GetTransform());
}

void PlayerTeleport::faceChosenHeading(eng::Transform& marker) const {
    // With the stick at rest the heading is no direction: the angle is 0 and the marker keeps its own.
    const eng::Vec3 up = marker.GetUp();
    const float degrees = SignedAngleAbout(marker.GetForward(), chosenHeading, up);
    // Multiplying from the left turns the marker about its up axis as it stands in the world, so a
    // marker leaning with a slope keeps its lean.
    if (degrees != 0.0f) marker.SetRotation(eng::Quat::AngleAxis(degrees, up) * marker.GetRotation());
}

void PlayerTeleport::FixedUpdate() {
    if (aimingTeleport) calculateParabola();
    if (teleportationEnabled) ApplyGravityToPlayer();
}

// Walks the arc point by point, casting a short ray ahead of each one; the first hit ends the
// flight and the remaining points repeat it, so the line stops there. The marker is moved during
// the walk, and only afterwards is the target judged.
void PlayerTeleport::calculateParabola() {
    validTeleport = false;
    _hitObject = nullptr;
    const eng::Transform* begin = AimTransform();
    // With no points or no hand to start from, the line is emptied and the step counts as a miss.
    if (SegmentCount <= 0 || !begin) {
        segments.clear();
        if (eng::LineRenderer* line = TeleportLine.Get()) line->SetPositions({});
        refusal_ = TeleportRefusal::NothingInReach;
        ++_invalidFrames;
        return;
    }
    eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(GetScene());
    segments.assign(static_cast<std::size_t>(SegmentCount), eng::Vec3());
    segments[0] = begin->GetPosition();
    // With a fixed step of 0.02 s the default 500 gives 10 m/s.
    eng::Vec3 velocity = begin->GetForward() * (simulationVelocity * GetClock().FixedDeltaTime);
    bool onDestination = false;
    bool hit = false;
    for (std::size_t i = 1; i < segments.size(); ++i) {
        if (hit) {
            segments[i] = _hitVector;
            continue;
        }
        const float speed = velocity.Magnitude();
        // The time needed to cover segmentScale at the present speed: 0.5 m at 10 m/s takes 0.05
        // s. Zero speed gives zero time instead of a division by zero, and then gravity adds
        // nothing either.
        const float stepTime = speed > 0.0f ? segmentScale / speed : 0.0f;
        velocity = velocity + physics.GetGravity() * stepTime;
        eng::RaycastHit rayHit;
        const bool moving = velocity.SqrMagnitude() > 0.0f;
        if (moving && physics.Raycast(segments[i - 1], velocity, rayHit, segmentScale, CollisionLayers)) {
            hit = true;
            _hitObject = rayHit.Collider;
            segments[i] = segments[i - 1] + velocity.Normalized() * rayHit.Distance;
            _hitAngle = eng::Vec3::Angle(GetTransform().GetUp(), rayHit.Normal);
            // The qualified name is needed: inside this class plain TeleportDestination means the
            // field, not the component type.
            const Orvo::TeleportDestination* destination =
                rayHit.Collider ? rayHit.Collider->GetComponent<Orvo::TeleportDestination>() : nullptr;
            onDestination = destination != nullptr;
            if (eng::GameObject* marker = TeleportMarker.Get()) {
                eng::Transform& pose = marker->GetTransform();
                if (destination) {
                    // The destination's pose, turned to the facing the stick chose: the frames steer
                    // the marker and the steps place it, and the facing must not depend on which of
                    // them came last before the release.
                    pose.SetPositionAndRotation(destination->GetTransform().GetPosition(),
                                                destination->GetTransform().GetRotation());
                    if (AllowTeleportRotation) faceChosenHeading(pose);
                } else {
                    pose.SetPosition(segments[i]);
                    // Takes the shortest turn that brings the marker's up onto the surface normal,
                    // so the facing set by rotateMarker is disturbed as little as possible.
                    pose.SetRotation(eng::Quat::FromToRotation(pose.GetUp(), rayHit.Normal) * pose.GetRotation());
                }
            }
            // Written on a hit only; after a miss it keeps the earlier landing point, so
            // validTeleport has to be checked before it is used.
            _hitVector = segments[i];
        } else {
            segments[i] = segments[i - 1] + velocity * stepTime;
        }
    }

    const eng::Collider* target = _hitObject.Get();
    // A hit on a destination is accepted without the slope, layer and clearance tests. For other
    // surfaces RefusalOf must come after the walk above, because ClearanceFails measures from the
    // marker's new pose.
    refusal_ = !hit ? TeleportRefusal::NothingInReach : target && !onDestination ? RefusalOf(*target) : TeleportRefusal::None;
    validTeleport = refusal_ == TeleportRefusal::None;
    if (eng::LineRenderer* line = TeleportLine.Get()) line->SetPositions(segments);
    // One valid step resets the count. With a delay of 3, the first and second invalid steps in a
    // row still show the valid colour and the third changes it.
    _invalidFrames = validTeleport ? 0 : _invalidFrames + 1;
}

// The first failing test names the reason, so a steep grabbable is reported as TooSteep. The
// physics queries come last and run only for surfaces that passed the rest.
TeleportRefusal PlayerTeleport::RefusalOf(const eng::Collider& target) const {
    // With MaxSlope at 60, a measured 60.005 degrees passes and 60.02 is refused.
    if (_hitAngle > MaxSlope + SlopeTolerance) return TeleportRefusal::TooSteep;
    if (PartOfGrabbable(target) || !ValidLayers.Contains(target.GetGameObject().GetLayer())) return TeleportRefusal::NotAFloor;
    if (target.GetComponent<InvalidTeleportArea>()) return TeleportRefusal::NotAllowedHere;
    if (ClearanceFails()) return TeleportRefusal::TooCramped;
    return TeleportRefusal::None;
}

bool PlayerTeleport::ClearanceFails() const {
    eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(GetScene());
    const eng::CharacterController* capsule = controller.Get();
    // Without a capsule both sizes are 0, which shrinks the tests to a point and a ray of no
    // length.
    const float radius = capsule ? capsule->Radius : 0.0f;
    const float height = capsule ? capsule->Height : 0.0f;
    if (const eng::Transform* destination = TeleportDestination.Get()) {
        if (physics.CheckSphere(destination->GetPosition(), radius, CollisionLayers,
                                eng::QueryTriggerInteraction::Ignore)) {
            return true;
        }
    }
    if (const eng::GameObject* marker = TeleportMarker.Get()) {
        eng::RaycastHit above;
        const eng::Transform& pose = marker->GetTransform();
        // The ray follows the marker's own up, so above a slope it leans with the surface instead
        // of rising vertically. Triggers are ignored here and in the sphere test, so a trigger
        // volume does not count as an obstacle.
        return physics.Raycast(pose.GetPosition(), pose.GetUp(), above, height, CollisionLayers,
                               eng::QueryTriggerInteraction::Ignore);
    }
    return false;
}

void PlayerTeleport::tryOrHideTeleport() {
    if (!validTeleport) {
        HideTeleport();
        return;
    }
    // Handlers run before the landing pose is read, so a marker or destination they move is taken
    // where they leave it.
    if (OnBeforeTeleport.HasHandlers()) OnBeforeTeleport.Invoke();
    eng::Vec3 destination = TeleportDestination ? TeleportDestination->GetPosition() : _hitVector;
    eng::Quat rotation = TeleportMarker ? TeleportMarker->GetTransform().GetRotation() : eng::Quat::Identity();
    const eng::Collider* target = _hitObject.Get();
    // The component on the struck object can name its own landing spot, which replaces the
    // position; the marker's rotation stays unless ForcePlayerRotation is set as well.
    if (const Orvo::TeleportDestination* fixed = target ? target->GetComponent<Orvo::TeleportDestination>() : nullptr) {
        if (const eng::Transform* spot = fixed->DestinationTransform.Get()) {
            destination = spot->GetPosition();
            if (fixed->ForcePlayerRotation) rotation = spot->GetRotation();
        }
    }
    StartRoutine(doTeleport(destination, rotation, AllowTeleportRotation));
    aimingTeleport = false;
    validTeleport = false;
    HideTeleport();
}

// The caller answers for the spot: no slope, layer or clearance test is made on this path.
void PlayerTeleport::TeleportPlayer(eng::Vec3 destination, eng::Quat rotation) {
    StartRoutine(doTeleport(destination, rotation, true));
}

void PlayerTeleport::TeleportPlayerToTransform(eng::Transform& destination) {
    TeleportPlayer(destination.GetPosition(), destination.GetRotation());
}

eng::Routine PlayerTeleport::doTeleport(eng::Vec3 playerDestination, eng::Quat rotation, bool rotatePlayer) {
    if (!setVariables) setupVariables();
    eng::CharacterController* capsule = controller.Get();
    if (!capsule) co_return;
    capsule->SetEnabled(false);
    OrvoPlayerController* player = playerController.Get();
    if (player) player->LastTeleportTime = static_cast<float>(GetClock().Time);

    eng::Transform& body = capsule->GetTransform();
    body.SetPosition(playerDestination);
    // The capsule's bottom lands 1 m below the destination. It is measured on the capsule itself:
    // the camera rig stands on the bottom too, but is raised while no headset is worn, and lowering
    // by its height would then sink the player through the floor.
    const float bottom = (capsule->Center.y - capsule->Height * 0.5f) * body.GetLocalScale().y;
    body.SetLocalPosition(body.GetLocalPosition() - eng::Vec3{0.0f, bottom + 1.0f, 0.0f});
    if (rotatePlayer) {
        body.SetRotation(rotation);
        // Only the heading is kept: a rotation taken from a marker lying on a slope would
        // otherwise leave the player leaning.
        body.SetEulerAngles({0.0f, body.GetEulerAngles().y, 0.0f});
    }
    // Handlers see the player at the new place while the capsule's controller is still off.
    if (OnAfterTeleport.HasHandlers()) OnAfterTeleport.Invoke();

    co_await eng::EndOfFrame();
    // Looked up afresh, because the controller may have gone away during the wait.
    if (eng::CharacterController* after = controller.Get()) after->SetEnabled(true);
}

void PlayerTeleport::ApplyGravityToPlayer() {
    OrvoPlayerController* player = playerController.Get();
    eng::CharacterController* capsule = controller.Get();
    if (!player || !capsule || !ApplyGravity) return;
    if (player->IsGrounded() || player->GrippingClimbable || !player->GravityEnabled) return;
    player->LastPlayerMoveTime = static_cast<float>(GetClock().Time);
    // No speed builds up between steps: a GravityAmount of 5 and a DeltaTime of 0.02 lower the
    // capsule by 0.1 each time.
    capsule->Move({0.0f, -player->GravityAmount * GetClock().DeltaTime, 0.0f});
}

void PlayerTeleport::Reflect(eng::TypeBuilder<PlayerTeleport>& t) {
    using P = PlayerTeleport;
    // The members left out need no entry: setupVariables finds the cached references and the line
    // width again, and the next aim rebuilds the hit object, refusal, arc points and heading.
    t.Field("ValidTeleport", &P::ValidTeleport)
        .Field("InvalidTeleport", &P::InvalidTeleport)
        .Field("HandSide", &P::HandSide)
        .Field("TeleportBeginTransform", &P::TeleportBeginTransform)
        .Field("TeleportBeginTransformAlt", &P::TeleportBeginTransformAlt)
        .Field("TeleportDestination", &P::TeleportDestination)
        .Field("TeleportMarker", &P::TeleportMarker)
        .Field("DirectionIndicator", &P::DirectionIndicator)
        .Field("SegmentCount", &P::SegmentCount)
        .Field("simulationVelocity", &P::simulationVelocity)
        .Field("segmentScale", &P::segmentScale)
        .Field("CollisionLayers", &P::CollisionLayers)
        .Field("ValidLayers", &P::ValidLayers)
        .Field("ControlType", &P::ControlType)
        .Field("AllowTeleportRotation", &P::AllowTeleportRotation)
        .Field("MaxSlope", &P::MaxSlope)
        .Field("TeleportLine", &P::TeleportLine)
        .Field("ApplyGravity", &P::ApplyGravity)
        .State("_reachThumbThreshold", &P::_reachThumbThreshold)
        .State("aimingTeleport", &P::aimingTeleport)
        .State("validTeleport", &P::validTeleport)
        .State("teleportationEnabled", &P::teleportationEnabled)
        .State("_invalidFrames", &P::_invalidFrames)
        .State("_hitVector", &P::_hitVector)
        .State("_hitAngle", &P::_hitAngle);
}

} // namespace Orvo
