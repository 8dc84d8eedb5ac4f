#pragma once
// One hold of a grabbable: made when a grip takes the object (or starts pulling it from afar) and
// ended when the last hand lets go. It owns what exists only while something is held: the grabbers
// in the order they took hold, the chosen grab point, the marker that shows where the object should
// be, the borrowed hand model, the grabber's joint that links the object, the touching colliders, the
// flight of a remote pull and the follow mode that steers the object to the hand. Its contact and
// jump timers run on from the grabbable's HoldRecord, which the next hold takes up.
//
// The order of a grab: Take runs the grab sequence (the grab point, the marker, the grabber's turn,
// the hand model, the follow mode's Attach, the receivers' OnGrab). Each frame UpdateFlight flies a
// pull, and Update keeps the contact and jump timers, checks the break distance, forwards each
// holding hand's input to the receivers, places the hand model and aims at a second handle. Each
// fixed step FixedStep hands over to the follow mode. Release undoes the link for one hand, restores
// the body, tells the receivers and throws the object; when another hand of a dual grab still holds
// it, the hold goes on with that hand alone (no restore, no throw).
//
// The grabbable owns its hold; a hold that ends inside one of its own calls stays alive until the
// grabbable's next frame step, so no call ever runs on a destroyed hold.

#include "grab/GrabType.h"
#include "grab/HoldRecord.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Object.h"

#include <memory>
#include <vector>

namespace eng {
class Collider;
class ConfigurableJoint;
class Rigidbody;
class Transform;
} // namespace eng

namespace Orvo {

class FollowMode;
class GrabPoint;
class Grabbable;
class Grabber;

class Hold {
public:
    explicit Hold(Grabbable& grabbable);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // `grabber` takes hold of `grabbable` (whose grabber has already recorded it as HeldGrabbable):
    // the grabbable's hold, made when there is none, runs the grab sequence. A second hand joins the
    // hold of a dual grab; any other grab of a held object first drops it from its primary hand.
    static void Take(Grabbable& grabbable, Grabber& grabber);
    // Starts flying `grabbable` to `grabber`'s hand; on arrival the grabber takes hold of it.
    static void Pull(Grabbable& grabbable, Grabber& grabber);
    // The full release for `droppedBy` (which may be missing): see the order above.
    static void Release(Grabbable& grabbable, Grabber* droppedBy, bool resetVelocity, bool resetParent);
    // Ends a remote pull without a hold and restores the kinematic flag.
    static void EndPull(Grabbable& grabbable);

    // One frame of a remote pull: the object closes in on the hand, and on arrival the hand takes
    // hold of it, which ends this hold's flight (the grab may then run in a new hold).
    void UpdateFlight();
    // One frame while held.
    void Update();
    // `playerMoved`: the player's body moved just now, told by the grabbable that owns the hold.
    void FixedStep(bool playerMoved);
    void AddContact(eng::Collider& collider);
    void RemoveContact(const eng::Collider& collider);

    bool Held() const { return held_; }
    bool Flying() const { return static_cast<bool>(flyingTo_); }
    // Nothing holds or flies any more; the grabbable lets the hold go.
    bool Over() const { return !held_ && !flyingTo_ && grabbers_.empty(); }

    // What the follow modes and the grabbable's views read.
    Grabbable& GetGrabbable() const { return grabbable_; }
    const std::vector<eng::Ref<Grabber>>& GetGrabbers() const { return grabbers_; }
    // The first holding grabber that still holds this object.
    Grabber* GetPrimaryGrabber() const;
    Grabber* GetFlyingTo() const { return flyingTo_.Get(); }
    eng::Transform* GetGrabPoint() const { return grabPoint_.Get(); }
    GrabPoint* GetActiveGrabPoint() const { return activeGrabPoint_.Get(); }
    eng::Transform* GetLookAtTarget() const { return lookAtTarget_.Get(); }
    eng::Transform& GetMarker() const;
    eng::Rigidbody* GetBody() const;
    // World position of the chosen grab point, or of the object when there is none.
    eng::Vec3 GrabPosition() const;
    // Local position and Euler angles of the chosen grab point; zero when there is none.
    eng::Vec3 GrabPositionOffset() const;
    eng::Vec3 GrabRotationOffset() const;
    // Where the object goes so that its grab point for `grabber` sits on the grabber.
    eng::Vec3 GrabberWithOffsetPosition(Grabber& grabber) const;
    // The grabber-with-offset position when there is a grab point for `grabber`, else the marker's.
    eng::Vec3 RemotePosition(Grabber* grabber) const;
    bool GrabbingTwoHands() const;

    eng::ConfigurableJoint* GetConnectedJoint() const { return connectedJoint_.Get(); }
    void SetConnectedJoint(eng::ConfigurableJoint* joint);
    bool HasContacts() const { return !contacts_.empty(); }
    float GetLastContactTime() const { return record_.LastContactTime; }
    float GetSecondsWithoutContact() const { return record_.SecondsWithoutContact; }
    bool RecentlyJumped() const { return record_.RecentlyJumped; }
    eng::Vec3 GetPreviousPosition() const { return previousPosition_; }
    float GetJourneyLength() const { return record_.JourneyLength; }
    bool HandModelBorrowed() const { return handModelBorrowed_; }

    // Moves the object there through its body's kinematic move, or its transform without a body.
    void MoveObjectTo(eng::Vec3 position) const;
    void RotateObjectTo(eng::Quat rotation) const;
    void ParentToPrimaryGrabber() const;
    void Unparent() const;

private:
    // The hold the grabbable has, made when it has none (or only an ended one).
    static Hold& Of(Grabbable& grabbable);
    void take(Grabber& grabber);
    void pull(Grabber& grabber);
    void release(Grabber* droppedBy, bool resetVelocity, bool resetParent);
    void endPull();
    void clearContacts() { contacts_.clear(); }
    // The marker under `grabber`: on the object where it was touched for a precise grab, on the grab
    // point's offset (unturned) for a snap grab.
    void placeMarker(Grabber& grabber);
    // The body's flags as they were at creation, once no hand holds the object any more.
    void restoreBody() const;
    // The other hand of a dual grab holds on alone after one let go: its grab point, pose and marker,
    // and the follow mode steering the object to it as a hold of that hand alone. No receiver hears it.
    void holdOn(Grabber& hand);
    void releaseJointOf(Grabber* droppedBy);
    void forgetHolder(Grabber* droppedBy);
    void throwFrom(Grabber& droppedBy) const;

    void removeStaleContact();
    void updateContactTimes();
    void updateJumpCheck();
    // Break distance, dependent objects and input events per holding grabber (a drop ends the walk).
    void updateHoldingGrabbers();
    bool checkBreakDistance(Grabber& grabber);
    void sendInputEvents(Grabber& grabber) const;
    void checkHandModel(Grabber* grabber);
    void borrowHandModel(Grabber& grabber);
    void placeHandModel(Grabber* grabber) const;
    void turnGrabber(bool ease) const;
    void updateTwoHandedLook();
    void removeLookAtTarget();

    Grabbable& grabbable_;
    HoldRecord& record_;  // the grabbable's
    bool held_ = false;  // the grabbable's BeingHeld: from a grab until no hand holds it any more
    std::vector<eng::Ref<Grabber>> grabbers_;  // in the order they took hold
    eng::Ref<eng::Transform> grabPoint_;     // the grab point of the latest grab, or none
    eng::Ref<GrabPoint> activeGrabPoint_;    // its GrabPoint component, or none
    eng::Ref<eng::Transform> lookAtTarget_;  // aim target of the two-handed look
    bool handModelBorrowed_ = false;         // the hand model sits under the object in this hold
    eng::Ref<eng::ConfigurableJoint> connectedJoint_;  // the grabber's joint that holds the object
    std::unique_ptr<FollowMode> follow_;
    eng::Ref<Grabber> flyingTo_;  // the hand a remote pull flies the object to

    std::vector<eng::Ref<eng::Collider>> contacts_;  // colliders touching the held object
    eng::Vec3 previousPosition_;  // the object's world position at the end of the last frame
};

} // namespace Orvo
