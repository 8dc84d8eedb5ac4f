#pragma once
// Makes a hand a simulated body that chases its controller instead of being glued to it, so that it
// stops at tables and walls and pushes buttons. The hand's rigid body is tied by its configurable
// joint to a kinematic anchor (AttachTo) that follows the controller, and each fixed step its
// velocity and angular velocity are steered towards the anchor. While it touches nothing (or holds
// something) the hand rides on the anchor as its child; while it touches something with an empty
// hand it is let go of and only the steering and the joint move it.
//
// With the hand's Grabber: on a grab the hand's colliders go off (or only stop meeting the held
// object's colliders), and come back on release (the ignore is lifted 0.1 s later); the chase pauses
// while the held object carries the hand model. Grab and release are heard from the grabber's grab and
// release events as they happen. While this component is enabled the physical hand's grabbers
// work and the other hand set's grabbers are off; disabling it swaps them back.
//
// The joint's drives and limits and the body's mass and drag are authored with the scene.

#include "platform/core/Vec3.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

#include <vector>

namespace eng {
class Collider;
class ConfigurableJoint;
class LineRenderer;
class Rigidbody;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;
class Grabber;
class RemoteGrabber;

class HandPhysics : public eng::Component {
public:
    eng::Ref<eng::Transform> AttachTo;      // the kinematic anchor; "AttachToTransform" is made when missing
    float HandVelocity = 1500.0f;           // gain from position error to target velocity
    bool DisableHandCollidersOnGrab = true; // on grab: colliders off (true) or only the held object ignored
    bool ParentToAttachPoint = true;        // ride on the anchor while touching nothing
    eng::Ref<Grabber> ThisGrabber;          // the physical hand's grabber
    eng::Ref<Grabber> DisableGrabber;       // the other hand set's grabber, off while this is enabled
    eng::Ref<RemoteGrabber> ThisRemoteGrabber;
    eng::Ref<RemoteGrabber> DisableRemoteGrabber;
    bool UseColliderMaterial = false;       // ColliderMaterial goes onto every hand collider
    eng::PhysicsMaterial ColliderMaterial;
    eng::Ref<eng::Transform> HandModel;       // the visible hand model's root
    eng::Ref<eng::Transform> HandModelOffset; // holder of the visible hand: under the held object's hand graphics

    std::vector<eng::Ref<eng::Collider>> handColliders;  // the hand's solid colliders, from start
    eng::Ref<eng::Rigidbody> rigid;
    eng::Ref<eng::ConfigurableJoint> configJoint;
    eng::Ref<Grabbable> heldGrabbable;                   // the object whose grab was handled
    std::vector<eng::Ref<eng::Collider>> collisions;     // what the hand touched in the latest step
    eng::Ref<eng::LineRenderer> line;                    // draws the gap between hand and anchor
    eng::Vec3 localHandOffset;                           // HandModel's local pose at start
    eng::Vec3 localHandOffsetRotation;                   // Euler degrees
    bool wasHoldingObject = false;
    bool MovePosition = true;  // while holding, put the hand exactly on the anchor every frame

    bool HoldingObject() const;

    void IgnoreGrabbableCollisions(Grabbable& grab, bool ignorePhysics);
    void DisableHandColliders();
    void EnableHandColliders();

    virtual void OnGrabbedObject(Grabbable* grabbedObject);
    virtual void OnReleasedObject(Grabbable* grabbedObject);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionStay(const eng::Collision& collision) override;

    static void Reflect(eng::TypeBuilder<HandPhysics>& t);

private:
    void makeAnchor();
    void collectHandColliders();
    void placeHandModel();
    void drawGap();
    void updateParent();
    void listenToGrabber();
    // The grabber took hold of `grabbed`; one it held until now (a switch within a frame) goes first.
    void grabberTook(Grabbable* grabbed);
    void steerLinear(float step);
    void steerAngular(float step);
    void addCollision(const eng::Collision& collision);
    void setHandCollidersEnabled(bool enabled);
    void switchGrabbers(bool physical);
    eng::Routine UnignoreLater(eng::Ref<Grabbable> grab);

    eng::Ref<Grabber> listenedGrabber;  // the grabber whose events the listeners below hear
    int grabListener = 0;
    int releaseListener = 0;
};

} // namespace Orvo
