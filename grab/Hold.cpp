/*
 * Ties one object to the hands that hold it and lets it go again. Take, Pull and Release find or
 * make the object's hold through Of and pass on to its private steps. A grab settles the grab
 * point and the holder list first, because turning the hand, the marker, the hand model and the
 * follow mode read them. After that the frame step watches contacts, jumps and distance and may
 * itself call Release, while the fixed step leaves the steering to the follow mode. The primary
 * hand is not stored but looked up through HeldGrabbable, so it changes as soon as a hand takes
 * something else.
 */
#include "grab/Hold.h"

#include "grab/FollowMode.h"
#include "grab/GrabPoint.h"
#include "grab/Grabbable.h"
#include "grab/GrabbableEvents.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace Orvo {

namespace {

// removeLookAtTarget compares the target's name with this before it destroys anything, so creation
// and removal must share the constant.
constexpr std::string_view LookAtTargetName = "LookAtTransformTemp";
constexpr float JumpMetres = 0.1f;           // a move this far within one frame is a jump
constexpr float JumpSuspendSeconds = 0.2f;  // how long a jump suspends the break distance
constexpr float ArrivedMetres = 0.002f;      // a pull this close to the hand completes the grab
constexpr float NearMetres = 0.05f;          // within this a pull closes in half as fast again

// Compares by address. A null item would match any reference whose object is gone, so callers pass
// the address of a live object.
template <class T> bool Contains(const std::vector<eng::Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const eng::Ref<T>& r) { return r.Get() == item; });
}

// The throw: the velocities now and again after the next fixed step, so the step's own solve does
// not eat them.
eng::Routine Throw(eng::Ref<eng::Rigidbody> body, eng::Vec3 velocity, eng::Vec3 angularVelocity) {
    if (eng::Rigidbody* b = body.Get()) {
        b->SetVelocity(velocity);
        b->SetAngularVelocity(angularVelocity);
    }
    co_await eng::NextFixedStep();
    // The body is looked up again because it may have been destroyed while the routine waited for
    // the step.
    if (eng::Rigidbody* b = body.Get()) {
        b->SetVelocity(velocity);
        b->SetAngularVelocity(angularVelocity);
    }
}

// Whether the object carries a projectile, whose fixed joint a grab removes; no object does until
// projectiles exist.
bool CarriesProjectile(const eng::GameObject&) { return false; }

} // namespace

// The record is bound by reference, so the timers written here outlive this hold.
Hold::Hold(Grabbable& grabbable) : grabbable_(grabbable), record_(grabbable.holdRecord) {}

// Defined here, where FollowMode is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
Hold::~Hold() = default;

// Returns a hold that is still held, flying or listing a grabber as it is, and otherwise puts a
// new one in its place. The reference stays good after the hold ends, since the ended one is moved
// to endedHolds and not destroyed.
Hold& Hold::Of(Grabbable& grabbable) {
    std::unique_ptr<Hold>& hold = grabbable.hold;
    if (hold && !hold->Over()) return *hold;
    // An ended hold may still be running one of its calls further up; it goes at the next frame step.
    if (hold) grabbable.endedHolds.push_back(std::move(hold));
    hold = std::make_unique<Hold>(grabbable);
    return *hold;
}

// ---- Grab ----

void Hold::Take(Grabbable& grabbable, Grabber& grabber) {
    // This has to come before Of: once the release has emptied the old hold, Of makes a new one
    // for the taker. Passing false for resetVelocity keeps the object from being thrown as it
    // changes hands.
    if (grabbable.BeingHeld() && grabbable.SecondaryGrabBehavior != OtherGrabBehavior::DualGrab) {
        Release(grabbable, grabbable.GetPrimaryGrabber(), false, true);
    }
    Of(grabbable).take(grabber);
}

void Hold::take(Grabber& grabber) {
    Grabbable& g = grabbable_;
    g.OnTakeHold.Invoke(grabber);
    endPull();
    clearContacts();

    held_ = true;
    g.LastGrabTime = static_cast<float>(g.GetClock().Time);

    // Chosen before the hand is turned and the marker placed, as both use the offsets of this
    // point. Without a GrabPoint component the pose falls back to the grabbable's initial one.
    grabPoint_ = g.GetClosestGrabPoint(&grabber);
    activeGrabPoint_ = grabPoint_ ? grabPoint_->GetComponent<GrabPoint>() : nullptr;
    g.CustomHandPose = activeGrabPoint_ ? activeGrabPoint_->HandPose : g.initialHandPoseId;

    // Must come before turnGrabber and checkHandModel, which find their hand through this list. A
    // hand that is already listed keeps its place in the order.
    if (!Contains(grabbers_, &grabber)) grabbers_.emplace_back(&grabber);

    // Turned at once, not eased, and before placeMarker: the marker hangs under the hand, so a
    // later turn would swing a precise marker off the object.
    turnGrabber(false);
    if (g.HideHandGraphics) grabber.HideHandGraphics();
    placeMarker(grabber);

    eng::Transform* hands = grabber.HandsGraphics.Get();
    // This does not set handModelBorrowed_, so checkHandModel further down can still take the
    // model over for this hold.
    if (g.GrabMechanic == GrabType::Precise && g.SnapHandModel && grabPoint_ && hands) {
        hands->SetParent(grabPoint_.Get());
        hands->SetLocalPosition(grabber.HandsGraphicsGrabberOffset());
        hands->SetLocalEulerAngles(grabber.HandsGraphicsGrabberOffsetRotation());
    }

    if (CarriesProjectile(g.GetGameObject())) {
        if (auto* fixed = g.GetComponent<eng::FixedJoint>()) g.GetScene().Destroy(fixed);
    }

    // A second hand with the same physics setting joins the running mode, which keeps its state; a
    // changed setting gets a new mode. The marker is in place by the time Attach runs.
    if (!follow_ || follow_->Physics() != g.GrabPhysics) follow_ = FollowMode::For(g.GrabPhysics);
    follow_->Attach(*this, grabber);

    g.ForEachReceiver([&grabber](GrabbableEvents& receiver) { receiver.OnGrab(&grabber); });

    checkHandModel(GetPrimaryGrabber());
    // The length is the gap between grab point and hand at the moment of the grab, measured after
    // Attach and the receivers have had their turn.
    record_.JourneyLength = eng::Vec3::Distance(GrabPosition(), grabber.GetTransform().GetPosition());
    // The first held frame measures jumps from here, not from where the object was before the grab.
    previousPosition_ = g.GetTransform().GetPosition();
}

void Hold::placeMarker(Grabber& grabber) {
    eng::Transform& marker = GetMarker();
    marker.SetParent(&grabber.GetTransform());
    const eng::Transform& self = grabbable_.GetTransform();
    // A precise grab copies the object's world pose, so the object keeps its place relative to the
    // hand. A snap grab uses a fixed local pose, the same wherever the object was touched.
    if (grabbable_.GrabMechanic == GrabType::Precise) {
        marker.SetPositionAndRotation(self.GetPosition(), self.GetRotation());
    } else {
        marker.SetLocalEulerAngles(eng::Vec3::Zero());
        marker.SetLocalPosition(GrabPositionOffset());
    }
}

void Hold::Pull(Grabbable& grabbable, Grabber& grabber) { Of(grabbable).pull(grabber); }

// No grab point is chosen here, so the offsets come from the one the hold already has and are zero
// in a new hold. held_ stays as it was, which is why Update does nothing for an object that is
// only flying.
void Hold::pull(Grabber& grabber) {
    flyingTo_ = &grabber;
    eng::Transform& marker = GetMarker();
    marker.SetParent(&grabber.GetTransform());
    marker.SetLocalPosition(-GrabPositionOffset());
    marker.SetLocalEulerAngles(GrabRotationOffset());
    if (eng::Rigidbody* body = GetBody()) {
        // endPull gives back the kinematic flag alone; the detection mode returns in restoreBody.
        body->CollisionDetectionMode = eng::CollisionDetectionMode::Discrete;
        body->IsKinematic = true;
    }
}

void Hold::EndPull(Grabbable& grabbable) {
    if (Hold* hold = grabbable.hold.get()) {
        hold->endPull();
        hold->clearContacts();
    } else if (eng::Rigidbody* body = grabbable.rigid.Get()) {
        body->IsKinematic = grabbable.wasKinematic;
    }
}

// Also runs at the start of each take, whether or not anything was flying, so the follow mode
// attaches to a body with its original kinematic flag.
void Hold::endPull() {
    if (eng::Rigidbody* body = GetBody()) body->IsKinematic = grabbable_.wasKinematic;
    flyingTo_ = nullptr;
}

// ---- Release ----

void Hold::Release(Grabbable& grabbable, Grabber* droppedBy, bool resetVelocity, bool resetParent) {
    // If the object has no hold, Of makes one for this call, so OnLetGo, the restored body and
    // OnRelease still happen. That hold is over again as soon as the call returns.
    Of(grabbable).release(droppedBy, resetVelocity, resetParent);
}

// A missing droppedBy skips DidDrop and the throw, and the joint to unlink is then
// connectedJoint_. The remaining hand is looked up after forgetHolder, so the hand letting go
// cannot count as the one that stays.
void Hold::release(Grabber* droppedBy, bool resetVelocity, bool resetParent) {
    Grabbable& g = grabbable_;
    g.OnLetGo.Invoke(droppedBy);
    if (resetParent) g.ResetParent();
    // Comes before forgetHolder because it searches the holder list for another hand's joint.
    releaseJointOf(droppedBy);
    if (follow_) follow_->Detach(*this, droppedBy);

    if (droppedBy) droppedBy->DidDrop();
    forgetHolder(droppedBy);
    // In a dual grab the other hand may still hold the object: then the body stays as the hold set it.
    Grabber* remaining = GetPrimaryGrabber();
    if (!remaining) restoreBody();

    g.ForEachReceiver([](GrabbableEvents& receiver) { receiver.OnRelease(); });

    grabPoint_ = nullptr;
    removeLookAtTarget();
    if (grabbers_.empty()) activeGrabPoint_ = nullptr;  // the hold ends with its last hand

    // Cleared so that checkHandModel can borrow the model of a hand that stays on.
    handModelBorrowed_ = false;
    held_ = remaining != nullptr;
    g.LastDropTime = static_cast<float>(g.GetClock().Time);
    g.CustomHandPose = g.initialHandPoseId;

    // An object on a joint of its own keeps the motion it has: its joint decides where it can go, and
    // the hand's speed (hundreds of metres a second for a hand torn away) would only tear at the joint.
    if (remaining) {
        holdOn(*remaining);
    } else if (GetBody() && resetVelocity && droppedBy && g.AddControllerVelocityOnDrop && g.CanBeMoved()) {
        throwFrom(*droppedBy);
    }
}

void Hold::restoreBody() const {
    const Grabbable& g = grabbable_;
    eng::Rigidbody* body = GetBody();
    if (!body) return;
    body->IsKinematic = g.wasKinematic;
    body->UseGravity = g.usedGravity;
    body->Interpolation = g.initialInterpolationMode;
    body->CollisionDetectionMode = g.initialCollisionMode;
    // Applied after the saved flag, so it wins even for a body that was kinematic before the grab.
    // Only a complete freeze is lifted; a partial one, such as frozen rotation, stays.
    if (g.ForceDisableKinematicOnDrop) {
        body->IsKinematic = false;
        if (body->Constraints == eng::RigidbodyConstraints::FreezeAll) body->Constraints = eng::RigidbodyConstraints::None;
    }
}

// The marker moves under the remaining hand before the follow mode hears of the change. Unlike
// take, this does not turn the hand at once; the frame step eases it round.
void Hold::holdOn(Grabber& hand) {
    Grabbable& g = grabbable_;
    grabPoint_ = g.GetClosestGrabPoint(&hand);
    activeGrabPoint_ = grabPoint_ ? grabPoint_->GetComponent<GrabPoint>() : nullptr;
    g.CustomHandPose = activeGrabPoint_ ? activeGrabPoint_->HandPose : g.initialHandPoseId;
    placeMarker(hand);
    if (follow_) follow_->HoldOn(*this, hand);
}

void Hold::releaseJointOf(Grabber* droppedBy) {
    // Only the hand that lets go is unlinked: in a dual grab the other hand's joint keeps holding.
    eng::Rigidbody* body = GetBody();
    eng::ConfigurableJoint* joint = droppedBy ? droppedBy->GetComponent<eng::ConfigurableJoint>() : connectedJoint_.Get();
    // The joint is unlinked only if it is the one recorded here or holds this body, so a joint
    // that already carries another object is left alone.
    if (joint && (joint == connectedJoint_.Get() || (body && joint->ConnectedBody == body))) {
        joint->Anchor = eng::Vec3::Zero();
        joint->ConnectedBody = nullptr;
    }
    // If the hand let go of some other joint, the recorded one still holds. Otherwise the loop
    // below records a joint of another holder that is linked to this body, the last match winning.
    if (joint != connectedJoint_.Get()) return;
    connectedJoint_ = nullptr;
    for (const eng::Ref<Grabber>& other : grabbers_) {
        if (!other || other.Get() == droppedBy) continue;
        auto* otherJoint = other->GetComponent<eng::ConfigurableJoint>();
        if (otherJoint && body && otherJoint->ConnectedBody == body) connectedJoint_ = otherJoint;
    }
}

void Hold::forgetHolder(Grabber* droppedBy) {
    std::erase_if(grabbers_, [droppedBy](const eng::Ref<Grabber>& g) { return g.Get() == droppedBy; });
    // A holder that has since taken something else (or is gone) is no holder any more; the last such
    // one goes.
    for (auto it = grabbers_.rbegin(); it != grabbers_.rend(); ++it) {
        if (!*it || (*it)->HeldGrabbable != &grabbable_) {
            // A reverse iterator's base points one element further on, so next(it).base() is the
            // element that it refers to.
            grabbers_.erase(std::next(it).base());
            break;
        }
    }
}

// Adds the hand body's own velocity to the averaged one before scaling: 2 m/s averaged plus 1 m/s
// from the body, with a multiplier of 1.5, throws at 4.5 m/s. An object that is inactive in the
// hierarchy is not thrown.
void Hold::throwFrom(Grabber& droppedBy) const {
    eng::Vec3 velocity = droppedBy.GetGrabberAveragedVelocity();
    eng::Vec3 angularVelocity = droppedBy.GetGrabberAveragedAngularVelocity();
    if (const auto* handBody = droppedBy.GetComponent<eng::Rigidbody>()) {
        velocity += handBody->GetVelocity();
        angularVelocity += handBody->GetAngularVelocity();
    }
    // The angular velocity is thrown as the hand turned, unscaled.
    if (grabbable_.GetGameObject().GetActiveInHierarchy()) {
        grabbable_.StartRoutine(Throw(GetBody(), velocity * grabbable_.ThrowForceMultiplier, angularVelocity));
    }
}

// ---- Each frame ----

void Hold::Update() {
    if (!held_) return;

    // The order matters: stale contacts go before the timers read the list, and the jump check
    // runs before the break distance, so a jump suspends the limit in the same frame.
    removeStaleContact();
    updateContactTimes();
    updateJumpCheck();
    updateHoldingGrabbers();

    Grabber* primary = GetPrimaryGrabber();
    checkHandModel(primary);
    placeHandModel(primary);
    updateTwoHandedLook();

    // Stored last, so the next jump check measures one frame's movement.
    previousPosition_ = grabbable_.GetTransform().GetPosition();
}

void Hold::FixedStep(bool playerMoved) {
    if (!held_) return;
    // The contacts of the coming step fill the list again.
    clearContacts();
    if (follow_) follow_->FixedStep(*this, playerMoved);
}

void Hold::AddContact(eng::Collider& collider) {
    if (held_ && !Contains(contacts_, &collider)) contacts_.emplace_back(&collider);
}

void Hold::RemoveContact(const eng::Collider& collider) {
    std::erase_if(contacts_, [&collider](const eng::Ref<eng::Collider>& c) { return c.Get() == &collider; });
}

// Removes one stale contact per frame, so two colliders disabled together count as contact for a
// frame longer.
void Hold::removeStaleContact() {
    auto stale = std::find_if(contacts_.begin(), contacts_.end(), [](const eng::Ref<eng::Collider>& c) {
        return !c || !c->GetEnabled() || !c->GetGameObject().GetActiveInHierarchy();
    });
    if (stale != contacts_.end()) contacts_.erase(stale);
}

void Hold::updateContactTimes() {
    if (contacts_.empty()) {
        record_.SecondsWithoutContact += grabbable_.GetClock().DeltaTime;
    } else {
        record_.LastContactTime = static_cast<float>(grabbable_.GetClock().Time);
        record_.SecondsWithoutContact = 0.0f;
    }
}

// A move of 0.15 m in the frame at time 10.0 sets the flag at once and keeps it set until time
// 10.2.
void Hold::updateJumpCheck() {
    const float now = static_cast<float>(grabbable_.GetClock().Time);
    if (eng::Vec3::Distance(grabbable_.GetTransform().GetPosition(), previousPosition_) > JumpMetres) record_.LastJumpTime = now;
    record_.RecentlyJumped = now - record_.LastJumpTime < JumpSuspendSeconds;
}

void Hold::updateHoldingGrabbers() {
    // A copy: a drop changes the list.
    const std::vector<eng::Ref<Grabber>> holders = grabbers_;
    const Grabbable* mustBeHeld = grabbable_.OtherGrabbableMustBeGrabbed.Get();
    for (const eng::Ref<Grabber>& entry : holders) {
        Grabber* grabber = entry.Get();
        if (!grabber) continue;
        // After a drop the walk stops, since the hold may have ended or gone on with another hand.
        if (checkBreakDistance(*grabber)) return;
        // Only an object with a ConfigurableJoint of its own is dropped when the grabbable it
        // depends on is not held.
        if (mustBeHeld && !mustBeHeld->BeingHeld() && grabbable_.GetComponent<eng::ConfigurableJoint>()) {
            Release(grabbable_, grabber, true, true);
            return;
        }
        sendInputEvents(*grabber);
    }
}

// A limit of zero or less turns the check off. The gap runs from grab point to hand, and a gap
// equal to the limit still holds: with 0.5, the object drops at 0.51.
bool Hold::checkBreakDistance(Grabber& grabber) {
    const float limit = grabbable_.BreakDistance;
    if (limit <= 0.0f || record_.RecentlyJumped) return false;
    if (eng::Vec3::Distance(GrabPosition(), grabber.GetTransform().GetPosition()) <= limit) return false;
    eng::Log::Info("Break Distance Exceeded. Dropping item.");
    Release(grabbable_, &grabber, true, true);
    return true;
}

// Button 1 is X on the left and A on the right, button 2 is Y or B. Grip and trigger values go out
// each frame, the other events only while their flag is set.
void Hold::sendInputEvents(Grabber& grabber) const {
    const InputBridge* bridge = grabbable_.input.Get();
    if (!bridge || grabber.HandSide == ControllerHand::None) return;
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
    grabbable_.ForEachReceiver([&](GrabbableEvents& receiver) {
        receiver.OnGrip(grip);
        receiver.OnTrigger(trigger);
        if (triggerUp) receiver.OnTriggerUp();
        if (triggerDown) receiver.OnTriggerDown();
        if (button1) receiver.OnButton1();
        if (button1Down) receiver.OnButton1Down();
        if (button1Up) receiver.OnButton1Up();
        if (button2) receiver.OnButton2();
        if (button2Down) receiver.OnButton2Down();
        if (button2Up) receiver.OnButton2Up();
    });
}

// ---- The remote pull ----

void Hold::UpdateFlight() {
    Grabber* to = flyingTo_.Get();
    if (!to) return;
    const eng::Vec3 target = GrabberWithOffsetPosition(*to);
    eng::Transform& marker = GetMarker();
    eng::Quat targetRotation = marker.GetRotation();
    if (eng::Transform* point = grabbable_.GetClosestGrabPoint(to)) {
        const eng::Quat saved = marker.GetLocalRotation();
        // Undoes the grab point's own rotation, so that the point, not the object's root, ends up
        // turned like the marker. The marker is turned just to read the world rotation and is then
        // put back.
        marker.SetLocalRotation(saved * eng::Quat::Inverse(point->GetLocalRotation()));
        targetRotation = marker.GetRotation();
        marker.SetLocalRotation(saved);
    }

    const eng::Vec3 position = grabbable_.GetTransform().GetPosition();
    const float distance = eng::Vec3::Distance(position, target);
    // The steps below cover a share of the remaining gap and never quite close it, so a threshold
    // decides arrival. The object is set on the target before the hand takes it, and nothing may
    // follow the grab here, as this hold may have ended.
    if (distance <= ArrivedMetres) {
        MoveObjectTo(target);
        RotateObjectTo(marker.GetRotation());
        to->GrabGrabbable(&grabbable_);
        return;
    }
    // With a DeltaTime of 0.02 and a GrabSpeed of 10 the factor is 0.2, so a gap of 1 m becomes
    // 0.8 m. Below 0.05 m it is 0.3, and 0.04 m becomes 0.028 m.
    const float factor = grabbable_.GetClock().DeltaTime * grabbable_.GrabSpeed * (distance < NearMetres ? 1.5f : 1.0f);
    MoveObjectTo(eng::Vec3::Lerp(position, target, factor));
    RotateObjectTo(eng::Quat::Slerp(grabbable_.GetTransform().GetRotation(), targetRotation, factor));
}

// ---- The hand model ----

void Hold::checkHandModel(Grabber* grabber) {
    const Grabbable& g = grabbable_;
    if (!g.ParentHandModel || handModelBorrowed_ || !grabber) return;
    if (g.GrabMechanic == GrabType::Precise) {
        borrowHandModel(*grabber);
        return;
    }
    // The distance between the grab point and the hand.
    const eng::Vec3 position = g.GetTransform().GetPosition();
    eng::Vec3 handTarget = grabber->GetTransform().GetPosition();
    // The object's position cancels out, leaving the gap between hand and grab point. With the
    // object at 1.0, the point at 1.2 and the hand at 1.25, the target is 1.05 and the gap 0.05:
    // near enough for an object that cannot move, too far for one that can.
    if (eng::Transform* point = grabbable_.GetClosestGrabPoint(grabber)) handTarget += position - point->GetPosition();
    const float distance = eng::Vec3::Distance(position, handTarget);
    if (!g.CanBeMoved()) {
        if (distance >= 0.1f) return;
        borrowHandModel(*grabber);
        if (eng::Transform* hands = grabber->HandsGraphics.Get()) {
            hands->SetLocalEulerAngles(eng::Vec3::Zero());
            hands->SetLocalPosition(grabber->HandsGraphicsGrabberOffset());
        }
    } else if (distance < 0.007f) {
        borrowHandModel(*grabber);
    }
}

void Hold::borrowHandModel(Grabber& grabber) {
    eng::Transform* hands = grabber.HandsGraphics.Get();
    // Without hand graphics the flag stays false, so the next frame tries again.
    if (!hands) return;
    hands->SetParent(grabPoint_ ? grabPoint_.Get() : &grabbable_.GetTransform());
    handModelBorrowed_ = true;
}

// Keeps the model on the hand's offset for snap grabs only; a precise grab leaves it where it was
// when borrowed.
void Hold::placeHandModel(Grabber* grabber) const {
    const Grabbable& g = grabbable_;
    if (!g.ParentHandModel || !handModelBorrowed_ || g.GrabMechanic != GrabType::Snap || !grabber) return;
    if (eng::Transform* hands = grabber->HandsGraphics.Get()) {
        hands->SetLocalPosition(grabber->HandsGraphicsGrabberOffset());
        hands->SetLocalEulerAngles(eng::Vec3::Zero());
    }
}

// ---- Turning the grabber and the two-handed look ----

void Hold::turnGrabber(bool ease) const {
    Grabber* primary = GetPrimaryGrabber();
    if (!primary) return;
    eng::Transform& hand = primary->GetTransform();
    const eng::Vec3 target = -GrabRotationOffset();
    if (!ease) {
        hand.SetLocalEulerAngles(target);
    } else {
        hand.SetLocalEulerAngles(eng::Vec3::LerpAngles(hand.GetLocalEulerAngles(), target, grabbable_.GetClock().DeltaTime * 20.0f));
    }
}

// Creates the aim target on the first frame in which the second handle is held and removes it once
// that is let go. With no target the primary hand eases back to its normal turn.
void Hold::updateTwoHandedLook() {
    Grabbable* second = grabbable_.SecondaryGrabbable.Get();
    if (second && second->BeingHeld() && !lookAtTarget_) {
        Grabber* primary = GetPrimaryGrabber();
        Grabber* secondHand = second->GetPrimaryGrabber();
        eng::Transform& target = grabbable_.GetScene().CreateObject(std::string(LookAtTargetName)).GetTransform();
        lookAtTarget_ = &target;
        const bool atHand = second->GrabMechanic == GrabType::Precise && secondHand;
        target.SetPosition(atHand ? secondHand->GetTransform().GetPosition() : second->GetTransform().GetPosition());
        if (primary) {
            // Straight ahead of the primary hand at the same depth, then carried by the second hand.
            target.SetParent(&primary->GetTransform());
            target.SetLocalEulerAngles(eng::Vec3::Zero());
            // Only the depth is kept: a handle at (0.1, -0.05, 0.4) from the primary hand gives a
            // target at (0, 0, 0.4). The look thus starts where the hand already points, and only
            // later movement of the second hand turns it.
            target.SetLocalPosition({0.0f, 0.0f, target.GetLocalPosition().z});
            if (secondHand) target.SetParent(&secondHand->GetTransform());
        }
    }
    if (second && !second->BeingHeld() && lookAtTarget_) removeLookAtTarget();

    Grabber* primary = GetPrimaryGrabber();
    if (!primary) return;
    eng::Transform* target = lookAtTarget_.Get();
    if (!target) {
        turnGrabber(true);
        return;
    }
    eng::Transform& hand = primary->GetTransform();
    // Looking with a fixed up direction would level the hand, so its roll is saved here and
    // written back after the turn, leaving the twist of the wrist to the player.
    const float roll = hand.GetLocalEulerAngles().z;
    const eng::Quat look = eng::Quat::LookRotation(target->GetPosition() - hand.GetPosition(), eng::Vec3::Up());
    hand.SetRotation(eng::Quat::Slerp(hand.GetRotation(), look, grabbable_.GetClock().DeltaTime * grabbable_.SecondHandLookSpeed));
    const eng::Vec3 turned = hand.GetLocalEulerAngles();
    hand.SetLocalEulerAngles({turned.x, turned.y, roll});
}

void Hold::removeLookAtTarget() {
    eng::Transform* target = lookAtTarget_.Get();
    if (target && target->GetGameObject().GetName() == LookAtTargetName) grabbable_.GetScene().Destroy(&target->GetGameObject());
    lookAtTarget_ = nullptr;
}

// ---- What the follow modes read ----

Grabber* Hold::GetPrimaryGrabber() const {
    for (const eng::Ref<Grabber>& entry : grabbers_) {
        if (Grabber* grabber = entry.Get(); grabber && grabber->HeldGrabbable == &grabbable_) return grabber;
    }
    return nullptr;
}

// Made on first use and kept by the grabbable, so later holds reuse it, wherever it was last
// parented.
eng::Transform& Hold::GetMarker() const {
    eng::Ref<eng::Transform>& marker = grabbable_.marker;
    if (eng::Transform* made = marker.Get()) return *made;
    eng::Transform& made = grabbable_.GetScene().CreateObject("Grab Transform", &grabbable_.GetTransform()).GetTransform();
    made.SetLocalPosition(eng::Vec3::Zero());
    marker = &made;
    return made;
}

void Hold::SetConnectedJoint(eng::ConfigurableJoint* joint) { connectedJoint_ = joint; }

eng::Rigidbody* Hold::GetBody() const { return grabbable_.rigid.Get(); }

eng::Vec3 Hold::GrabPosition() const {
    return grabPoint_ ? grabPoint_->GetPosition() : grabbable_.GetTransform().GetPosition();
}

eng::Vec3 Hold::GrabPositionOffset() const { return grabPoint_ ? grabPoint_->GetLocalPosition() : eng::Vec3::Zero(); }

eng::Vec3 Hold::GrabRotationOffset() const { return grabPoint_ ? grabPoint_->GetLocalEulerAngles() : eng::Vec3::Zero(); }

// With the object at 1.0, its grab point at 1.2 and the hand at 2.0, the object goes to 1.8, which
// puts the point on the hand as long as the object does not turn.
eng::Vec3 Hold::GrabberWithOffsetPosition(Grabber& grabber) const {
    const eng::Vec3 hand = grabber.GetTransform().GetPosition();
    eng::Transform* point = grabbable_.GetClosestGrabPoint(&grabber);
    return point ? hand + (grabbable_.GetTransform().GetPosition() - point->GetPosition()) : hand;
}

eng::Vec3 Hold::RemotePosition(Grabber* grabber) const {
    if (grabber && grabbable_.GetClosestGrabPoint(grabber)) return GrabberWithOffsetPosition(*grabber);
    return GetMarker().GetPosition();
}

// Looks at the second handle alone; two hands on this same object in a dual grab do not count.
bool Hold::GrabbingTwoHands() const {
    const Grabbable* second = grabbable_.SecondaryGrabbable.Get();
    return second && second->BeingHeld();
}

void Hold::MoveObjectTo(eng::Vec3 position) const {
    if (eng::Rigidbody* body = GetBody()) {
        body->MovePosition(position);
    } else {
        grabbable_.GetTransform().SetPosition(position);
    }
}

void Hold::RotateObjectTo(eng::Quat rotation) const {
    if (eng::Rigidbody* body = GetBody()) {
        body->MoveRotation(rotation);
    } else {
        grabbable_.GetTransform().SetRotation(rotation);
    }
}

void Hold::ParentToPrimaryGrabber() const {
    Grabber* primary = GetPrimaryGrabber();
    eng::Transform& self = grabbable_.GetTransform();
    if (primary && self.GetParent() != &primary->GetTransform()) self.SetParent(&primary->GetTransform());
}

// Clears whatever parent the object has, not only a hand.
void Hold::Unparent() const {
    if (grabbable_.GetTransform().GetParent()) grabbable_.GetTransform().SetParent(nullptr);
}

} // namespace Orvo
