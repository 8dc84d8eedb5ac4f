/*
 * Lets an object be grabbed, pulled and dropped, with the work of a grab done by a Hold. Awake
 * records the body's settings, the parent and the scale; grabs, pulls and drops are passed to
 * Hold's static functions, and Update, FixedUpdate and the contact callbacks feed the current hold
 * while there is one. A hold that is over can stay until the next update clears it, so both update
 * methods clean up before they use it. The list of candidate grabbers is kept apart from the hold.
 */
#include "grab/Grabbable.h"

#include "grab/Grabber.h"
#include "grab/PlayerMotion.h"
#include "input/InputBridge.h"
#include "platform/core/Strings.h"
#include "platform/desktop/Application.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <string_view>

namespace Orvo {

namespace {

// Object names of things that never count as touching a held object (ammunition, joints).
bool IgnoredByName(std::string_view name) {
    // Parts match anywhere in the name, so "Clipboard" is ignored as well as "Clip".
    constexpr std::string_view ignoredParts[] = {"Projectile", "Bullet", "Clip", "Joint"};
    return eng::Strings::ContainsAny(name, ignoredParts);
}

} // namespace

Grabbable::Grabbable() = default;
Grabbable::~Grabbable() = default;

// ---- Creation and destruction ----

void Grabbable::Awake() {
    col = GetComponent<eng::Collider>();
    rigid = GetComponent<eng::Rigidbody>();
    input = InputBridge::Instance();

    eng::Transform* parent = GetTransform().GetParent();
    // A part without a body of its own works on its direct parent's body; bodies higher up are not
    // searched.
    if (!rigid && parent) rigid = parent->GetComponent<eng::Rigidbody>();
    if (eng::Rigidbody* body = rigid.Get()) {
        // Read before a first grab can alter the body; without a body the four fields keep their
        // defaults.
        initialCollisionMode = body->CollisionDetectionMode;
        initialInterpolationMode = body->Interpolation;
        wasKinematic = body->IsKinematic;
        usedGravity = body->UseGravity;
    }

    originalParent = parent;
    validGrabbers.clear();
    // One number stands for the scale, and ResetScale writes it to all three axes: an object at
    // (2, 2, 2) gets its scale back, while one at (1, 2, 1) would become (1, 1, 1).
    originalScale = GetTransform().GetLocalScale().x;
    initialHandPoseId = CustomHandPose;
    // Decided once, by a joint on the object when it wakes; a joint added later does not change
    // it.
    canBeMoved = GetComponent<eng::Joint>() == nullptr;
}

void Grabbable::OnDestroy() {
    const auto* app = GetScene().GetSystem<eng::Application>();
    if (app && app->IsQuitting()) return;
    // Velocity and parent need no reset, since the object itself is going.
    if (BeingHeld()) DropItem(false, false);
    // The marker lives under the last grabber once a hold began; it goes with the object.
    if (eng::Transform* placed = marker.Get(); placed && !placed->IsChildOf(GetTransform())) {
        GetScene().Destroy(&placed->GetGameObject());
    }
}

// ---- The grab and the release ----

void Grabbable::GrabItem(Grabber* grabbedBy) {
    if (grabbedBy) Hold::Take(*this, *grabbedBy);
}

void Grabbable::GrabRemoteItem(Grabber* grabbedBy) {
    if (grabbedBy) Hold::Pull(*this, *grabbedBy);
}

// The other drop forms end here. droppedBy is passed on untested, so Release has to cope with
// null, as when the form without a grabber finds no primary one.
void Grabbable::DropItem(Grabber* droppedBy, bool resetVelocity, bool resetParent) {
    Hold::Release(*this, droppedBy, resetVelocity, resetParent);
}

void Grabbable::DropItem(Grabber* droppedBy) { DropItem(droppedBy, true, true); }

void Grabbable::DropItem(bool resetVelocity, bool resetParent) {
    DropItem(GetPrimaryGrabber(), resetVelocity, resetParent);
}

void Grabbable::ResetGrabbing() { Hold::EndPull(*this); }

// Runs at the start of an update rather than when a hold ends, so a hold can finish inside one of
// its own calls without being destroyed under it.
void Grabbable::dropEndedHolds() {
    endedHolds.clear();
    if (hold && hold->Over()) hold.reset();
}

void Grabbable::Update() {
    if (!hold) return;  // nothing held or pulled (and then no ended hold either): the common case
    dropEndedHolds();
    // UpdateFlight may put another hold in place of this one, so the member is read again below
    // instead of being kept in a local.
    if (hold && hold->Flying()) hold->UpdateFlight();
    // An arrival hands the object to the hand in a hold of its own, which runs from this frame on.
    if (hold) hold->Update();
}

void Grabbable::FixedUpdate() {
    if (!hold) return;
    dropEndedHolds();
    if (!BeingHeld()) return;
    PlayerMotion* motion = GetPlayerMotion();
    hold->FixedStep(motion && motion->RecentlyMoved());
}

// ---- Properties and small operations ----

ControllerHand Grabbable::GetControllerHand(const Grabber* g) { return g ? g->HandSide : ControllerHand::None; }

void Grabbable::ResetScale() { GetTransform().SetLocalScale(eng::Vec3::One() * originalScale); }

// The stored parent starts as the one found in Awake, and UpdateOriginalParent replaces it.
void Grabbable::ResetParent() { GetTransform().SetParent(originalParent.Get()); }

void Grabbable::UpdateOriginalParent(eng::Transform* parent) { originalParent = parent; }

void Grabbable::UpdateOriginalParent() { originalParent = GetTransform().GetParent(); }

// Requests only extend the time. At 10 s a request for 2 s gives 12; a request for 0.5 s at 11 s
// would give 11.5 and changes nothing.
void Grabbable::RequestSpringTime(float seconds) {
    requestSpringTime = std::max(requestSpringTime, static_cast<float>(GetClock().Time) + seconds);
}

// ---- Candidates and grab points ----

bool Grabbable::IsGrabbable() {
    if (!IsActiveAndEnabled()) return false;
    if (BeingHeld() && SecondaryGrabBehavior == OtherGrabBehavior::None) return false;
    // A part can depend on another object and is refused until that one is held; with none set the
    // test is passed.
    if (OtherGrabbableMustBeGrabbed && !OtherGrabbableMustBeGrabbed->BeingHeld()) return false;
    return true;
}

// A grabber is listed at most once, so one RemoveValidGrabber undoes repeated adds; null is not
// stored.
void Grabbable::AddValidGrabber(Grabber* grabber) {
    const bool listed = std::any_of(validGrabbers.begin(), validGrabbers.end(),
                                    [grabber](const eng::Ref<Grabber>& g) { return g.Get() == grabber; });
    if (grabber && !listed) validGrabbers.emplace_back(grabber);
}

void Grabbable::RemoveValidGrabber(Grabber* grabber) {
    // Given null, this clears the entries whose grabber no longer exists; otherwise those stay and
    // readers must skip them, as GetClosestGrabber does.
    std::erase_if(validGrabbers, [grabber](const eng::Ref<Grabber>& g) { return g.Get() == grabber; });
}

Grabber* Grabbable::GetClosestGrabber() const {
    Grabber* closest = nullptr;
    float best = 0.0f;
    // During a hold the distance is measured from its grab position, otherwise from the object's
    // origin.
    const eng::Vec3 point = hold ? hold->GrabPosition() : GetTransform().GetPosition();
    for (const eng::Ref<Grabber>& entry : validGrabbers) {
        Grabber* grabber = entry.Get();
        if (!grabber) continue;
        const float distance = eng::Vec3::Distance(grabber->GetTransform().GetPosition(), point);
        // The first live grabber is taken at any distance; with equal distances the earlier entry
        // stays.
        if (!closest || distance < best) {
            closest = grabber;
            best = distance;
        }
    }
    return closest;
}

// ---- Contacts ----

bool Grabbable::IsValidCollision(const eng::Collision& collision) { return IsValidCollision(collision.GetCollider()); }

// More than a query: meeting a character controller also switches off collisions between it and
// col. An ignored name returns before that happens.
bool Grabbable::IsValidCollision(eng::Collider& collider) {
    if (IgnoredByName(collider.GetGameObject().GetName())) return false;
    if (auto* mover = collider.GetComponent<eng::CharacterController>()) {
        // The player's body never counts, and held objects pass through it.
        if (col) eng::PhysicsWorld::Of(GetScene()).IgnoreCollision(*col, *mover);
        return false;
    }
    return true;
}

void Grabbable::addContact(const eng::Collision& collision) {
    // Only a hold reads the contacts (a grab starts it with none), so resting objects keep none.
    if (!BeingHeld()) return;
    // Relies on BeingHeld being true only while hold is set, as FixedUpdate does; neither tests
    // the pointer after it.
    if (IsValidCollision(collision)) hold->AddContact(collision.GetCollider());
}

void Grabbable::OnCollisionEnter(const eng::Collision& collision) { addContact(collision); }

// Handled like Enter, so a touch that began before the grab, when addContact records nothing, is
// picked up during it.
void Grabbable::OnCollisionStay(const eng::Collision& collision) { addContact(collision); }

void Grabbable::OnCollisionExit(const eng::Collision& collision) {
    if (hold) hold->RemoveContact(collision.GetCollider());
}

// ---- The player ----

PlayerMotion* Grabbable::GetPlayerMotion() {
    if (PlayerMotion* cached = playerMotion.Get()) return cached;
    // Without a player, look again only once the scene's objects have changed.
    const std::uint64_t version = GetScene().GetHierarchyVersion();
    if (playerSearchVersion == version) return nullptr;
    // Stored whether or not the search succeeds: after a miss at version 7 the calls return null
    // at once until the version changes.
    playerSearchVersion = version;
    PlayerMotion* found = nullptr;
    if (eng::GameObject* tagged = GetScene().FindWithTag("Player")) found = tagged->GetComponentInChildren<PlayerMotion>();
    // Fallback for a PlayerMotion outside the tagged object, or for a scene with no tagged one.
    if (!found) found = GetScene().FindObjectOfType<PlayerMotion>();
    playerMotion = found;
    return found;
}

// Entry names are separate from member names: "lastCollisionSeconds" reads LastContactTime, a
// point in time, while "lastNoCollisionSeconds" reads SecondsWithoutContact, a duration. Lambdas
// that use hold directly test it first, because these values can be read between holds.
void Grabbable::Reflect(eng::TypeBuilder<Grabbable>& t) {
    using C = Grabbable;
    // The hold's own state reads as it is during a hold and as nothing between holds; its timers as
    // the record has them.
    t.Property("BeingHeld", [](const C& c) { return c.BeingHeld(); })
        .State("wasKinematic", &C::wasKinematic)
        .State("usedGravity", &C::usedGravity)
        .State("initialCollisionMode", &C::initialCollisionMode)
        .State("initialInterpolationMode", &C::initialInterpolationMode)
        .Property("remoteGrabbing", [](const C& c) { return c.hold && c.hold->Flying(); })
        .Field("GrabButton", &C::GrabButton)
        .Field("Grabtype", &C::Grabtype)
        .Field("GrabPhysics", &C::GrabPhysics)
        .Field("GrabMechanic", &C::GrabMechanic)
        .Field("GrabSpeed", &C::GrabSpeed)
        .Field("RemoteGrabbable", &C::RemoteGrabbable)
        .Field("RemoteGrabDistance", &C::RemoteGrabDistance)
        .Field("ThrowForceMultiplier", &C::ThrowForceMultiplier)
        .Field("ThrowForceMultiplierAngular", &C::ThrowForceMultiplierAngular)
        .Field("BreakDistance", &C::BreakDistance)
        .Field("HideHandGraphics", &C::HideHandGraphics)
        .Field("ParentToHands", &C::ParentToHands)
        .Field("ParentHandModel", &C::ParentHandModel)
        .Field("SnapHandModel", &C::SnapHandModel)
        .Field("CanBeDropped", &C::CanBeDropped)
        .Field("CanBeSnappedToSnapZone", &C::CanBeSnappedToSnapZone)
        .Field("ForceDisableKinematicOnDrop", &C::ForceDisableKinematicOnDrop)
        .Field("CustomHandPose", &C::CustomHandPose)
        .Field("SecondaryGrabBehavior", &C::SecondaryGrabBehavior)
        .Field("OtherGrabbableMustBeGrabbed", &C::OtherGrabbableMustBeGrabbed)
        .Field("SecondaryGrabbable", &C::SecondaryGrabbable)
        .Field("SecondHandLookSpeed", &C::SecondHandLookSpeed)
        .Field("CollisionSpring", &C::CollisionSpring)
        .Field("CollisionSlerp", &C::CollisionSlerp)
        .Field("CollisionLinearMotionX", &C::CollisionLinearMotionX)
        .Field("CollisionLinearMotionY", &C::CollisionLinearMotionY)
        .Field("CollisionLinearMotionZ", &C::CollisionLinearMotionZ)
        .Field("CollisionAngularMotionX", &C::CollisionAngularMotionX)
        .Field("CollisionAngularMotionY", &C::CollisionAngularMotionY)
        .Field("CollisionAngularMotionZ", &C::CollisionAngularMotionZ)
        .Field("ApplyCorrectiveForce", &C::ApplyCorrectiveForce)
        .Field("MoveVelocityForce", &C::MoveVelocityForce)
        .Field("MoveAngularVelocityForce", &C::MoveAngularVelocityForce)
        .State("LastGrabTime", &C::LastGrabTime)
        .State("LastDropTime", &C::LastDropTime)
        .Field("AddControllerVelocityOnDrop", &C::AddControllerVelocityOnDrop)
        .Property("journeyLength", [](const C& c) { return c.holdRecord.JourneyLength; })
        .Property("OriginalScale", [](const C& c) { return c.OriginalScale(); })
        .Property("lastCollisionSeconds", [](const C& c) { return c.holdRecord.LastContactTime; })
        .Property("lastNoCollisionSeconds", [](const C& c) { return c.holdRecord.SecondsWithoutContact; })
        .State("requestSpringTime", &C::requestSpringTime)
        .Property("primaryGrabOffset", [](const C& c) { return eng::Ref<eng::Transform>(c.GetGrabPoint()); })
        .Property("ActiveGrabPoint", [](const C& c) { return eng::Ref<GrabPoint>(c.ActiveGrabPoint()); })
        .Property("SecondaryLookAtTransform",
                  [](const C& c) { return eng::Ref<eng::Transform>(c.SecondaryLookAtTransform()); })
        .Field("GrabPoints", &C::GrabPoints)
        .Property("CanBeMoved", [](const C& c) { return c.CanBeMoved(); })
        .State("originalParent", &C::originalParent)
        .Property("recentlyTeleported", [](const C& c) { return c.holdRecord.RecentlyJumped; })
        .Property("flyingTo", [](const C& c) { return eng::Ref<Grabber>(c.hold ? c.hold->GetFlyingTo() : nullptr); })
        .Property("heldByGrabbers",
                  [](const C& c) { return c.hold ? c.hold->GetGrabbers() : std::vector<eng::Ref<Grabber>>{}; })
        .State("validGrabbers", &C::validGrabbers)
        .Property("GrabPositionOffset", [](const C& c) { return c.GrabPositionOffset(); })
        .Property("GrabRotationOffset", [](const C& c) { return c.GrabRotationOffset(); })
        .Property("DidParentHands", [](const C& c) { return c.DidParentHands(); })
        .Method("ResetGrabbing", &C::ResetGrabbing)
        .Method("ResetScale", &C::ResetScale)
        .Method("ResetParent", &C::ResetParent);
}

} // namespace Orvo
