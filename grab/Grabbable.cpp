#include "grab/Grabbable.h"

#include "grab/GrabPoint.h"
#include "grab/Grabber.h"
#include "grab/GrabbableEvents.h"
#include "input/InputBridge.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"
#include "player/OrvoPlayerController.h"

namespace Orvo {

Grabbable::Grabbable() = default;
Grabbable::~Grabbable() = default;

eng::Vec3 Grabbable::grabPosition() const { return GetTransform().GetPosition(); }
eng::Vec3 Grabbable::GrabPositionOffset() const { return {}; }
eng::Vec3 Grabbable::GrabRotationOffset() const { return {}; }
eng::Transform& Grabbable::grabTransform() { return GetTransform(); }
void Grabbable::ResetGrabbing() {}
eng::Transform* Grabbable::GetGrabPoint() const { return primaryGrabOffset.Get(); }
ControllerHand Grabbable::GetControllerHand(const Grabber* g) { return g ? g->HandSide : ControllerHand::None; }
void Grabbable::ResetScale() {}
void Grabbable::ResetParent() {}
void Grabbable::UpdateOriginalParent(eng::Transform* parent) { originalParent = parent; }
void Grabbable::UpdateOriginalParent() {}
void Grabbable::Awake() {}
void Grabbable::Update() {}
void Grabbable::FixedUpdate() {}
void Grabbable::OnDestroy() {}
void Grabbable::OnCollisionEnter(const eng::Collision&) {}
void Grabbable::OnCollisionStay(const eng::Collision&) {}
void Grabbable::OnCollisionExit(const eng::Collision&) {}
bool Grabbable::IsGrabbable() { return IsActiveAndEnabled(); }
void Grabbable::UpdateFixedJoints() {}
void Grabbable::UpdatePhysicsJoints() {}
void Grabbable::UpdateKinematicPhysics() {}
void Grabbable::UpdateVelocityPhysics() {}
void Grabbable::GrabItem(Grabber*) {}
void Grabbable::setupConfigJointGrab(Grabber*, GrabType) {}
void Grabbable::setupFixedJointGrab(Grabber*, GrabType) {}
void Grabbable::setupKinematicGrab(Grabber*, GrabType) {}
void Grabbable::setupVelocityGrab(Grabber*, GrabType) {}
void Grabbable::GrabRemoteItem(Grabber*) {}
void Grabbable::DropItem(Grabber*, bool, bool) {}
void Grabbable::DropItem(Grabber* droppedBy) { DropItem(droppedBy, true, true); }
void Grabbable::DropItem(bool resetVelocity, bool resetParent) { DropItem(GetPrimaryGrabber(), resetVelocity, resetParent); }
Grabber* Grabbable::GetPrimaryGrabber() { return nullptr; }
Grabber* Grabbable::GetClosestGrabber() { return nullptr; }
eng::Transform* Grabbable::GetClosestGrabPoint(Grabber*) { return nullptr; }
bool Grabbable::IsValidCollision(const eng::Collision&) { return true; }
bool Grabbable::IsValidCollision(eng::Collider&) { return true; }
OrvoPlayerController* Grabbable::GetOrvoPlayerController() { return _player.Get(); }
void Grabbable::RequestSpringTime(float) {}
void Grabbable::AddValidGrabber(Grabber*) {}
void Grabbable::RemoveValidGrabber(Grabber*) {}

void Grabbable::Reflect(eng::TypeBuilder<Grabbable>& t) {
    using C = Grabbable;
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
