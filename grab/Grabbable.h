#pragma once
// Makes a scene object something a hand can pick up. It holds the object's grab settings (which
// button, how the hold works, how the held object follows the hand, whether it may be pulled from
// afar, how hard it is thrown), keeps the list of grabbers that hold it, and runs the grab and release
// sequences: it chooses the grab point and hand pose, links the object to the hand in its physics mode
// and steers it there every fixed step, borrows the hand model, forwards the holding hands' input to
// its GrabbableEvents receivers, and on release restores its body and throws it with the hand's
// averaged velocity.
//
// The object carries a collider and usually a rigid body (its own or its parent's); its receivers
// sit on the same scene object, its grab points are child transforms listed in GrabPoints.

#include "grab/GrabButton.h"
#include "grab/GrabPhysics.h"
#include "grab/GrabType.h"
#include "grab/HandPoseId.h"
#include "grab/HoldType.h"
#include "grab/OtherGrabBehavior.h"
#include "input/ControllerHand.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/physics/JointTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace eng {
class Collider;
class ConfigurableJoint;
class Transform;
struct Collision;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class GrabPoint;
class Grabber;
class GrabbableEvents;
class InputBridge;
class OrvoPlayerController;

class Grabbable : public eng::Component {
public:
    Grabbable();
    ~Grabbable() override;

    bool BeingHeld = false;  // state: from GrabItem until the drop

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

    eng::Ref<GrabPoint> ActiveGrabPoint;             // state: the chosen point's GrabPoint, or none
    eng::Ref<eng::Transform> SecondaryLookAtTransform;  // state: aim target of the two-handed look
    std::vector<eng::Ref<eng::Transform>> GrabPoints;   // candidate grab points

    // Properties.
    float OriginalScale() const { return originalScale_; }  // local x scale at creation
    // World position of the chosen grab point, or of the object when there is none.
    eng::Vec3 grabPosition() const;
    // Local position and Euler angles (degrees) of the chosen grab point; zero when there is none.
    eng::Vec3 GrabPositionOffset() const;
    eng::Vec3 GrabRotationOffset() const;
    // The marker that shows where the held object should be; made on first use as a hidden child
    // "Grab Transform", and a child of the holding grabber during a hold.
    eng::Transform& grabTransform();
    bool CanBeMoved() const { return _canBeMoved; }  // no joint of any kind on the object
    bool DidParentHands() const { return didParentHands; }

    // Ends a remote pull and restores the kinematic flag.
    void ResetGrabbing();
    eng::Transform* GetGrabPoint() const;
    static ControllerHand GetControllerHand(const Grabber* g);
    void ResetScale();
    void ResetParent();
    void UpdateOriginalParent(eng::Transform* parent);
    void UpdateOriginalParent();

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionStay(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;

    // Virtual operations, in slot order.
    virtual bool IsGrabbable();
    virtual void UpdateFixedJoints();
    virtual void UpdatePhysicsJoints();
    virtual void UpdateKinematicPhysics();
    virtual void UpdateVelocityPhysics();
    virtual void GrabItem(Grabber* grabbedBy);

protected:
    virtual void setupConfigJointGrab(Grabber* grabbedBy, GrabType grabType);
    virtual void setupFixedJointGrab(Grabber* grabbedBy, GrabType grabType);
    virtual void setupKinematicGrab(Grabber* grabbedBy, GrabType grabType);
    virtual void setupVelocityGrab(Grabber* grabbedBy, GrabType grabType);

public:
    virtual void GrabRemoteItem(Grabber* grabbedBy);
    // The full release; `droppedBy` may be missing.
    virtual void DropItem(Grabber* droppedBy, bool resetVelocity, bool resetParent);
    virtual void DropItem(Grabber* droppedBy);                     // with a throw, parent restored
    virtual void DropItem(bool resetVelocity, bool resetParent);  // from the primary grabber
    // The first holding grabber whose HeldGrabbable is this object.
    virtual Grabber* GetPrimaryGrabber();
    // Of the grabbers that have this object as their closest candidate, the nearest to grabPosition.
    virtual Grabber* GetClosestGrabber();
    virtual eng::Transform* GetClosestGrabPoint(Grabber* grabber);
    virtual bool IsValidCollision(const eng::Collision& collision);
    virtual bool IsValidCollision(eng::Collider& collider);
    virtual OrvoPlayerController* GetOrvoPlayerController();
    // Keeps a PhysicsJoint hold in its soft collision setting until at least game time + seconds.
    virtual void RequestSpringTime(float seconds);
    virtual void AddValidGrabber(Grabber* grabber);
    virtual void RemoveValidGrabber(Grabber* grabber);

    static void Reflect(eng::TypeBuilder<Grabbable>& t);

protected:
    OrvoPlayerController* player() { return GetOrvoPlayerController(); }

    std::vector<eng::Ref<Grabber>> heldByGrabbers;  // in the order they took hold
    std::vector<eng::Ref<GrabbableEvents>> events;   // the receivers found at creation

private:
    bool grabbingTwoHands() const;
    // Where the object goes so that its grab point for `grabber` sits on the grabber.
    eng::Vec3 grabberWithOffsetPosition(Grabber& grabber);
    eng::Vec3 remotePosition(Grabber* grabber);
    void moveObjectTo(eng::Vec3 position);
    void rotateObjectTo(eng::Quat rotation);
    void setJointDrives(float spring, float damper, float slerpSpring, float slerpDamper);
    void setJointMotion(eng::ConfigurableJointMotion x, eng::ConfigurableJointMotion y, eng::ConfigurableJointMotion z,
                        eng::ConfigurableJointMotion angularX, eng::ConfigurableJointMotion angularY,
                        eng::ConfigurableJointMotion angularZ);
    void parentToPrimaryGrabber();
    void unparent();
    void moveWithVelocity();
    void rotateWithVelocity();
    void rotateGrabber(bool ease);
    void updateRemoteFlight();
    void removeStaleCollision();
    void updateCollisionTimes();
    void updateTeleportCheck();
    // Break distance, dependent objects and input events per holding grabber (a drop ends the walk).
    void updateHoldingGrabbers();
    bool checkBreakDistance(Grabber& grabber);
    void sendInputEvents(Grabber& grabber);
    void checkParentHands(Grabber* grabber);
    void parentHandGraphics(Grabber& grabber);
    void placeHandGraphics(Grabber* grabber);
    void updateTwoHandedLook();
    void removeLookAtTransform();
    void releaseJointOf(Grabber* droppedBy);
    void discreteWhileKinematic();
    void addCollision(const eng::Collision& collision);
    // The release routine: the throw now and again after the next fixed step.
    eng::Routine Release(eng::Vec3 velocity, eng::Vec3 angularVelocity);

    std::vector<eng::Ref<Grabber>> validGrabbers;  // grabbers that have this object as closest
    bool wasKinematic = false;
    bool usedGravity = false;
    eng::CollisionDetectionMode initialCollisionMode = eng::CollisionDetectionMode::Discrete;
    eng::RigidbodyInterpolation initialInterpolationMode = eng::RigidbodyInterpolation::None;
    bool remoteGrabbing = false;  // flying towards a hand
    HandPoseId initialHandPoseId = HandPoseId::Default;
    float journeyLength = 0.0f;   // grab point to hand at grab time
    float originalScale_ = 1.0f;
    std::vector<eng::Ref<eng::Collider>> collisions;  // colliders touching the held object
    float lastCollisionSeconds = 0.0f;    // game time of the last frame that saw a touching collider
    float lastNoCollisionSeconds = 0.0f;  // seconds without any touching collider
    float requestSpringTime = 0.0f;
    eng::Ref<eng::Transform> primaryGrabOffset;  // the grab point of the current grab, or none
    eng::Ref<eng::Transform> _grabTransform;
    bool _canBeMoved = true;
    eng::Ref<eng::Transform> originalParent;
    eng::Ref<InputBridge> input;
    eng::Ref<eng::ConfigurableJoint> connectedJoint;  // the grabber's joint that holds this object
    eng::Vec3 previousPosition;
    float lastItemTeleportTime = -1.0f;  // game time of the last jump of more than 0.1 m in a frame
    bool recentlyTeleported = false;
    eng::Ref<OrvoPlayerController> _player;
    std::uint64_t playerSearchVersion_ = std::numeric_limits<std::uint64_t>::max();  // last search that found none
    eng::Ref<eng::Collider> col;
    eng::Ref<eng::Rigidbody> rigid;
    eng::Ref<Grabber> flyingTo;
    bool didParentHands = false;
    bool quitting = false;
};

} // namespace Orvo
