/*
 * Turns hand movement into a drawn string and a shot. Update is the driver: it measures the draw
 * from where the nock was left, takes in or drops an arrow, moves the nock to the hand, aligns the
 * arrow with it, then gives sound and haptics and tests for release. GrabArrow sets holdingArrow
 * together with the arrow and hand references, and forgetArrow clears them together, so change one
 * only with the others. ClosestGrabber has to be set before GrabArrow, which nocks nothing when it
 * is empty, and Start has to store the nock's rest before a draw is measured.
 */
#include "props/Bow.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipInterval.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "props/Arrow.h"

#include <algorithm>
#include <string>

namespace Orvo {

void Bow::Start() {
    input = InputBridge::Instance();
    if (eng::Transform* knock = ArrowKnock.Get()) initialKnockPosition = knock->GetLocalPosition();
    bowGrabbable = GetComponent<Grabbable>();
    audioSource = GetComponent<eng::AudioSource>();
    // Rows must stay in rising order of percentage: checkDrawHaptics takes the front row as the
    // lowest step and ticks the first row that is due.
    drawDefs = {
        {30.0f, 0.1f, 0.1f}, {40.0f, 0.1f, 0.1f}, {50.0f, 0.1f, 0.1f}, {60.0f, 0.1f, 0.1f},
        {70.0f, 0.1f, 0.1f}, {80.0f, 0.1f, 0.1f}, {90.0f, 0.1f, 0.9f}, {100.0f, 0.1f, 1.0f},
    };
}

// Works in the nock's local space, so moving or turning the bow does not count as draw. With
// MaxStringDistance 0.3, a nock 0.15 from its rest gives 50, and one 0.45 away is capped at 100. A
// zero or negative maximum gives 0 instead of a division by zero.
float Bow::measureDraw() const {
    const eng::Transform* knock = ArrowKnock.Get();
    if (!knock || MaxStringDistance <= 0.0f) return 0.0f;
    const float drawn = eng::Vec3::Distance(knock->GetLocalPosition(), initialKnockPosition);
    return std::min(drawn / MaxStringDistance * 100.0f, 100.0f);
}

void Bow::Update() {
    _lastDrawPercent = drawPercent;
    drawPercent = measureDraw();
    if (eng::Text* label = PercentageUI.Get()) {
        // The whole percent drawn; a full draw that float arithmetic leaves a hair short still reads 100.
        label->SetText(std::to_string(static_cast<int>(drawPercent + LabelRounding)) + "%");
    }

    const Grabbable* bow = bowGrabbable.Get();
    if (!bow || !bow->BeingHeld()) {
        // StringDistance still holds the last frame's value here, so the shot keeps the draw it
        // had when the bow was let go.
        if (holdingArrow) ReleaseArrow();
        resetStringPosition();
        return;
    }
    // An arrow taken away or gone while nocked is no longer the bow's.
    if (holdingArrow && !GrabbedArrow) forgetArrow();
    // Read before a new arrow can be drawn, so an arrow drawn in this frame is first aligned and
    // tested for release in the next one.
    const bool nockedAtStart = holdingArrow;

    // Drawing needs more than 0.75 and letting go needs 0.2 or less, so a trigger resting at 0.5
    // does neither. After a shot let go by the trigger, it has to be pulled again.
    if (CanGrabArrowFromKnock && CanGrabArrow && !holdingArrow && freeHandTrigger() > DrawTrigger) drawArrowFromString();
    if (!holdingArrow) resetStringPosition();

    const Grabber* hand = arrowGrabber.Get();
    // Set before setKnockPosition and ReleaseArrow, which both read it. It runs from the bow's own
    // origin, while measureDraw starts at the nock's rest.
    StringDistance = hand ? eng::Vec3::Distance(GetTransform().GetPosition(), hand->GetTransform().GetPosition()) : 0.0f;
    if (!nockedAtStart) return;

    setKnockPosition();
    alignArrow();
    checkDrawSound();
    checkDrawHaptics();
    if (drawingHandInput() <= ReleaseInput) ReleaseArrow();
}

float Bow::freeHandTrigger() const {
    const InputBridge* bridge = input.Get();
    const Grabbable* bow = bowGrabbable.Get();
    if (!bridge || !bow) return 0.0f;
    const Grabber* bowHand = bow->GetPrimaryGrabber();
    const bool leftHoldsBow = bowHand && bowHand->HandSide == ControllerHand::Left;
    return leftHoldsBow ? bridge->RightTrigger : bridge->LeftTrigger;
}

// Gives 0 when the hand, arrow or input is gone or the button is neither trigger nor grip; Update
// takes that as let go, as 0 is below ReleaseInput.
float Bow::drawingHandInput() const {
    Grabber* hand = arrowGrabber.Get();
    Grabbable* arrow = arrowGrabbable.Get();
    const InputBridge* bridge = input.Get();
    if (!hand || !arrow || !bridge) return 0.0f;
    const bool left = hand->HandSide == ControllerHand::Left;
    switch (hand->GetGrabButton(arrow)) {
    case GrabButton::Trigger: return left ? bridge->LeftTrigger : bridge->RightTrigger;
    case GrabButton::Grip: return left ? bridge->LeftGrip : bridge->RightGrip;
    default: return 0.0f;
    }
}

void Bow::drawArrowFromString() {
    const eng::Transform* knock = ArrowKnock.Get();
    eng::ResourceStore* store = GetScene().GetSystem<eng::ResourceStore>();
    if (!knock || !store || arrowTemplateMissing || !ClosestGrabber) return;
    std::string error;
    const eng::GameObject* original = store->LoadTemplate(ArrowTemplateName, error);
    if (!original) {
        // Remembered so that a held trigger does not load and warn again every frame.
        arrowTemplateMissing = true;
        eng::Log::Warning("Bow on " + GetGameObject().GetPath() + ": no arrow to draw from the string: " + error);
        return;
    }
    const eng::Transform* rest = arrowRestFor(bowGrabbable->GetPrimaryGrabber());
    const eng::Vec3 from = knock->GetPosition();
    const eng::Quat facing = rest ? eng::Quat::LookRotation(rest->GetPosition() - from, GetTransform().GetUp()) : knock->GetRotation();
    eng::GameObject* made = eng::Instantiate(*original, GetScene(), from, facing);
    if (!made) return;
    auto* arrow = made->GetComponent<Arrow>();
    auto* grabbable = made->GetComponent<Grabbable>();
    if (!arrow || !grabbable) {
        eng::Log::Warning("Bow on " + GetGameObject().GetPath() + ": the template " + ArrowTemplateName + " is not a grabbable arrow");
        GetScene().Destroy(made);
        return;
    }
    // The hand is already pulling its trigger, so the grab is tied to the trigger and
    // drawingHandInput reads that; ReleaseArrow sets it back to Grip.
    grabbable->GrabButton = GrabButton::Trigger;
    grabbable->AddControllerVelocityOnDrop = false;
    GrabArrow(arrow);
}

void Bow::GrabArrow(Arrow* arrow) {
    Grabber* hand = ClosestGrabber.Get();
    if (!arrow || !hand) return;
    arrowGrabber = hand;
    GrabbedArrow = arrow;
    if (eng::Collider* shaft = arrow->ShaftCollider.Get()) shaft->SetEnabled(false);
    if (auto* grabbable = arrow->GetComponent<Grabbable>()) {
        arrowGrabbable = grabbable;
        // An arrow carried to the string is already in this hand; a new one from
        // drawArrowFromString still has to be grabbed.
        if (hand->HeldGrabbable.Get() != grabbable) hand->GrabGrabbable(grabbable);
        grabbable->AddControllerVelocityOnDrop = false;
    }
    if (eng::GameObject* player = GetScene().FindWithTag("Player")) {
        eng::Collider* body = nullptr;
        for (int i = 0; i < player->GetTransform().GetChildCount() && !body; ++i) {
            body = player->GetTransform().GetChild(i)->GetGameObject().GetComponentInChildren<eng::Collider>(true);
        }
        eng::Collider* shaft = arrow->ShaftCollider.Get();
        if (body && shaft) eng::PhysicsWorld::Of(GetScene()).IgnoreCollision(*body, *shaft);
    }
    holdingArrow = true;
    playedDrawSound = false;
    _lastDrawHaptic = 0.0f;
}

// Shoots at BowForce times the draw, capped at MaxStringDistance: with the defaults a hand 0.2 m
// away gives 50 * 0.2 = 10 m/s, and one 0.5 m away gives 50 * 0.3 = 15 m/s. With no arrow nocked
// it still plays the sound and clears the references.
void Bow::ReleaseArrow() {
    if (eng::AudioSource* source = audioSource.Get()) eng::PlayClipInterval(*source, ReleaseSoundStart, ReleaseSoundEnd, 0.3f);
    if (Arrow* arrow = GrabbedArrow.Get()) {
        if (Grabbable* grabbable = arrowGrabbable.Get()) {
            grabbable->GrabButton = GrabButton::Grip;
            // Dropped while AddControllerVelocityOnDrop is still false, so the hand's motion is
            // not added to the shot; the flag goes back on afterwards for ordinary drops.
            if (grabbable->BeingHeld()) grabbable->DropItem(false, true);
            grabbable->AddControllerVelocityOnDrop = true;
        }
        const float draw = std::min(StringDistance, MaxStringDistance);
        arrow->ShootArrow(arrow->GetTransform().GetForward() * (BowForce * draw));
    }
    if (Grabber* hand = arrowGrabber.Get()) hand->ResetHandGraphics();
    forgetArrow();
}

void Bow::forgetArrow() {
    GrabbedArrow = nullptr;
    arrowGrabbable = nullptr;
    arrowGrabber = nullptr;
    holdingArrow = false;
    playedDrawSound = false;
}

// The share closed per frame is DeltaTime * 100, at most 1: a frame of 0.004 s covers 40 % of the
// way left, and one of 0.01 s or longer reaches the rest at once.
void Bow::resetStringPosition() {
    eng::Transform* knock = ArrowKnock.Get();
    if (!knock) return;
    const float fraction = eng::Mathf::Clamp01(GetClock().DeltaTime * 100.0f);
    knock->SetLocalPosition(eng::Vec3::Lerp(knock->GetLocalPosition(), initialKnockPosition, fraction));
}

// Falls back to ArrowRest when no left-handed rest is set, and may return null, which both callers
// check.
eng::Transform* Bow::arrowRestFor(const Grabber* bowHand) const {
    if (bowHand && bowHand->HandSide == ControllerHand::Right && ArrowRestLeftHanded) return ArrowRestLeftHanded.Get();
    return ArrowRest.Get();
}

void Bow::setKnockPosition() {
    eng::Transform* knock = ArrowKnock.Get();
    const Grabber* hand = arrowGrabber.Get();
    if (!knock || !hand) return;
    const eng::Vec3 handPosition = hand->GetTransform().GetPosition();
    if (StringDistance <= MaxStringDistance) {
        knock->SetPosition(handPosition);
    } else {
        // Over-drawn: full draw on the line from the nock's rest towards the hand.
        knock->SetLocalPosition(initialKnockPosition);
        // With the nock put at its rest, its world position gives the rest under the bow's present
        // pose.
        const eng::Vec3 rest = knock->GetPosition();
        const eng::Vec3 towardsHand = (handPosition - rest).Normalized();
        const eng::Vec3 full = rest + towardsHand * MaxStringDistance;
        knock->SetPosition(full);
    }
    // The axis limits work on local coordinates and come after the placing, so they also hold for
    // an over-drawn nock and can make the measured draw smaller.
    eng::Vec3 local = knock->GetLocalPosition();
    if (IgnoreXPosition) local.x = ArrowRest ? ArrowRest->GetLocalPosition().x : initialKnockPosition.x;
    if (IgnoreYPosition) local.y = 0.0f;
    if (!AllowNegativeZ && local.z > initialKnockPosition.z) local.z = initialKnockPosition.z;
    knock->SetLocalPosition(local);
}

void Bow::alignArrow() {
    Arrow* arrow = GrabbedArrow.Get();
    const eng::Transform* knock = ArrowKnock.Get();
    if (!arrow || !knock) return;
    eng::Transform& shaft = arrow->GetTransform();
    shaft.SetParent(&GetTransform());
    if (auto* body = arrow->GetComponent<eng::Rigidbody>()) {
        body->CollisionDetectionMode = eng::CollisionDetectionMode::Discrete;
        // Physics must not move the shaft while it is placed anew each frame.
        body->IsKinematic = true;
    }
    shaft.SetPosition(knock->GetPosition());
    if (const eng::Transform* rest = arrowRestFor(bowGrabbable ? bowGrabbable->GetPrimaryGrabber() : nullptr)) {
        const eng::Vec3 aim = rest->GetPosition() - shaft.GetPosition();
        // A nock exactly on the rest gives no direction, so the arrow keeps its rotation.
        if (aim.SqrMagnitude() > 0.0f) shaft.SetRotation(eng::Quat::LookRotation(aim, GetTransform().GetUp()));
    }
}

// Plays once per nocked arrow: easing back under 30 and drawing again stays silent until GrabArrow
// or forgetArrow clears the flag.
void Bow::checkDrawSound() {
    if (playedDrawSound || drawPercent <= DrawSoundPercent) return;
    if (eng::AudioSource* source = audioSource.Get()) eng::PlayClipInterval(*source, DrawSoundStart, DrawSoundEnd, 0.4f);
    playedDrawSound = true;
}

// Ticks at most one step per call. A pull straight to 65 ticks the 30 step, then 40, 50 and 60 in
// later frames at least 0.11 s apart; easing to 45 and returning to 65 adds none, as 60 is
// remembered.
void Bow::checkDrawHaptics() {
    Grabber* hand = arrowGrabber.Get();
    InputBridge* bridge = input.Get();
    if (!hand || !bridge || drawDefs.empty()) return;
    // Let down below the first step: the whole table may tick again.
    if (drawPercent < drawDefs.front().DrawPercentage) _lastDrawHaptic = 0.0f;
    const float now = static_cast<float>(GetClock().Time);
    if (drawPercent < _lastDrawPercent || now - _lastDrawHapticTime < HapticSpacing) return;
    for (const DrawDefinition& step : drawDefs) {
        if (step.DrawPercentage <= _lastDrawHaptic || step.DrawPercentage > drawPercent) continue;
        bridge->VibrateController(step.HapticFrequency, step.HapticAmplitude, HapticSeconds, hand->HandSide);
        _lastDrawHaptic = step.DrawPercentage;
        _lastDrawHapticTime = now;
        return;
    }
}

void Bow::Reflect(eng::TypeBuilder<Bow>& t) {
    using C = Bow;
    t.Field("BowForce", &C::BowForce)
        .Field("ArrowTemplateName", &C::ArrowTemplateName)
        .Field("CanGrabArrowFromKnock", &C::CanGrabArrowFromKnock)
        .Field("ArrowRest", &C::ArrowRest)
        .Field("ArrowRestLeftHanded", &C::ArrowRestLeftHanded)
        .Field("ArrowKnock", &C::ArrowKnock)
        .Field("IgnoreXPosition", &C::IgnoreXPosition)
        .Field("IgnoreYPosition", &C::IgnoreYPosition)
        .Field("AllowNegativeZ", &C::AllowNegativeZ)
        .Field("MaxStringDistance", &C::MaxStringDistance)
        .Field("PercentageUI", &C::PercentageUI)
        .State("CanGrabArrow", &C::CanGrabArrow)
        .State("ClosestGrabber", &C::ClosestGrabber)
        .State("GrabbedArrow", &C::GrabbedArrow)
        .State("StringDistance", &C::StringDistance)
        .Property("DrawPercent", [](const C& bow) { return bow.DrawPercent(); })
        .State("_lastDrawPercent", &C::_lastDrawPercent)
        .State("_lastDrawHaptic", &C::_lastDrawHaptic)
        .State("_lastDrawHapticTime", &C::_lastDrawHapticTime)
        .State("playedDrawSound", &C::playedDrawSound)
        .State("initialKnockPosition", &C::initialKnockPosition)
        .State("holdingArrow", &C::holdingArrow)
        .State("drawDefs", &C::drawDefs)
        .Method("ReleaseArrow", &C::ReleaseArrow);
}

} // namespace Orvo
