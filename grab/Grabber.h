#pragma once
// The hand-side agent of the grab system. It sits under a tracked controller with a trigger volume
// and a GrabbablesInTrigger, and each frame decides from the controller's grip and trigger whether
// to take hold of the closest candidate, start pulling a remote one towards the hand, or let go of
// what it holds. It tells candidates' receivers when they become or stop being its closest object,
// keeps a short history of its own velocity and angular velocity so that a released object can be
// thrown, and owns the hand model's rest pose so that a held object can borrow the hand model and
// the grabber can put it back.
//
// The grabber never moves the held object: the object's Hold does. The grabber turns input into
// intent: it records what it holds (HeldGrabbable, set before the hold's grab sequence runs, cleared
// by DidDrop, which the hold calls when this hand lets go) and asks the hold to take, pull or release.

#include "grab/GrabButton.h"
#include "grab/GrabEventLists.h"
#include "grab/HoldType.h"
#include "input/ControllerHand.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <functional>
#include <vector>

namespace eng {
class ConfigurableJoint;
class GameObject;
class Rigidbody;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;
class GrabbableEvents;
class GrabbablesInTrigger;
class InputBridge;

class Grabber : public eng::Component {
public:
    ControllerHand HandSide = ControllerHand::Left;  // None reads no input
    HoldType DefaultHoldType = HoldType::HoldDown;    // for objects whose Grabtype is Inherit
    GrabButton DefaultGrabButton = GrabButton::Grip;  // for objects whose GrabButton is Inherit
    float GripAmount = 0.9f;         // at or above: the grab input counts as pressed
    float ReleaseGripAmount = 0.1f;  // at or below: the grab input counts as released
    float GrabCheckSeconds = 0.5f;   // how long a pressed grip stays able to grab (FreshGrip)

    eng::Ref<Grabbable> EquipGrabbableOnStart;  // put into this hand on the first frame
    eng::Ref<eng::Transform> HandsGraphics;     // the visible hand model

    // Rotate the averaged velocity (angular velocity) into world space by the play space's rotation.
    bool UseOVRControllerVelocity = false;
    bool UseOVRControllerAngularVelocity = false;

    eng::Ref<Grabbable> HeldGrabbable;  // the object held now, or none
    float LastDropTime = 0.0f;          // game time of the last drop

    // The hand model's world position minus the grabber's, and the grabber's own local Euler angles,
    // both taken at start.
    eng::Vec3 HandsGraphicsGrabberOffset() const { return handsGraphicsGrabberOffset; }
    eng::Vec3 HandsGraphicsGrabberOffsetRotation() const { return handsGraphicsGrabberOffsetRotation; }

    bool ForceGrab = false;     // while true, try to grab every frame regardless of input
    bool ForceRelease = false;  // while true (and ForceGrab false), release every frame

    eng::Vec3 PreviousPosition;                // kept for climbing; the grabber does not read it
    eng::Ref<eng::Transform> DummyTransform;   // kept for climbing; the grabber does not read it

    bool FreshGrip = true;  // a grip press may still grab

    GrabbableEvent onGrabEvent;     // invoked with the object just grabbed
    GrabbableEvent onReleaseEvent;  // invoked with the object just dropped

    bool HoldingItem() const { return static_cast<bool>(HeldGrabbable); }
    bool RemoteGrabbingItem() const { return static_cast<bool>(flyingGrabbable); }

    void Start() override;
    // Reads this frame's candidates: the GrabbablesInTrigger's update band runs before this one.
    void Update() override;

    // Operations a derived grabber may replace.
protected:
    // The grab input says "take hold now" for the candidate of this frame.
    virtual bool inputCheckGrab();

public:
    // The button that grabs `item` for this hand: its own, else this grabber's default, else Grip.
    virtual GrabButton GetGrabButton(Grabbable* item);
    // Grabs the closest candidate (true) or starts pulling the closest remote one (false).
    virtual bool TryGrab();
    // Takes hold of `item` at once; ignored while a pull of another object runs.
    virtual void GrabGrabbable(Grabbable* item);
    // Called back by the hold once it has let go of this hand's physics link.
    virtual void DidDrop();
    virtual void HideHandGraphics();
    virtual void ResetHandGraphics();
    // Lets go of the held object when it may be dropped; always ends a pull.
    virtual void TryRelease();
    virtual eng::Vec3 GetGrabberVelocity();
    virtual eng::Vec3 GetGrabberAveragedVelocity();
    virtual eng::Vec3 GetGrabberAveragedAngularVelocity();
    virtual eng::Vec3 GetGrabberAngularVelocity();

    static void Reflect(eng::TypeBuilder<Grabber>& t);

private:
    // The hold type that applies to `item` for this hand (warns when both sides say Inherit).
    HoldType resolveHoldType(Grabbable* item) const;
    // The current value of `button` on this hand's controller, 0 without input.
    float getGrabInput(GrabButton button) const;
    // The button was pressed in this frame on this hand's controller.
    bool getToggleInput(GrabButton button) const;
    bool releaseCheck();
    void updateFreshGrip();
    void updateClosestNotifications();
    // Tells the receivers of the object that stopped being closest (`leave`) and of the one that
    // became closest while the hand is empty (`enter`), and keeps their lists of valid grabbers.
    void notifyClosestChange(Grabbable* previous, Grabbable* current, const std::function<void(GrabbableEvents&)>& leave,
                             const std::function<void(GrabbableEvents&)>& enter);
    void updateVelocities();
    void resetFlyingGrabbable();

    float currentGrabTime = 0.0f;  // seconds the grip has been pressed since it was last released
    eng::Ref<eng::Transform> handsGraphicsParent;
    eng::Vec3 handsGraphicsPosition;
    eng::Quat handsGraphicsRotation;
    eng::Ref<Grabbable> previousClosest;
    eng::Ref<Grabbable> previousClosestRemote;
    eng::Ref<GrabbablesInTrigger> grabsInTrigger;
    eng::Ref<Grabbable> flyingGrabbable;  // the object being pulled towards the hand
    float flyingTime = 0.0f;              // seconds since the current pull began
    eng::Vec3 handsGraphicsGrabberOffset;
    eng::Vec3 handsGraphicsGrabberOffsetRotation;
    eng::Vec3 previousPosition;
    eng::Vec3 velocity;
    float averageVelocityCount = 3.0f;  // the histories never hold this many samples between frames
    std::vector<eng::Vec3> previousVelocities;
    std::vector<eng::Vec3> previousAngularVelocities;
    eng::Quat previousRotation;
    eng::Vec3 angularVelocity;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<InputBridge> input;
    eng::Ref<eng::ConfigurableJoint> joint;
    eng::Ref<eng::GameObject> playSpace;  // "TrackingSpace", may be missing
};

} // namespace Orvo
