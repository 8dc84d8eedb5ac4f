#pragma once
// Makes a scene object something a hand can pick up. It keeps the object's grab settings (which
// button, how the hold works, how the held object follows the hand, whether it may be pulled from
// afar, how hard it is thrown), the body's state from before any hold, and its receivers: the
// GrabbableEvents components on its object, found as they are at the time of each call. What exists
// only while the object is held lives in its Hold; the operations and state below that speak of a
// hold (BeingHeld, GrabItem, DropItem, GetPrimaryGrabber, ActiveGrabPoint, ...) are views onto it.
//
// The object carries a collider and usually a rigid body (its own or its parent's); its receivers
// sit on the same scene object, its grab points are child transforms listed in GrabPoints. Code that
// must act when a hand takes hold or lets go (climbing) listens to OnTakeHold and OnLetGo.

#include "grab/GrabButton.h"
#include "grab/GrabPhysics.h"
#include "grab/GrabPoint.h"
#include "grab/GrabType.h"
#include "grab/GrabbableEvents.h"
#include "grab/HandPoseId.h"
#include "grab/Hold.h"
#include "grab/HoldType.h"
#include "grab/OtherGrabBehavior.h"
#include "input/ControllerHand.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Vec3.h"
#include "platform/physics/JointTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace eng {
class Collider;
class Transform;
struct Collision;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabber;
class InputBridge;
class PlayerMotion;

class Grabbable : public eng::Component {
    // First, beside the settings the candidate tests read with it every frame.
    std::unique_ptr<Hold> hold;  // the hold of now, or an ended one until the next frame step

public:
    Grabbable();
    ~Grabbable() override;

    // The members named after their types are declared with the namespace, as C++ asks.
    Orvo::GrabButton GrabButton = Orvo::GrabButton::Inherit;
    HoldType Grabtype = HoldType::Inherit;
    Orvo::GrabPhysics GrabPhysics = Orvo::GrabPhysics::PhysicsJoint;
    GrabType GrabMechanic = GrabType::Snap;
    float GrabSpeed = 7.5f;  // snapping into the hand and the remote pull
    bool RemoteGrabbable = false;
    float RemoteGrabDistance = 2.0f;  // metres, measured from the grabber's tracker
    float ThrowForceMultiplier = 2.0f;
    float ThrowForceMultiplierAngular = 1.5f;  // kept for scenes; the angular throw is never scaled
    float BreakDistance = 0.0f;  // hand-to-grab-point metres beyond which the object drops; <= 0: off
    bool HideHandGraphics = false;
    bool ParentToHands = true;
    bool ParentHandModel = false;
    bool SnapHandModel = true;
    bool CanBeDropped = true;
    bool CanBeSnappedToSnapZone = true;
    bool ForceDisableKinematicOnDrop = false;
    HandPoseId CustomHandPose = HandPoseId::Default;  // replaced during a hold by the grab point's pose
    OtherGrabBehavior SecondaryGrabBehavior = OtherGrabBehavior::None;
    eng::Ref<Grabbable> OtherGrabbableMustBeGrabbed;  // must be held for this one to be grabbable
    eng::Ref<Grabbable> SecondaryGrabbable;           // a second handle the primary hand aims at
    float SecondHandLookSpeed = 40.0f;
    float CollisionSpring = 3000.0f;
    float CollisionSlerp = 500.0f;
    eng::ConfigurableJointMotion CollisionLinearMotionX = eng::ConfigurableJointMotion::Free;
    eng::ConfigurableJointMotion CollisionLinearMotionY = eng::ConfigurableJointMotion::Free;
    eng::ConfigurableJointMotion CollisionLinearMotionZ = eng::ConfigurableJointMotion::Free;
    eng::ConfigurableJointMotion CollisionAngularMotionX = eng::ConfigurableJointMotion::Free;
    eng::ConfigurableJointMotion CollisionAngularMotionY = eng::ConfigurableJointMotion::Free;
    eng::ConfigurableJointMotion CollisionAngularMotionZ = eng::ConfigurableJointMotion::Free;
    bool ApplyCorrectiveForce = true;
    float MoveVelocityForce = 3000.0f;
    float MoveAngularVelocityForce = 90.0f;
    float LastGrabTime = 0.0f;  // state: game time of the last grab
    float LastDropTime = 0.0f;  // state: game time of the last drop
    bool AddControllerVelocityOnDrop = true;

    std::vector<eng::Ref<eng::Transform>> GrabPoints;  // candidate grab points

    // Raised when a grabber begins to take hold, before the grab sequence, and when a grabber (or,
    // for a drop without one, none) begins to let go, before the release sequence.
    eng::ListenerList<Grabber&> OnTakeHold;
    eng::ListenerList<Grabber*> OnLetGo;

    // Views onto the hold.
    bool BeingHeld() const { return hold && hold->Held(); }  // from a grab until the next drop
    GrabPoint* ActiveGrabPoint() const { return hold ? hold->GetActiveGrabPoint() : nullptr; }
    eng::Transform* SecondaryLookAtTransform() const { return hold ? hold->GetLookAtTarget() : nullptr; }
    eng::Transform* GetGrabPoint() const { return hold ? hold->GetGrabPoint() : nullptr; }
    // Local position and Euler angles (degrees) of the chosen grab point; zero when there is none.
    eng::Vec3 GrabPositionOffset() const { return hold ? hold->GrabPositionOffset() : eng::Vec3::Zero(); }
    eng::Vec3 GrabRotationOffset() const { return hold ? hold->GrabRotationOffset() : eng::Vec3::Zero(); }
    bool DidParentHands() const { return hold && hold->HandModelBorrowed(); }
    // The first holding grabber whose HeldGrabbable is this object.
    Grabber* GetPrimaryGrabber() const { return hold ? hold->GetPrimaryGrabber() : nullptr; }

    float OriginalScale() const { return originalScale; }  // local x scale at creation
    bool CanBeMoved() const { return canBeMoved; }          // no joint of any kind on the object
    static ControllerHand GetControllerHand(const Grabber* g);

    // The grab and the release: thin operations over the hold (see Hold for their order).
    void GrabItem(Grabber* grabbedBy);
    void GrabRemoteItem(Grabber* grabbedBy);
    // The full release; `droppedBy` may be missing.
    void DropItem(Grabber* droppedBy, bool resetVelocity, bool resetParent);
    void DropItem(Grabber* droppedBy);                     // with a throw, parent restored
    void DropItem(bool resetVelocity, bool resetParent);  // from the primary grabber
    // Ends a remote pull and restores the kinematic flag.
    void ResetGrabbing();

    void ResetScale();
    void ResetParent();
    eng::Transform* GetOriginalParent() const { return originalParent.Get(); }  // restored on a drop
    void UpdateOriginalParent(eng::Transform* parent);
    void UpdateOriginalParent();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionStay(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;

    virtual bool IsGrabbable();
    // Of the grabbers that have this object as their closest candidate, the nearest to the grab point.
    Grabber* GetClosestGrabber() const;
    // The grab point that `grabber` would take: the nearest allowed for its hand and its rotation.
    eng::Transform* GetClosestGrabPoint(Grabber* grabber) const {
        return grabber ? GrabPoint::Choose(GrabPoints, *grabber) : nullptr;
    }
    virtual bool IsValidCollision(const eng::Collision& collision);
    virtual bool IsValidCollision(eng::Collider& collider);
    // The player rig's motion: the first PlayerMotion under the object tagged "Player", else any.
    PlayerMotion* GetPlayerMotion();
    // Keeps a PhysicsJoint hold in its soft collision setting until at least game time + seconds.
    void RequestSpringTime(float seconds);
    float GetRequestedSpringTime() const { return requestSpringTime; }
    void AddValidGrabber(Grabber* grabber);
    void RemoveValidGrabber(Grabber* grabber);

    // Calls `call` on every receiver on the object as it is now, in component order.
    template <class F> void ForEachReceiver(F&& call) const {
        for (GrabbableEvents* receiver : GetGameObject().GetComponents<GrabbableEvents>()) call(*receiver);
    }

    static void Reflect(eng::TypeBuilder<Grabbable>& t);

private:
    friend class Hold;

    void addContact(const eng::Collision& collision);
    // Lets an ended hold go once no call of it can be running.
    void dropEndedHolds();

    std::vector<std::unique_ptr<Hold>> endedHolds;  // ended during a call of their own
    HoldRecord holdRecord;  // what the last hold left for the next
    std::vector<eng::Ref<Grabber>> validGrabbers;  // grabbers that have this object as closest
    // The body as it was at creation, restored on every drop.
    bool wasKinematic = false;
    bool usedGravity = false;
    eng::CollisionDetectionMode initialCollisionMode = eng::CollisionDetectionMode::Discrete;
    eng::RigidbodyInterpolation initialInterpolationMode = eng::RigidbodyInterpolation::None;
    HandPoseId initialHandPoseId = HandPoseId::Default;
    float originalScale = 1.0f;
    float requestSpringTime = 0.0f;  // game time until which a joint hold stays soft
    // The marker a hold places (a hidden child "Grab Transform", made on first use); it stays under
    // the last hand that held or pulled the object, to be reused by the next hold.
    eng::Ref<eng::Transform> marker;
    bool canBeMoved = true;
    eng::Ref<eng::Transform> originalParent;
    eng::Ref<InputBridge> input;
    eng::Ref<PlayerMotion> playerMotion;
    std::uint64_t playerSearchVersion = std::numeric_limits<std::uint64_t>::max();  // last search that found none
    eng::Ref<eng::Collider> col;
    eng::Ref<eng::Rigidbody> rigid;
};

} // namespace Orvo
