/*
 * Lets hands pick an object up, carry it, throw it and pull it in from a distance. GrabItem starts
 * a hold: it picks a grab point, puts a marker transform under the hand and links the body in the
 * way GrabPhysics selects; DropItem undoes this and may throw. During a hold Update looks after
 * contact times, jumps, break distance, input and the hand model, while FixedUpdate drives the
 * body. Both work from the list of holders, the contact list and connectedJoint. A remote pull
 * runs in Update before the hold and ends by asking the hand to grab.
 */
#include "grab/Grabbable.h"

#include "grab/GrabPoint.h"
#include "grab/GrabbableEvents.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Strings.h"
#include "platform/desktop/Application.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "player/OrvoPlayerController.h"

#include <algorithm>
#include <string_view>

namespace Orvo {

namespace {

// removeLookAtTransform compares a target's name with this before destroying it, so a target
// object under another name is only let go.
constexpr std::string_view LookAtTransformName = "LookAtTransformTemp";
// At 90 frames a second this equals 9 metres a second, so a very fast swing counts as a jump too.
constexpr float TeleportJumpMetres = 0.1f;       // a move this far within one frame is a jump
constexpr float TeleportSuspendSeconds = 0.2f;  // how long a jump suspends the break distance
// Time without contact after which a joint hold stiffens again and an object may be parented back
// to the hand.
constexpr float FirmAfterContactSeconds = 0.1f;
// Velocity holds wait this longer time without contact before they parent the object to the hand.
constexpr float VelocityParentAfterSeconds = 0.2f;

// Compares addresses. A null item would match an entry whose target is gone, so the callers pass
// only non-null pointers.
template <class T> bool Contains(const std::vector<eng::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const eng::Ref<T>& r) { return r.Get() == item; });
}

// Object names of things that never count as touching a held object (ammunition, joints).
bool IgnoredByName(std::string_view name) {
    // A part of the name is enough: an object called "Clipboard" is ignored because it contains
    // "Clip".
    constexpr std::string_view ignoredParts[] = {"Projectile", "Bullet", "Clip", "Joint"};
    return eng::Strings::ContainsAny(name, ignoredParts);
}

// Whether the object carries a projectile, whose fixed joint a grab removes; no object does until
// projectiles exist.
bool CarriesProjectile(const eng::GameObject&) { return false; }

} // namespace

Grabbable::Grabbable() = default;
Grabbable::~Grabbable() = default;

// ---- Creation and destruction ----

void Grabbable::Awake() {
    col = GetComponent<eng::Collider>();
    rigid = GetComponent<eng::Rigidbody>();
    input = InputBridge::Instance();

    // The receivers are gathered here, and the other methods only read the list. A GrabbableEvents
    // added after Awake is therefore not in it.
    events.clear();
    for (GrabbableEvents* receiver : GetGameObject().GetComponents<GrabbableEvents>()) events.emplace_back(receiver);
    collisions.clear();

    eng::Transform* parent = GetTransform().GetParent();
    // A child without a body of its own borrows its direct parent's. Joints, the kinematic flag
    // and throw velocity then act on the parent's body; ancestors further up are not tried.
    if (!rigid && parent) rigid = parent->GetComponent<eng::Rigidbody>();
    // These are the settings DropItem writes back. They are captured once, so a change made to the
    // body after Awake is overwritten at the next drop.
    if (eng::Rigidbody* body = rigid.Get()) {
        initialCollisionMode = body->CollisionDetectionMode;
        initialInterpolationMode = body->Interpolation;
        wasKinematic = body->IsKinematic;
        usedGravity = body->UseGravity;
    }

    originalParent = parent;
    validGrabbers.clear();
    // Scale is taken to be uniform, so x stands for all three axes: 0.5 here makes ResetScale set
    // (0.5, 0.5, 0.5).
    originalScale_ = GetTransform().GetLocalScale().x;
    // Kept apart because GrabItem overwrites CustomHandPose with the grab point's pose, and
    // DropItem needs the object's own pose to go back to.
    initialHandPoseId = CustomHandPose;
    // An object with a joint of its own, such as a door or lever, counts as unable to come to the
    // hand; checkParentHands then brings the hand model to the object instead.
    _canBeMoved = GetComponent<eng::Joint>() == nullptr;
    previousPosition = GetTransform().GetPosition();
}

void Grabbable::OnDestroy() {
    const auto* app = GetScene().GetSystem<eng::Application>();
    // While the application quits, the return below leaves hands, joints and marker untouched.
    quitting = app && app->IsQuitting();
    if (quitting) return;
    // No throw and no return to the old parent, as the object is going away; the primary grabber
    // is still told and its joint is unlinked.
    if (BeingHeld) DropItem(false, false);
    // The marker lives under the last grabber once a hold began; it goes with the object.
    if (eng::Transform* marker = _grabTransform.Get(); marker && !marker->IsChildOf(GetTransform())) {
        GetScene().Destroy(&marker->GetGameObject());
    }
}

// ---- Properties ----

eng::Vec3 Grabbable::grabPosition() const {
    // A grab point is chosen only for the length of a hold: GrabItem sets it and DropItem clears
    // it. Between holds this is the object's origin.
    return primaryGrabOffset ? primaryGrabOffset->GetPosition() : GetTransform().GetPosition();
}

// The offset is relative to the point's parent, so it is an offset from the object itself only
// when the point is its direct child.
eng::Vec3 Grabbable::GrabPositionOffset() const {
    return primaryGrabOffset ? primaryGrabOffset->GetLocalPosition() : eng::Vec3::Zero();
}

eng::Vec3 Grabbable::GrabRotationOffset() const {
    return primaryGrabOffset ? primaryGrabOffset->GetLocalEulerAngles() : eng::Vec3::Zero();
}

// Created on first use and then reused. It starts under the object, moves under the hand at a grab
// or remote pull, and stays there after the drop, which is why OnDestroy has to look for it.
eng::Transform& Grabbable::grabTransform() {
    if (eng::Transform* marker = _grabTransform.Get()) return *marker;
    eng::Transform& marker = GetScene().CreateObject("Grab Transform", &GetTransform()).GetTransform();
    marker.SetLocalPosition(eng::Vec3::Zero());
    _grabTransform = &marker;
    return marker;
}

// This asks about the separate object in SecondaryGrabbable. Two hands on this same object, as
// DualGrab permits, do not make it true.
bool Grabbable::grabbingTwoHands() const { return SecondaryGrabbable && SecondaryGrabbable->BeingHeld; }

eng::Transform* Grabbable::GetGrabPoint() const { return primaryGrabOffset.Get(); }

ControllerHand Grabbable::GetControllerHand(const Grabber* g) { return g ? g->HandSide : ControllerHand::None; }

void Grabbable::ResetScale() { GetTransform().SetLocalScale(eng::Vec3::One() * originalScale_); }

// With a null originalParent, as for an object that began at the scene root, this detaches the
// object from whatever holds it.
void Grabbable::ResetParent() { GetTransform().SetParent(originalParent.Get()); }

// Moves nothing now; it changes where the next ResetParent, and so the next drop, puts the object.
void Grabbable::UpdateOriginalParent(eng::Transform* parent) { originalParent = parent; }

// Takes whatever the parent is at this moment. Called during a hold that has parented the object
// to the hand, it would record the hand as the place to return to.
void Grabbable::UpdateOriginalParent() { originalParent = GetTransform().GetParent(); }

// ---- Candidates and grab points ----

bool Grabbable::IsGrabbable() {
    if (!IsActiveAndEnabled()) return false;
    // An object already held can still be grabbed with SwapHands, where GrabItem drops it from the
    // first hand, or with DualGrab, where both keep it.
    if (BeingHeld && SecondaryGrabBehavior == OtherGrabBehavior::None) return false;
    if (OtherGrabbableMustBeGrabbed && !OtherGrabbableMustBeGrabbed->BeingHeld) return false;
    return true;
}

void Grabbable::AddValidGrabber(Grabber* grabber) {
    if (grabber && !Contains(validGrabbers, grabber)) validGrabbers.emplace_back(grabber);
}

void Grabbable::RemoveValidGrabber(Grabber* grabber) {
    std::erase_if(validGrabbers, [grabber](const eng::Ref<Grabber>& g) { return g.Get() == grabber; });
}

// Returns null when no entry is alive. The first live entry is taken whatever its distance, which
// is why best can start at zero, and on a tie the earlier entry stays.
Grabber* Grabbable::GetClosestGrabber() {
    Grabber* closest = nullptr;
    float best = 0.0f;
    const eng::Vec3 point = grabPosition();
    for (const eng::Ref<Grabber>& entry : validGrabbers) {
        Grabber* grabber = entry.Get();
        if (!grabber) continue;
        const float distance = eng::Vec3::Distance(grabber->GetTransform().GetPosition(), point);
        if (!closest || distance < best) {
            closest = grabber;
            best = distance;
        }
    }
    return closest;
}

// Gives the earliest holder that still names this object as its HeldGrabbable. Listed hands that
// have moved on to something else are passed over, so the result can be null although the list is
// not empty.
Grabber* Grabbable::GetPrimaryGrabber() {
    for (const eng::Ref<Grabber>& entry : heldByGrabbers) {
        if (Grabber* grabber = entry.Get(); grabber && grabber->HeldGrabbable == this) return grabber;
    }
    return nullptr;
}

// Goes through the list once, keeping the best point so far, so the order of GrabPoints can decide
// the result. Returns null when there is no usable point, and callers then fall back to the
// object's origin or the marker.
eng::Transform* Grabbable::GetClosestGrabPoint(Grabber* grabber) {
    if (!grabber) return nullptr;
    const eng::Transform& hand = grabber->GetTransform();
    eng::Transform* best = nullptr;
    float bestDistance = 9999.0f;
    // No angle between two rotations exceeds 180 degrees, so the first point with settings cannot
    // lose on alignment.
    float bestAngle = 360.0f;
    for (const eng::Ref<eng::Transform>& entry : GrabPoints) {
        eng::Transform* point = entry.Get();
        if (!point) continue;
        const float distance = eng::Vec3::Distance(point->GetPosition(), hand.GetPosition());
        if (distance > bestDistance) continue;  // ties let the later point compete
        const GrabPoint* settings = point->GetComponent<GrabPoint>();
        if (!settings) {
            // A plain point competes on distance alone and leaves bestAngle as it was.
            best = point;
            bestDistance = distance;
            continue;
        }
        // A grabber whose side is None passes both of these checks.
        if (grabber->HandSide == ControllerHand::Left && !settings->LeftHandIsValid) continue;
        if (grabber->HandSide == ControllerHand::Right && !settings->RightHandIsValid) continue;
        const float angle = eng::Quat::Angle(hand.GetRotation(), point->GetRotation());
        if (angle > settings->MaxDegreeDifferenceAllowed) continue;
        // With limits of 90, a first point at 0.05 m and 10 degrees stays ahead of a later one at
        // 0.03 m and 20 degrees. Listed the other way round, the nearer one stays, because the
        // farther is skipped on distance before its angle is looked at.
        if (angle > bestAngle && settings->MaxDegreeDifferenceAllowed != 360.0f) continue;
        best = point;
        bestDistance = distance;
        bestAngle = angle;
    }
    return best;
}

// ---- Grab ----

void Grabbable::GrabItem(Grabber* grabbedBy) {
    if (!grabbedBy) return;
    // Must come before BeingHeld is set, since DropItem clears it. The parent is restored but no
    // throw is given, because the object goes straight into another hand.
    if (BeingHeld && SecondaryGrabBehavior != OtherGrabBehavior::DualGrab) DropItem(false, true);
    // Ends a remote flight and puts the kinematic flag back. It has to run before the setup calls
    // below, as a kinematic grab sets that flag again.
    ResetGrabbing();

    BeingHeld = true;
    LastGrabTime = static_cast<float>(GetClock().Time);

    // Chosen for the hand that grabs now, so in a dual grab the second hand's point replaces the
    // first. The pose, the offsets and the place of the hand model below all depend on it.
    primaryGrabOffset = GetClosestGrabPoint(grabbedBy);
    ActiveGrabPoint = primaryGrabOffset ? primaryGrabOffset->GetComponent<GrabPoint>() : nullptr;
    CustomHandPose = ActiveGrabPoint ? ActiveGrabPoint->HandPose : initialHandPoseId;

    // Has to precede rotateGrabber and checkParentHands, which find their hand through
    // GetPrimaryGrabber and so through this list.
    if (!Contains(heldByGrabbers, grabbedBy)) heldByGrabbers.emplace_back(grabbedBy);

    eng::Transform& marker = grabTransform();
    marker.SetParent(&grabbedBy->GetTransform());
    // Turned before the marker gets its pose: the marker is the hand's child, and a sudden turn
    // afterwards would carry it away from the pose recorded below. Nothing is turned unless a
    // listed hand already names this object as its HeldGrabbable.
    rotateGrabber(false);

    if (HideHandGraphics) grabbedBy->HideHandGraphics();

    if (GrabMechanic == GrabType::Precise) {
        // The marker records the object's present pose under the hand. As the hand moves, the
        // marker shows where the object must be to stay exactly as it was touched.
        marker.SetPositionAndRotation(GetTransform().GetPosition(), GetTransform().GetRotation());
    } else {
        marker.SetLocalEulerAngles(eng::Vec3::Zero());
        marker.SetLocalPosition(GrabPositionOffset());
    }

    eng::Transform* hands = grabbedBy->HandsGraphics.Get();
    // In a precise hold the object stays where it is, so the hand model is moved to the grab point
    // instead of the point to the hand.
    if (GrabMechanic == GrabType::Precise && SnapHandModel && primaryGrabOffset && hands) {
        hands->SetParent(primaryGrabOffset.Get());
        hands->SetLocalPosition(grabbedBy->handsGraphicsGrabberOffset());
        hands->SetLocalEulerAngles(grabbedBy->handsGraphicsGrabberOffsetRotation());
    }

    if (CarriesProjectile(GetGameObject())) {
        if (auto* fixed = GetComponent<eng::FixedJoint>()) GetScene().Destroy(fixed);
    }

    // Runs after the marker is placed because the joint setup reads its rotation. With None
    // nothing is linked or moved, yet the object still counts as held and its receivers still get
    // events.
    switch (GrabPhysics) {
    case Orvo::GrabPhysics::PhysicsJoint: setupConfigJointGrab(grabbedBy, GrabMechanic); break;
    case Orvo::GrabPhysics::Kinematic: setupKinematicGrab(grabbedBy, GrabMechanic); break;
    case Orvo::GrabPhysics::FixedJoint: setupFixedJointGrab(grabbedBy, GrabMechanic); break;
    case Orvo::GrabPhysics::Velocity: setupVelocityGrab(grabbedBy, GrabMechanic); break;
    case Orvo::GrabPhysics::None: break;
    }

    for (const eng::Ref<GrabbableEvents>& receiver : events) {
        if (receiver) receiver->OnGrab(grabbedBy);
    }

    // A first attempt only; Update repeats it each frame until the hand model has been parented.
    checkParentHands(GetPrimaryGrabber());
    // UpdateKinematicPhysics divides by this length to turn time since the grab into a fraction of
    // the way.
    journeyLength = eng::Vec3::Distance(grabPosition(), grabbedBy->GetTransform().GetPosition());
    // The first held frame measures jumps from here, not from where an earlier hold ended.
    previousPosition = GetTransform().GetPosition();
}

void Grabbable::setupConfigJointGrab(Grabber* grabbedBy, GrabType) {
    eng::Rigidbody* body = rigid.Get();
    auto* joint = grabbedBy->GetComponent<eng::ConfigurableJoint>();
    // The joint belongs to the hand and must already be there. Without it or a body the hold still
    // begins, only with no link.
    if (!body || !joint) return;
    connectedJoint = joint;
    if (GrabMechanic == GrabType::Snap) {
        // The object takes the marker's rotation before the body is connected, so the joint links
        // it already aligned.
        const eng::Quat handRotation = grabTransform().GetRotation();
        GetTransform().SetRotation(handRotation);
        // The anchors are given explicitly: the hand's own origin on one side, the grab point's
        // offset on the object on the other.
        joint->AutoConfigureConnectedAnchor = false;
        joint->ConnectedBody = body;
        joint->Anchor = eng::Vec3::Zero();
        joint->ConnectedAnchor = GrabPositionOffset();
        body->MoveRotation(handRotation);
    } else {
        joint->ConnectedBody = body;
        // Left to the engine, the connected anchor is derived from the present positions, so the
        // object is not pulled to the hand's origin.
        joint->AutoConfigureConnectedAnchor = true;
    }
}

void Grabbable::setupFixedJointGrab(Grabber* grabbedBy, GrabType) {
    // Unlike the configurable joint, this one is made anew for each grab, and DropItem destroys
    // it.
    auto& fixed = grabbedBy->GetGameObject().AddComponent<eng::FixedJoint>();
    fixed.ConnectedBody = rigid;
    if (GrabMechanic == GrabType::Snap) {
        fixed.AutoConfigureConnectedAnchor = false;
        fixed.Anchor = eng::Vec3::Zero();
        fixed.ConnectedAnchor = GrabPositionOffset();
    } else {
        fixed.AutoConfigureConnectedAnchor = true;
    }
}

void Grabbable::setupKinematicGrab(Grabber* grabbedBy, GrabType) {
    // Parenting also decides the space UpdateKinematicPhysics works in for a Snap hold: local to
    // the hand if parented, world otherwise.
    if (ParentToHands) GetTransform().SetParent(&grabbedBy->GetTransform());
    if (rigid) rigid->IsKinematic = true;
}

// Starts as a joint hold, but UpdateVelocityPhysics then frees the joint's motions, so velocities
// do the carrying.
void Grabbable::setupVelocityGrab(Grabber* grabbedBy, GrabType grabType) { setupConfigJointGrab(grabbedBy, grabType); }

void Grabbable::GrabRemoteItem(Grabber* grabbedBy) {
    if (!grabbedBy) return;
    flyingTo = grabbedBy;
    eng::Transform& marker = grabTransform();
    marker.SetParent(&grabbedBy->GetTransform());
    // With no hold in progress no point is chosen and both offsets are zero, so the marker sits on
    // the hand. updateRemoteFlight works out the grab point's share itself.
    marker.SetLocalPosition(-GrabPositionOffset());
    marker.SetLocalEulerAngles(GrabRotationOffset());
    if (eng::Rigidbody* body = rigid.Get()) {
        body->CollisionDetectionMode = eng::CollisionDetectionMode::Discrete;
        // Keeps gravity and contacts from deflecting the flight. ResetGrabbing restores this flag
        // when the hold begins, whereas the collision mode returns only with DropItem.
        body->IsKinematic = true;
    }
    remoteGrabbing = true;
}

// Cancels a flight and forgets contacts, but does not release: BeingHeld, the holders and the
// joint stay as they are.
void Grabbable::ResetGrabbing() {
    if (rigid) rigid->IsKinematic = wasKinematic;
    remoteGrabbing = false;
    flyingTo = nullptr;
    collisions.clear();
}

// ---- Release ----

void Grabbable::DropItem(Grabber* droppedBy) { DropItem(droppedBy, true, true); }

void Grabbable::DropItem(bool resetVelocity, bool resetParent) {
    // In a dual grab this lets go of the earliest hand still holding. With no such hand it passes
    // null, which still restores parent and body but throws nothing.
    DropItem(GetPrimaryGrabber(), resetVelocity, resetParent);
}

void Grabbable::releaseJointOf(Grabber* droppedBy) {
    // Only the hand that lets go is unlinked: in a dual grab the other hand's joint keeps holding.
    eng::ConfigurableJoint* joint = droppedBy ? droppedBy->GetComponent<eng::ConfigurableJoint>() : connectedJoint.Get();
    // Without a hand the joint is the remembered one. Clearing the connected body is the whole
    // release, because the joint component stays on the hand for its next grab.
    if (joint && (joint == connectedJoint.Get() || (rigid && joint->ConnectedBody == rigid.Get()))) {
        joint->Anchor = eng::Vec3::Zero();
        joint->ConnectedBody = nullptr;
    }
    if (joint != connectedJoint.Get()) return;
    connectedJoint = nullptr;
    // Hands the role of connectedJoint to another holder whose joint still carries this body; if
    // several do, the last in the list is taken.
    for (const eng::Ref<Grabber>& other : heldByGrabbers) {
        if (!other || other.Get() == droppedBy) continue;
        auto* otherJoint = other->GetComponent<eng::ConfigurableJoint>();
        if (otherJoint && rigid && otherJoint->ConnectedBody == rigid.Get()) connectedJoint = otherJoint;
    }
}

// Despite its name, resetVelocity being true is what allows the throw; when false, the body gets
// no velocity from here. The joint is released while the list still names the other holders, and
// the body's kinematic flag is restored before any velocity is given.
void Grabbable::DropItem(Grabber* droppedBy, bool resetVelocity, bool resetParent) {
    if (resetParent) ResetParent();
    releaseJointOf(droppedBy);

    if (GrabPhysics == Orvo::GrabPhysics::FixedJoint && droppedBy) {
        if (auto* fixed = droppedBy->GetComponent<eng::FixedJoint>()) {
            fixed->SetEnabled(false);  // lets go now; the component goes at the end of the frame
            GetScene().Destroy(fixed);
        }
    }

    if (droppedBy) droppedBy->DidDrop();

    if (eng::Rigidbody* body = rigid.Get()) {
        body->IsKinematic = wasKinematic;
        body->UseGravity = usedGravity;
        body->Interpolation = initialInterpolationMode;
        body->CollisionDetectionMode = initialCollisionMode;
        // Comes after the restore so that it overrides wasKinematic. Only a complete freeze is
        // lifted; a body frozen on some axes keeps those constraints.
        if (ForceDisableKinematicOnDrop) {
            body->IsKinematic = false;
            if (body->Constraints == eng::RigidbodyConstraints::FreezeAll) body->Constraints = eng::RigidbodyConstraints::None;
        }
    }

    for (const eng::Ref<GrabbableEvents>& receiver : events) {
        if (receiver) receiver->OnRelease();
    }

    // Cleared after the receivers have run, so during OnRelease the grab point can still be read.
    primaryGrabOffset = nullptr;
    removeLookAtTransform();

    std::erase_if(heldByGrabbers, [droppedBy](const eng::Ref<Grabber>& g) { return g.Get() == droppedBy; });
    // A holder that has since taken something else (or is gone) is no holder any more; the last such
    // one goes.
    for (auto it = heldByGrabbers.rbegin(); it != heldByGrabbers.rend(); ++it) {
        if (!*it || (*it)->HeldGrabbable != this) {
            // A reverse iterator's base is one element further on, so stepping once first yields
            // the element it refers to: on the last of three, base() is the end and this is index
            // 2. Erasing ends the loop, since the iterators are no longer valid.
            heldByGrabbers.erase(std::next(it).base());
            break;
        }
    }

    // Lets the next hold parent the hand model again.
    didParentHands = false;
    BeingHeld = false;
    LastDropTime = static_cast<float>(GetClock().Time);
    CustomHandPose = initialHandPoseId;

    if (!rigid || !resetVelocity || !droppedBy || !AddControllerVelocityOnDrop) return;
    eng::Vec3 velocity = droppedBy->GetGrabberAveragedVelocity();
    eng::Vec3 angularVelocity = droppedBy->GetGrabberAveragedAngularVelocity();
    // A hand with a body of its own adds that body's present velocity to the averaged one.
    if (const auto* handBody = droppedBy->GetComponent<eng::Rigidbody>()) {
        velocity += handBody->GetVelocity();
        angularVelocity += handBody->GetAngularVelocity();
    }
    // A routine needs an active object, so one that is inactive by now is released without a
    // throw.
    if (GetGameObject().GetActiveInHierarchy()) StartRoutine(Release(velocity, angularVelocity));
}

eng::Routine Grabbable::Release(eng::Vec3 velocity, eng::Vec3 angularVelocity) {
    // The multiplier scales the linear part: 2 m/s with a multiplier of 1.5 leaves at 3 m/s. The
    // spin is passed on as it was measured.
    const eng::Vec3 throwVelocity = velocity * ThrowForceMultiplier;
    if (eng::Rigidbody* body = rigid.Get()) {
        body->SetVelocity(throwVelocity);
        body->SetAngularVelocity(angularVelocity);
    }
    // Velocity is set now and again after the next physics step, so whatever that step changed
    // does not weaken the throw. The body is looked up again because it may have gone while the
    // routine waited.
    co_await eng::NextFixedStep();
    if (eng::Rigidbody* body = rigid.Get()) {
        body->SetVelocity(throwVelocity);
        body->SetAngularVelocity(angularVelocity);
    }
}

// ---- Each frame ----

void Grabbable::Update() {
    // Comes before the check on BeingHeld because a flight that arrives hands the object to the
    // grabber, and the hold can then be served in the same frame.
    if (remoteGrabbing) updateRemoteFlight();
    if (!BeingHeld) return;

    removeStaleCollision();
    updateCollisionTimes();
    // Must precede updateHoldingGrabbers, whose break distance check is suspended while
    // recentlyTeleported is set.
    updateTeleportCheck();
    updateHoldingGrabbers();

    // Looked up after the holders are served, because a drop there can leave no primary hand; the
    // calls below accept null.
    Grabber* primary = GetPrimaryGrabber();
    checkParentHands(primary);
    placeHandGraphics(primary);
    updateTwoHandedLook();

    // Last, so that the next jump test measures a whole frame's movement, and the fixed steps in
    // between measure from here as well.
    previousPosition = GetTransform().GetPosition();
}

void Grabbable::removeStaleCollision() {
    auto stale = std::find_if(collisions.begin(), collisions.end(), [](const eng::Ref<eng::Collider>& c) {
        return !c || !c->GetEnabled() || !c->GetGameObject().GetActiveInHierarchy();
    });
    // At most one entry goes in each call; others wait for later frames or for FixedUpdate to
    // empty the list.
    if (stale != collisions.end()) collisions.erase(stale);
}

void Grabbable::updateCollisionTimes() {
    if (collisions.empty()) {
        // Adds up frame time since the last contact: after three frames of 0.02 s the sum is 0.06,
        // still short of the 0.1 a firm joint needs.
        lastNoCollisionSeconds += GetClock().DeltaTime;
    } else {
        lastCollisionSeconds = static_cast<float>(GetClock().Time);
        lastNoCollisionSeconds = 0.0f;
    }
}

void Grabbable::updateTeleportCheck() {
    const float now = static_cast<float>(GetClock().Time);
    if (eng::Vec3::Distance(GetTransform().GetPosition(), previousPosition) > TeleportJumpMetres) lastItemTeleportTime = now;
    // A jump at 5.0 s keeps this set until 5.2 s, and a further jump in that time starts the
    // period again.
    recentlyTeleported = now - lastItemTeleportTime < TeleportSuspendSeconds;
}

void Grabbable::updateHoldingGrabbers() {
    // A copy: a drop changes the list.
    const std::vector<eng::Ref<Grabber>> holders = heldByGrabbers;
    for (const eng::Ref<Grabber>& entry : holders) {
        Grabber* grabber = entry.Get();
        if (!grabber) continue;
        // A drop ends the pass, so any other hand is looked at in the next frame at the earliest.
        if (checkBreakDistance(*grabber)) return;
        // Lets go once the object this one depends on is no longer held, but only if this object
        // carries a configurable joint itself.
        if (OtherGrabbableMustBeGrabbed && !OtherGrabbableMustBeGrabbed->BeingHeld &&
            GetComponent<eng::ConfigurableJoint>()) {
            DropItem(grabber, true, true);
            return;
        }
        sendInputEvents(*grabber);
    }
}

bool Grabbable::checkBreakDistance(Grabber& grabber) {
    // A distance of zero or less switches the check off.
    if (BreakDistance <= 0.0f || recentlyTeleported) return false;
    if (eng::Vec3::Distance(grabPosition(), grabber.GetTransform().GetPosition()) <= BreakDistance) return false;
    eng::Log::Info("Break Distance Exceeded. Dropping item.");
    DropItem(&grabber, true, true);
    return true;
}

void Grabbable::sendInputEvents(Grabber& grabber) {
    const InputBridge* bridge = input.Get();
    // A grabber on neither side has no controller to read, so it sends nothing.
    if (events.empty() || !bridge || grabber.HandSide == ControllerHand::None) return;
    const bool left = grabber.HandSide == ControllerHand::Left;
    const float grip = left ? bridge->LeftGrip : bridge->RightGrip;
    const float trigger = left ? bridge->LeftTrigger : bridge->RightTrigger;
    const bool triggerUp = left ? bridge->LeftTriggerUp : bridge->RightTriggerUp;
    const bool triggerDown = left ? bridge->LeftTriggerDown : bridge->RightTriggerDown;
    const bool button1 = left ? bridge->XButton : bridge->AButton;
    const bool button1Down = left ? bridge->XButtonDown : bridge->AButtonDown;
    const bool button1Up = left ? bridge->XButtonUp : bridge->AButtonUp;
    const bool button2 = left ? bridge->YButton : bridge->BButton;
    const bool button2Down = left ? bridge->YButtonDown : bridge->BButtonDown;
    const bool button2Up = left ? bridge->YButtonUp : bridge->BButtonUp;
    // Grip and trigger values go out every frame, even at zero, while the button calls depend on
    // their flags. If a trigger is released and pressed within one frame, the release is reported
    // first.
    for (const eng::Ref<GrabbableEvents>& entry : events) {
        GrabbableEvents* receiver = entry.Get();
        if (!receiver) continue;
        receiver->OnGrip(grip);
        receiver->OnTrigger(trigger);
        if (triggerUp) receiver->OnTriggerUp();
        if (triggerDown) receiver->OnTriggerDown();
        if (button1) receiver->OnButton1();
        if (button1Down) receiver->OnButton1Down();
        if (button1Up) receiver->OnButton1Up();
        if (button2) receiver->OnButton2();
        if (button2Down) receiver->OnButton2Down();
        if (button2Up) receiver->OnButton2Up();
    }
}

// ---- The hand model ----

void Grabbable::checkParentHands(Grabber* grabber) {
    if (!ParentHandModel || didParentHands || !grabber) return;
    // A precise hold does not draw the object in, so there is no approach to wait for.
    if (GrabMechanic == GrabType::Precise) {
        parentHandGraphics(*grabber);
        return;
    }
    // The distance between the grab point and the hand.
    const eng::Vec3 position = GetTransform().GetPosition();
    // Becomes the place the object's origin would have with its grab point in the hand. For an
    // origin at 0, a point at 0.1 and a hand at 0.1 it is 0.1 + (0 - 0.1) = 0, so the distance is
    // zero.
    eng::Vec3 handTarget = grabber->GetTransform().GetPosition();
    if (eng::Transform* point = GetClosestGrabPoint(grabber)) handTarget += position - point->GetPosition();
    const float distance = eng::Vec3::Distance(position, handTarget);
    if (!CanBeMoved()) {
        // An object fixed by its own joint will not come all the way, so being within 0.1 m is
        // enough and the model is then set onto it.
        if (distance >= 0.1f) return;
        parentHandGraphics(*grabber);
        if (eng::Transform* hands = grabber->HandsGraphics.Get()) {
            hands->SetLocalEulerAngles(eng::Vec3::Zero());
            hands->SetLocalPosition(grabber->handsGraphicsGrabberOffset());
        }
    } else if (distance < 0.007f) {
        // A movable object is still travelling to the hand; waiting until it is within 7 mm keeps
        // the model from jumping.
        parentHandGraphics(*grabber);
    }
}

void Grabbable::parentHandGraphics(Grabber& grabber) {
    eng::Transform* hands = grabber.HandsGraphics.Get();
    if (!hands) return;
    hands->SetParent(primaryGrabOffset ? primaryGrabOffset.Get() : &GetTransform());
    // Set only when there was a model to parent, so a hand without graphics is tried again in
    // later frames.
    didParentHands = true;
}

void Grabbable::placeHandGraphics(Grabber* grabber) {
    // Reapplied each frame for Snap only; in a precise hold the model keeps the pose it had when
    // parented.
    if (!ParentHandModel || !didParentHands || GrabMechanic != GrabType::Snap || !grabber) return;
    if (eng::Transform* hands = grabber->HandsGraphics.Get()) {
        hands->SetLocalPosition(grabber->handsGraphicsGrabberOffset());
        hands->SetLocalEulerAngles(eng::Vec3::Zero());
    }
}

// ---- Two-handed look and turning the grabber ----

void Grabbable::rotateGrabber(bool ease) {
    Grabber* primary = GetPrimaryGrabber();
    if (!primary) return;
    eng::Transform& hand = primary->GetTransform();
    // Turning the hand against the point's own rotation cancels it: a point turned 30 degrees
    // about y puts the hand at -30, and the two add up to zero.
    const eng::Vec3 target = -GrabRotationOffset();
    if (!ease) {
        hand.SetLocalEulerAngles(target);
    } else {
        // Covers a share of the remaining angle each frame, a fifth at a frame time of 0.01 s, so
        // it slows as it nears the target.
        hand.SetLocalEulerAngles(eng::Vec3::LerpAngles(hand.GetLocalEulerAngles(), target, GetClock().DeltaTime * 20.0f));
    }
}

void Grabbable::updateTwoHandedLook() {
    Grabbable* second = SecondaryGrabbable.Get();
    if (second && second->BeingHeld && !SecondaryLookAtTransform) {
        Grabber* primary = GetPrimaryGrabber();
        Grabber* secondHand = second->GetPrimaryGrabber();
        eng::Transform& target = GetScene().CreateObject(std::string(LookAtTransformName)).GetTransform();
        SecondaryLookAtTransform = &target;
        // A precise hold may touch the second object anywhere, so the hand itself marks the spot;
        // otherwise that object's origin does.
        const bool atHand = second->GrabMechanic == GrabType::Precise && secondHand;
        target.SetPosition(atHand ? secondHand->GetTransform().GetPosition() : second->GetTransform().GetPosition());
        if (primary) {
            // Straight ahead of the primary hand at the same depth, then carried by the second hand.
            target.SetParent(&primary->GetTransform());
            target.SetLocalEulerAngles(eng::Vec3::Zero());
            // Local (0.1, -0.05, 0.4) becomes (0, 0, 0.4). The first look direction thus equals
            // the one the hand already has, and the object does not swing when the second hand
            // takes hold.
            target.SetLocalPosition({0.0f, 0.0f, target.GetLocalPosition().z});
            if (secondHand) target.SetParent(&secondHand->GetTransform());
        }
    }
    if (second && !second->BeingHeld && SecondaryLookAtTransform) removeLookAtTransform();

    Grabber* primary = GetPrimaryGrabber();
    if (!primary) return;
    eng::Transform* target = SecondaryLookAtTransform.Get();
    if (!target) {
        // With one hand only, the grabber eases back to the rotation its grab point asks for.
        rotateGrabber(true);
        return;
    }
    eng::Transform& hand = primary->GetTransform();
    // Looking with world up as reference would level the hand, so its own roll is saved here and
    // put back after the turn, leaving the twist of the wrist in place.
    const float roll = hand.GetLocalEulerAngles().z;
    const eng::Quat look = eng::Quat::LookRotation(target->GetPosition() - hand.GetPosition(), eng::Vec3::Up());
    hand.SetRotation(eng::Quat::Slerp(hand.GetRotation(), look, GetClock().DeltaTime * SecondHandLookSpeed));
    const eng::Vec3 turned = hand.GetLocalEulerAngles();
    hand.SetLocalEulerAngles({turned.x, turned.y, roll});
}

void Grabbable::removeLookAtTransform() {
    eng::Transform* target = SecondaryLookAtTransform.Get();
    if (target && target->GetGameObject().GetName() == LookAtTransformName) {
        GetScene().Destroy(&target->GetGameObject());
    }
    // Cleared at once whether or not the object was destroyed, so the next two-handed hold makes a
    // fresh target.
    SecondaryLookAtTransform = nullptr;
}

// ---- Remote flight ----

eng::Vec3 Grabbable::grabberWithOffsetPosition(Grabber& grabber) {
    // Gives the position the object's origin must take for its nearest grab point to lie in the
    // hand. The offset is measured in world space at the present rotation, so it has to be worked
    // out again as the object turns.
    const eng::Vec3 hand = grabber.GetTransform().GetPosition();
    eng::Transform* point = GetClosestGrabPoint(&grabber);
    return point ? hand + (GetTransform().GetPosition() - point->GetPosition()) : hand;
}

eng::Vec3 Grabbable::remotePosition(Grabber* grabber) {
    if (grabber && GetClosestGrabPoint(grabber)) return grabberWithOffsetPosition(*grabber);
    return grabTransform().GetPosition();
}

// Goes through the body when there is one, so physics sees a movement and not a sudden change of
// place.
void Grabbable::moveObjectTo(eng::Vec3 position) {
    if (eng::Rigidbody* body = rigid.Get()) {
        body->MovePosition(position);
    } else {
        GetTransform().SetPosition(position);
    }
}

void Grabbable::rotateObjectTo(eng::Quat rotation) {
    if (eng::Rigidbody* body = rigid.Get()) {
        body->MoveRotation(rotation);
    } else {
        GetTransform().SetRotation(rotation);
    }
}

void Grabbable::updateRemoteFlight() {
    Grabber* to = flyingTo.Get();
    if (!to) return;
    const eng::Vec3 target = grabberWithOffsetPosition(*to);
    eng::Transform& marker = grabTransform();
    eng::Quat targetRotation = marker.GetRotation();
    if (eng::Transform* point = GetClosestGrabPoint(to)) {
        const eng::Quat saved = marker.GetLocalRotation();
        // The marker is borrowed for a calculation: taking out the point's local rotation gives
        // the rotation at which the point, not the object, matches the marker. The saved value is
        // put back straight after.
        marker.SetLocalRotation(saved * eng::Quat::Inverse(point->GetLocalRotation()));
        targetRotation = marker.GetRotation();
        marker.SetLocalRotation(saved);
    }

    const eng::Vec3 position = GetTransform().GetPosition();
    const float distance = eng::Vec3::Distance(position, target);
    // Within 2 mm the flight is over: the object is set on the target and the hand is asked to
    // take it through its own grab.
    if (distance <= 0.002f) {
        moveObjectTo(target);
        rotateObjectTo(marker.GetRotation());
        to->GrabGrabbable(this);
        return;
    }
    // At a frame time of 0.01 s and a GrabSpeed of 15 this is 0.15 of the remaining way, or 0.225
    // within 5 cm. The higher share shortens the slow end such an approach has.
    const float factor = GetClock().DeltaTime * GrabSpeed * (distance < 0.05f ? 1.5f : 1.0f);
    moveObjectTo(eng::Vec3::Lerp(position, target, factor));
    rotateObjectTo(eng::Quat::Slerp(GetTransform().GetRotation(), targetRotation, factor));
}

// ---- Each fixed step ----

void Grabbable::FixedUpdate() {
    if (!BeingHeld) return;
    // The contacts of the coming step fill the list again.
    if (!collisions.empty()) collisions.clear();
    switch (GrabPhysics) {
    case Orvo::GrabPhysics::PhysicsJoint: UpdatePhysicsJoints(); break;
    case Orvo::GrabPhysics::Kinematic: UpdateKinematicPhysics(); break;
    case Orvo::GrabPhysics::FixedJoint: UpdateFixedJoints(); break;
    case Orvo::GrabPhysics::Velocity: UpdateVelocityPhysics(); break;
    case Orvo::GrabPhysics::None: break;
    }
}

// Reads connectedJoint without a check, so callers test it first. Other settings of the drives are
// left alone.
void Grabbable::setJointDrives(float spring, float damper, float slerpSpring, float slerpDamper) {
    eng::ConfigurableJoint& joint = *connectedJoint;
    for (eng::JointDrive* drive : {&joint.XDrive, &joint.YDrive, &joint.ZDrive}) {
        drive->PositionSpring = spring;
        drive->PositionDamper = damper;
    }
    joint.SlerpDrive.PositionSpring = slerpSpring;
    joint.SlerpDrive.PositionDamper = slerpDamper;
}

void Grabbable::setJointMotion(eng::ConfigurableJointMotion x, eng::ConfigurableJointMotion y,
                               eng::ConfigurableJointMotion z, eng::ConfigurableJointMotion angularX,
                               eng::ConfigurableJointMotion angularY, eng::ConfigurableJointMotion angularZ) {
    eng::ConfigurableJoint& joint = *connectedJoint;
    joint.XMotion = x;
    joint.YMotion = y;
    joint.ZMotion = z;
    joint.AngularXMotion = angularX;
    joint.AngularYMotion = angularY;
    joint.AngularZMotion = angularZ;
}

void Grabbable::parentToPrimaryGrabber() {
    Grabber* primary = GetPrimaryGrabber();
    if (primary && GetTransform().GetParent() != &primary->GetTransform()) GetTransform().SetParent(&primary->GetTransform());
}

void Grabbable::unparent() {
    // Detaches to the scene root, not to originalParent, which is restored only by ResetParent.
    if (GetTransform().GetParent()) GetTransform().SetParent(nullptr);
}

void Grabbable::discreteWhileKinematic() {
    // Repeated at each step in case the body has become kinematic meanwhile; DropItem restores the
    // original mode.
    if (rigid && rigid->IsKinematic) rigid->CollisionDetectionMode = eng::CollisionDetectionMode::Discrete;
}

void Grabbable::UpdatePhysicsJoints() {
    if (!connectedJoint) return;
    discreteWhileKinematic();
    if (GrabMechanic == GrabType::Snap) {
        // Written at every step, so a grab point that moves on the object during the hold takes
        // effect.
        connectedJoint->Anchor = eng::Vec3::Zero();
        connectedJoint->ConnectedAnchor = GrabPositionOffset();
    }
    // Makes the joint turn by SlerpDrive, the only rotation drive setJointDrives fills in.
    connectedJoint->RotationDriveMode = eng::RotationDriveMode::Slerp;

    const float now = static_cast<float>(GetClock().Time);
    // FixedUpdate has just emptied the list, so what decides is lastNoCollisionSeconds, which
    // Update sets to zero in a frame that sees a contact.
    const bool quiet = collisions.empty() && lastNoCollisionSeconds >= FirmAfterContactSeconds;
    // A requested spring time keeps the joint soft even with two hands. Without one, two hands
    // hold firmly in spite of contacts.
    const bool firm = now >= requestSpringTime && (quiet || grabbingTwoHands());
    if (!firm) {
        setJointMotion(CollisionLinearMotionX, CollisionLinearMotionY, CollisionLinearMotionZ, CollisionAngularMotionX,
                       CollisionAngularMotionY, CollisionAngularMotionZ);
        setJointDrives(CollisionSpring, 5.0f, CollisionSlerp, 5.0f);
        // As the hand's child the object would be carried through what it touches; detached, it
        // can be held back.
        if (ParentToHands) unparent();
    } else {
        constexpr auto limited = eng::ConfigurableJointMotion::Limited;
        setJointMotion(limited, limited, limited, limited, limited, limited);
        setJointDrives(CollisionSpring, 10.0f, CollisionSlerp, 10.0f);
        OrvoPlayerController* controller = player();
        const bool recentlyMoved = controller && controller->RecentlyMoved();
        if (ApplyCorrectiveForce) moveWithVelocity();
        // Parenting keeps the object from trailing behind while the player moves; once the player
        // stands still it is detached again and the joint alone holds it.
        if (now - lastCollisionSeconds > FirmAfterContactSeconds && recentlyMoved && ParentToHands) {
            parentToPrimaryGrabber();
        } else if (ParentToHands && !recentlyMoved) {
            unparent();
        }
    }

    if (recentlyTeleported && ParentToHands) {
        parentToPrimaryGrabber();
        // A jump is noticed from 0.1 m but corrected here only beyond 0.2: after 0.15 m the object
        // is just parented, after 0.5 m it is also set to its parent's origin.
        if (eng::Vec3::Distance(GetTransform().GetPosition(), previousPosition) > 0.2f) {
            GetTransform().SetLocalPosition(eng::Vec3::Zero());
        }
    }
}

void Grabbable::UpdateFixedJoints() {
    discreteWhileKinematic();
    if (ApplyCorrectiveForce) moveWithVelocity();
    if (!ParentToHands) return;
    if (static_cast<float>(GetClock().Time) - lastCollisionSeconds > FirmAfterContactSeconds) {
        parentToPrimaryGrabber();
    } else {
        unparent();
    }
}

void Grabbable::UpdateKinematicPhysics() {
    eng::Transform& marker = grabTransform();
    if (GrabMechanic == GrabType::Precise) {
        moveObjectTo(marker.GetPosition());
        rotateObjectTo(marker.GetRotation());
        return;
    }
    const float elapsed = static_cast<float>(GetClock().Time) - LastGrabTime;
    // With a GrabSpeed of 10 and a length of 0.5 m, 0.02 s after the grab gives 0.4, and from 0.05
    // s on it is 1. A length of zero would divide by zero, so it counts as arrived.
    const float fraction = journeyLength == 0.0f ? 1.0f : eng::Mathf::Clamp01(elapsed * GrabSpeed / journeyLength);
    const float dt = GetClock().DeltaTime;
    eng::Transform& self = GetTransform();
    Grabber* primary = GetPrimaryGrabber();
    if (primary && !ParentToHands) {
        moveObjectTo(eng::Vec3::Lerp(self.GetPosition(), remotePosition(primary), fraction));
        rotateObjectTo(eng::Quat::Lerp(self.GetRotation(), marker.GetRotation(), dt * 20.0f));
        return;
    }
    if (primary) {
        // The object is the hand's child here, so minus the point's offset brings the point to the
        // hand's origin.
        self.SetLocalPosition(eng::Vec3::Lerp(self.GetLocalPosition(), -GrabPositionOffset(), fraction));
    } else {
        moveObjectTo(eng::Vec3::Lerp(self.GetPosition(), GrabPositionOffset(), fraction));
    }
    self.SetLocalRotation(eng::Quat::Lerp(self.GetLocalRotation(), marker.GetLocalRotation(), dt * 10.0f));
}

void Grabbable::UpdateVelocityPhysics() {
    if (connectedJoint) {
        constexpr auto free = eng::ConfigurableJointMotion::Free;
        // Frees every axis and leaves a weak turning spring, so the joint does not work against
        // the velocities set below.
        setJointMotion(free, free, free, free, free, free);
        setJointDrives(0.0f, 0.0f, 5.0f, 0.0f);
    }
    moveWithVelocity();
    rotateWithVelocity();
    if (!ParentToHands) return;
    if (collisions.empty() && lastNoCollisionSeconds >= VelocityParentAfterSeconds) {
        parentToPrimaryGrabber();
    } else {
        unparent();
    }
}

void Grabbable::moveWithVelocity() {
    eng::Rigidbody* body = rigid.Get();
    if (!body) return;
    eng::Vec3 target;
    if (GrabMechanic == GrabType::Precise) {
        target = grabTransform().GetPosition();
    } else if (Grabber* primary = GetPrimaryGrabber()) {
        target = grabberWithOffsetPosition(*primary);
    } else {
        return;
    }
    // A gap of 0.1 m with a force of 3000 and a time step of 0.02 s asks for 6 m/s. The line below
    // lets the velocity change by at most 1 m/s per call, so it takes several steps to build up.
    const eng::Vec3 desired = (target - GetTransform().GetPosition()) * (MoveVelocityForce * GetClock().DeltaTime);
    body->SetVelocity(eng::Vec3::MoveTowards(body->GetVelocity(), desired, 1.0f));
}

void Grabbable::rotateWithVelocity() {
    eng::Rigidbody* body = rigid.Get();
    if (!body) return;
    eng::Quat target;
    if (GrabMechanic == GrabType::Precise) {
        target = grabTransform().GetRotation();
    } else if (Grabber* primary = GetPrimaryGrabber()) {
        target = primary->GetTransform().GetRotation();
    } else {
        return;
    }
    // ToAngleAxis gives the short way round: a difference of 190 degrees is driven as 170 the other way.
    float degrees = 0.0f;
    eng::Vec3 axis;
    (target * eng::Quat::Inverse(GetTransform().GetRotation())).ToAngleAxis(degrees, axis);
    // Without a difference there is no meaningful axis, so the spin is left as it is.
    if (degrees == 0.0f) return;
    const eng::Vec3 desired = axis * (degrees * MoveAngularVelocityForce * GetClock().DeltaTime);
    // Here the same setting that scales the wanted spin also limits how much it may change in one
    // call.
    body->SetAngularVelocity(eng::Vec3::MoveTowards(body->GetAngularVelocity(), desired, MoveAngularVelocityForce));
}

void Grabbable::RequestSpringTime(float seconds) {
    // A shorter request never cuts a longer one: 2 s asked at time 10 lasts until 12, and 0.5 s
    // asked at 11 leaves that unchanged.
    requestSpringTime = std::max(requestSpringTime, static_cast<float>(GetClock().Time) + seconds);
}

// ---- Contacts ----

bool Grabbable::IsValidCollision(const eng::Collision& collision) { return IsValidCollision(collision.GetCollider()); }

bool Grabbable::IsValidCollision(eng::Collider& collider) {
    if (IgnoredByName(collider.GetGameObject().GetName())) return false;
    if (auto* mover = collider.GetComponent<eng::CharacterController>()) {
        // The player's body never counts, and held objects pass through it.
        if (col) eng::PhysicsWorld::Of(GetScene()).IgnoreCollision(*col, *mover);
        return false;
    }
    return true;
}

void Grabbable::addCollision(const eng::Collision& collision) {
    // Only a hold reads the list (a grab starts it empty), so resting objects keep none.
    if (!BeingHeld) return;
    eng::Collider& other = collision.GetCollider();
    // Enter and Stay can report the same collider, so it is added only if not yet listed.
    if (IsValidCollision(collision) && !Contains(collisions, &other)) collisions.emplace_back(&other);
}

void Grabbable::OnCollisionEnter(const eng::Collision& collision) { addCollision(collision); }

// Needed because FixedUpdate empties the list at every step: a lasting contact is entered again
// through this call.
void Grabbable::OnCollisionStay(const eng::Collision& collision) { addCollision(collision); }

void Grabbable::OnCollisionExit(const eng::Collision& collision) {
    eng::Collider* other = &collision.GetCollider();
    std::erase_if(collisions, [other](const eng::Ref<eng::Collider>& c) { return c.Get() == other; });
}

// ---- The player ----

OrvoPlayerController* Grabbable::GetOrvoPlayerController() {
    if (OrvoPlayerController* cached = _player.Get()) return cached;
    // Without a player, look again only once the scene's objects have changed.
    const std::uint64_t version = GetScene().GetHierarchyVersion();
    if (playerSearchVersion_ == version) return nullptr;
    // Stored before the search, so a search that finds nothing is not repeated until the hierarchy
    // changes.
    playerSearchVersion_ = version;
    OrvoPlayerController* found = nullptr;
    // The tagged object and its children are tried first; the search through the whole scene is
    // the fallback.
    if (eng::GameObject* tagged = GetScene().FindWithTag("Player")) found = tagged->GetComponentInChildren<OrvoPlayerController>();
    if (!found) found = GetScene().FindObjectOfType<OrvoPlayerController>();
    _player = found;
    return found;
}

void Grabbable::Reflect(eng::TypeBuilder<Grabbable>& t) {
    using C = Grabbable;
    // The text names are separate from the C++ names, so renaming a member does not rename its
    // entry. State is used for values the code works out while running, Field for settings, and
    // Property for getters given without a setter.
    t.State("BeingHeld", &C::BeingHeld)
        .State("wasKinematic", &C::wasKinematic)
        .State("usedGravity", &C::usedGravity)
        .State("initialCollisionMode", &C::initialCollisionMode)
        .State("initialInterpolationMode", &C::initialInterpolationMode)
        .State("remoteGrabbing", &C::remoteGrabbing)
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
        .State("journeyLength", &C::journeyLength)
        .Property("OriginalScale", [](const C& c) { return c.OriginalScale(); })
        .State("lastCollisionSeconds", &C::lastCollisionSeconds)
        .State("lastNoCollisionSeconds", &C::lastNoCollisionSeconds)
        .State("requestSpringTime", &C::requestSpringTime)
        .State("primaryGrabOffset", &C::primaryGrabOffset)
        .State("ActiveGrabPoint", &C::ActiveGrabPoint)
        .State("SecondaryLookAtTransform", &C::SecondaryLookAtTransform)
        .Field("GrabPoints", &C::GrabPoints)
        .Property("CanBeMoved", [](const C& c) { return c.CanBeMoved(); })
        .State("originalParent", &C::originalParent)
        .State("recentlyTeleported", &C::recentlyTeleported)
        .State("flyingTo", &C::flyingTo)
        .State("heldByGrabbers", &C::heldByGrabbers)
        .State("validGrabbers", &C::validGrabbers)
        .Property("GrabPositionOffset", [](const C& c) { return c.GrabPositionOffset(); })
        .Property("GrabRotationOffset", [](const C& c) { return c.GrabRotationOffset(); })
        .Property("DidParentHands", [](const C& c) { return c.DidParentHands(); })
        .Method("ResetGrabbing", &C::ResetGrabbing)
        .Method("ResetScale", &C::ResetScale)
        .Method("ResetParent", &C::ResetParent);
}

} // namespace Orvo
