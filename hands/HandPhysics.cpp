/*
 * Drives the hand from two loops that share the contact list and the held object. FixedUpdate sets
 * the rigid body's velocities from the gap to the anchor and then empties the contact list, which
 * the collision callbacks refill; Update reads that list to decide whether the hand is a child of
 * the anchor. Grabber events set and clear heldGrabbable and switch collisions to match. Start has
 * to look up the joint before it makes the anchor, and makes the anchor while the hand still has
 * its original parent.
 */
#include "hands/HandPhysics.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "grab/RemoteGrabber.h"
#include "platform/core/Quat.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace Orvo {

namespace {

constexpr float kGapLineDistance = 0.05f;     // metres between hand and anchor before the line shows
constexpr float kMaxVelocityChange = 5.0f;    // m/s per step
constexpr float kAngularGain = 60.0f;         // per degree of error, times the step
constexpr float kMaxAngularChange = 20.0f;    // rad/s per step
constexpr float kUnignoreDelay = 0.1f;        // seconds after release before the held object collides again

void SwitchIfPresent(eng::Component* c, bool enabled) {
    if (c) c->SetEnabled(enabled);
}

} // namespace

void HandPhysics::Reflect(eng::TypeBuilder<HandPhysics>& t) {
    t.Field("AttachTo", &HandPhysics::AttachTo)
        .Field("HandVelocity", &HandPhysics::HandVelocity)
        .Field("DisableHandCollidersOnGrab", &HandPhysics::DisableHandCollidersOnGrab)
        .Field("ParentToAttachPoint", &HandPhysics::ParentToAttachPoint)
        .Field("ThisGrabber", &HandPhysics::ThisGrabber)
        .Field("DisableGrabber", &HandPhysics::DisableGrabber)
        .Field("ThisRemoteGrabber", &HandPhysics::ThisRemoteGrabber)
        .Field("DisableRemoteGrabber", &HandPhysics::DisableRemoteGrabber)
        .Field("UseColliderMaterial", &HandPhysics::UseColliderMaterial)
        .Field("ColliderMaterial", &HandPhysics::ColliderMaterial)
        .Field("HandModel", &HandPhysics::HandModel)
        .Field("HandModelOffset", &HandPhysics::HandModelOffset)
        .State("handColliders", &HandPhysics::handColliders)
        .State("rigid", &HandPhysics::rigid)
        .State("configJoint", &HandPhysics::configJoint)
        .State("heldGrabbable", &HandPhysics::heldGrabbable)
        .State("collisions", &HandPhysics::collisions)
        .State("line", &HandPhysics::line)
        .State("localHandOffset", &HandPhysics::localHandOffset)
        .State("localHandOffsetRotation", &HandPhysics::localHandOffsetRotation)
        .State("wasHoldingObject", &HandPhysics::wasHoldingObject)
        .Field("MovePosition", &HandPhysics::MovePosition)
        .Property("HoldingObject", [](const HandPhysics& h) { return h.HoldingObject(); })
        .Method("DisableHandColliders", &HandPhysics::DisableHandColliders)
        .Method("EnableHandColliders", &HandPhysics::EnableHandColliders);
}

bool HandPhysics::HoldingObject() const { return ThisGrabber && ThisGrabber->HeldGrabbable; }

// ---- Grabbers ----

void HandPhysics::OnEnable() { switchGrabbers(true); }

void HandPhysics::OnDisable() { switchGrabbers(false); }

// Each pair gets opposite states. Disabling has no early return, so DisableRemoteGrabber, when
// set, is switched on then even if this hand has no remote grabber of its own.
void HandPhysics::switchGrabbers(bool physical) {
    SwitchIfPresent(ThisGrabber.Get(), physical);
    SwitchIfPresent(DisableGrabber.Get(), !physical);
    // The other set keeps its remote grabber unless this hand has one to take over.
    if (physical && !ThisRemoteGrabber) return;
    SwitchIfPresent(ThisRemoteGrabber.Get(), physical);
    SwitchIfPresent(DisableRemoteGrabber.Get(), !physical);
}

// ---- Set-up ----

void HandPhysics::Start() {
    rigid = GetComponent<eng::Rigidbody>();
    configJoint = GetComponent<eng::ConfigurableJoint>();
    line = GetComponent<eng::LineRenderer>();
    makeAnchor();
    if (HandModel) {
        // Taken at start because placeHandModel later gives this same local pose to
        // HandModelOffset under the grabber's HandsGraphics.
        localHandOffset = HandModel->GetLocalPosition();
        localHandOffsetRotation = HandModel->GetLocalEulerAngles();
    }
    collectHandColliders();
    listenToGrabber();
}

void HandPhysics::listenToGrabber() {
    Grabber* grabber = ThisGrabber.Get();
    if (!grabber) return;
    // Kept apart from ThisGrabber so that OnDestroy removes the listeners from the grabber that
    // issued the ids, even if ThisGrabber has been reassigned.
    listenedGrabber = grabber;
    // Removed again in OnDestroy, so `this` outlives every call.
    grabListener = grabber->onGrabEvent.AddListener([this](Grabbable* grabbed) { grabberTook(grabbed); });
    releaseListener = grabber->onReleaseEvent.AddListener([this](Grabbable* released) { OnReleasedObject(released); });
}

void HandPhysics::OnDestroy() {
    if (Grabber* grabber = listenedGrabber.Get()) {
        grabber->onGrabEvent.RemoveListener(grabListener);
        grabber->onReleaseEvent.RemoveListener(releaseListener);
    }
}

void HandPhysics::grabberTook(Grabbable* grabbed) {
    // The old object is released first because OnGrabbedObject overwrites heldGrabbable: when only
    // the held object is ignored, a direct switch from A to B would otherwise leave A ignored for
    // good. A repeated grab of the same object skips the release.
    if (heldGrabbable && heldGrabbable != grabbed) OnReleasedObject(heldGrabbable.Get());
    OnGrabbedObject(grabbed);
}

void HandPhysics::makeAnchor() {
    eng::Transform& hand = GetTransform();
    if (!AttachTo) AttachTo = &GetScene().CreateObject("AttachToTransform").GetTransform();
    // The anchor becomes the hand's sibling, so it goes on moving with the hand's original parent
    // after updateParent detaches the hand. It takes the hand's world pose, so the chase starts
    // with no error.
    AttachTo->SetParent(hand.GetParent());
    AttachTo->SetPositionAndRotation(hand.GetPosition(), hand.GetRotation());

    eng::GameObject& anchor = AttachTo->GetGameObject();
    auto* body = anchor.GetComponent<eng::Rigidbody>();
    if (!body) body = &anchor.AddComponent<eng::Rigidbody>();
    body->UseGravity = false;
    body->IsKinematic = true;
    body->Constraints = eng::RigidbodyConstraints::FreezeAll;
    if (configJoint) configJoint->ConnectedBody = body;
}

void HandPhysics::collectHandColliders() {
    handColliders.clear();
    for (eng::Collider* c : GetGameObject().GetComponentsInChildren<eng::Collider>()) {
        // Colliders that are triggers or disabled at start stay out of the list, so a later
        // EnableHandColliders leaves them as they are.
        if (c->IsTrigger || !c->GetEnabled()) continue;
        if (UseColliderMaterial) c->Material = ColliderMaterial;
        handColliders.emplace_back(c);
    }
    // The hand's parts never push one another.
    eng::PhysicsWorld& world = eng::PhysicsWorld::Of(GetScene());
    for (const auto& a : handColliders) {
        for (const auto& b : handColliders) world.IgnoreCollision(*a, *b, true);
    }
}

// ---- Colliders ----

void HandPhysics::IgnoreGrabbableCollisions(Grabbable& grab, bool ignorePhysics) {
    eng::PhysicsWorld& world = eng::PhysicsWorld::Of(GetScene());
    for (eng::Collider* held : grab.GetGameObject().GetComponentsInChildren<eng::Collider>()) {
        for (const auto& hand : handColliders) {
            // A listed collider may have been destroyed since Start, so the reference is tested
            // before use.
            if (hand) world.IgnoreCollision(*held, *hand, ignorePhysics);
        }
    }
}

void HandPhysics::DisableHandColliders() { setHandCollidersEnabled(false); }

void HandPhysics::EnableHandColliders() { setHandCollidersEnabled(true); }

void HandPhysics::setHandCollidersEnabled(bool enabled) {
    for (const auto& c : handColliders) {
        if (c && c->GetEnabled() != enabled) c->SetEnabled(enabled);
    }
}

void HandPhysics::OnGrabbedObject(Grabbable* grabbedObject) {
    // Recorded in both modes, because release works from heldGrabbable and not from its argument.
    heldGrabbable = grabbedObject;
    if (DisableHandCollidersOnGrab) {
        DisableHandColliders();
    } else if (grabbedObject) {
        IgnoreGrabbableCollisions(*grabbedObject, true);
    }
}

void HandPhysics::OnReleasedObject(Grabbable* /*grabbedObject*/) {
    // The colliders come back even when the held object is gone (destroyed in the hand): a hand
    // must not stay without its colliders for want of the object it held.
    if (DisableHandCollidersOnGrab) {
        EnableHandColliders();
    } else if (heldGrabbable) {
        // The routine gets its own reference, since heldGrabbable is cleared below, before the
        // wait ends.
        StartRoutine(UnignoreLater(heldGrabbable));
    }
    heldGrabbable = nullptr;
}

eng::Routine HandPhysics::UnignoreLater(eng::Ref<Grabbable> grab) {
    heldGrabbable = nullptr;
    // The wait gives the released object time to leave the hand; lifting the ignore while their
    // colliders still overlap would let the physics push them apart at the moment of release.
    co_await eng::WaitForSeconds(kUnignoreDelay);
    // An object caught again meanwhile stays let through while it is held.
    if (grab && grab != heldGrabbable) IgnoreGrabbableCollisions(*grab, false);
}

// ---- Each frame ----

void HandPhysics::Update() {
    placeHandModel();
    drawGap();
    if (!AttachTo) return;
    // With an inactive anchor the hand is pinned to it at zero offset, and the parent choice, the
    // release check and the snap are skipped for this frame.
    if (!AttachTo->GetGameObject().GetActiveInHierarchy()) {
        GetTransform().SetParent(AttachTo.Get(), false);
        GetTransform().SetLocalPosition({});
        GetTransform().SetLocalRotation(eng::Quat::Identity());
        return;
    }
    updateParent();
    const bool holding = HoldingObject();
    // A grabber destroyed while holding tells no release: the hand lets go without it.
    if (wasHoldingObject && !listenedGrabber) OnReleasedObject(heldGrabbable.Get());
    if (holding && MovePosition) GetTransform().SetPositionAndRotation(AttachTo->GetPosition(), AttachTo->GetRotation());
    wasHoldingObject = holding;
}

// While holding, HandModelOffset sits under the grabber's HandsGraphics with the pose HandModel
// had at start; with an empty hand it returns under HandModel at zero offset. The pose is set
// again each frame, and the IsChildOf tests keep a transform from being placed below its own
// descendant.
void HandPhysics::placeHandModel() {
    if (!HandModelOffset) return;
    eng::Transform* graphics = ThisGrabber ? ThisGrabber->HandsGraphics.Get() : nullptr;
    if (HoldingObject()) {
        // A holder that contains the hand graphics cannot go below them.
        if (!graphics || graphics->IsChildOf(*HandModelOffset)) return;
        HandModelOffset->SetParent(graphics, false);
        HandModelOffset->SetLocalPosition(localHandOffset);
        HandModelOffset->SetLocalEulerAngles(localHandOffsetRotation);
    } else if (HandModel && !HandModel->IsChildOf(*HandModelOffset)) {
        HandModelOffset->SetParent(HandModel.Get(), false);
        HandModelOffset->SetLocalPosition({});
        HandModelOffset->SetLocalRotation(eng::Quat::Identity());
    }
}

void HandPhysics::drawGap() {
    if (!line) return;
    // Without an anchor this is false, which also keeps the later reads of AttachTo from running.
    // A gap of 0.06 m shows the line; one of 0.04 m does not.
    const bool apart = AttachTo && eng::Vec3::Distance(GetTransform().GetPosition(), AttachTo->GetPosition()) > kGapLineDistance;
    line->SetEnabled(apart);
    if (!apart) return;
    line->UseWorldSpace = true;
    line->SetPositions({GetTransform().GetPosition(), AttachTo->GetPosition()});
}

void HandPhysics::updateParent() {
    eng::Transform& hand = GetTransform();
    // Touching something with an empty hand frees it, so that an anchor moving into a table does
    // not carry the hand along as its child. With ParentToAttachPoint off the hand is free
    // whatever it touches.
    const bool free = !ParentToAttachPoint || (!collisions.empty() && !HoldingObject());
    eng::Transform* parent = free ? nullptr : AttachTo.Get();
    if (hand.GetParent() != parent) hand.SetParent(parent, true);
}

// ---- Each physics step ----

void HandPhysics::FixedUpdate() {
    // HoldingObject comes first because it establishes that ThisGrabber and its HeldGrabbable are
    // set before they are followed.
    const bool handsOnObject = HoldingObject() && ThisGrabber->HeldGrabbable->DidParentHands();
    if (!handsOnObject && rigid && AttachTo) {
        const float step = GetClock().FixedDeltaTime;
        steerLinear(step);
        steerAngular(step);
    }
    // Emptied even while steering is paused; otherwise a contact that has ended would keep an
    // empty hand detached.
    collisions.clear();
}

void HandPhysics::steerLinear(float step) {
    // The wanted speed grows with the gap: 0.1 m times 1500 times a 0.02 s step gives 3 m/s,
    // reached in one step from rest. A 1 m gap asks for 30 m/s, and the cap on change spreads that
    // over at least six steps.
    const eng::Vec3 target = (AttachTo->GetPosition() - GetTransform().GetPosition()) * HandVelocity * step;
    rigid->SetVelocity(eng::Vec3::MoveTowards(rigid->GetVelocity(), target, kMaxVelocityChange));
}

void HandPhysics::steerAngular(float step) {
    // Target times the inverse of the current rotation gives the turn still to make, in world
    // axes.
    const eng::Quat error = AttachTo->GetRotation() * eng::Quat::Inverse(GetTransform().GetRotation());
    float angle = 0.0f;
    eng::Vec3 axis;
    error.ToAngleAxis(angle, axis);
    // Takes the short way round: 350 degrees becomes -10, which turns the hand back a little
    // instead of almost a full circle.
    if (angle > 180.0f) angle -= 360.0f;
    if (angle == 0.0f) return;
    // A 10 degree error with a 0.02 s step gives 10 * 60 * 0.02 = 12 rad/s, within the change
    // allowed in one step.
    const eng::Vec3 target = axis * angle * kAngularGain * step;
    rigid->SetAngularVelocity(eng::Vec3::MoveTowards(rigid->GetAngularVelocity(), target, kMaxAngularChange));
}

// ---- Contacts ----

void HandPhysics::OnCollisionEnter(const eng::Collision& collision) { addCollision(collision); }

void HandPhysics::OnCollisionStay(const eng::Collision& collision) { addCollision(collision); }

void HandPhysics::addCollision(const eng::Collision& collision) {
    eng::Collider* other = &collision.GetCollider();
    // Enter and stay can both report the same collider between two clears, so it is listed once.
    const bool listed = std::any_of(collisions.begin(), collisions.end(), [&](const auto& c) { return c.Get() == other; });
    if (!listed) collisions.emplace_back(other);
}

} // namespace Orvo
