#include "controls/HandleHelper.h"

#include "grab/Grabbable.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {
namespace {

constexpr float SpinHandOver = 20.0f;          // the parent's spin per unit of the handle's last spin
constexpr double ColliderAgainSeconds = 1.0;   // the collider is turned on again after this long

// Sets `body` turning at `spin`, about the anchor of the joint it hangs on when it has one (a door on
// its hinge): a spin about the body's centre alone would mostly be taken up by the joint holding the
// anchor still, and the body would turn at a fraction of it.
void SpinAboutItsJoint(eng::Rigidbody& body, eng::Vec3 spin) {
    body.SetAngularVelocity(spin);
    if (const auto* joint = body.GetComponent<eng::Joint>()) {
        const eng::Vec3 pivot = body.GetTransform().TransformPoint(joint->Anchor);
        body.SetVelocity(eng::Vec3::Cross(spin, body.GetWorldCenterOfMass() - pivot));
    }
}

} // namespace

void HandleHelper::Start() {
    thisGrab = GetComponent<Grabbable>();
    // ReturnHome decides where a released handle goes, so a snap zone must not claim it.
    if (Grabbable* grab = thisGrab.Get()) grab->CanBeSnappedToSnapZone = false;
    rb = GetComponent<eng::Rigidbody>();
    col = GetComponent<eng::Collider>();
    if (!thisGrab || !rb) eng::Log::Warning("HandleHelper on " + GetGameObject().GetName() + " needs a Grabbable and a Rigidbody");
    eng::Rigidbody* parent = ParentRigid.Get();
    eng::Collider* parentCollider = parent ? parent->GetComponent<eng::Collider>() : nullptr;
    // Otherwise the handle and the body it moves could push each other apart.
    if (parentCollider && col) eng::PhysicsWorld::Of(GetScene()).IgnoreCollision(*col, *parentCollider);
}

void HandleHelper::FixedUpdate() {
    Grabbable* grab = thisGrab.Get();
    if (!grab) return;
    if (grab->BeingHeld()) {
        didRelease = false;
        const eng::Transform* home = HandleTransform.Get();
        if (home && grab->BreakDistance > 0.0f &&
            eng::Vec3::Distance(GetTransform().GetPosition(), home->GetPosition()) > grab->BreakDistance) {
            grab->DropItem(false, false);
        }
        if (eng::Rigidbody* body = rb.Get()) lastAngularVelocity = body->GetAngularVelocity();
        return;
    }
    if (!didRelease) ReturnHome();
}

void HandleHelper::ReturnHome() {
    eng::Transform& transform = GetTransform();
    transform.SetLocalPosition(eng::Vec3::Zero());
    transform.SetLocalRotation(eng::Quat());
    transform.SetLocalScale(eng::Vec3::One());
    if (eng::Rigidbody* body = rb.Get()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    if (eng::Rigidbody* parent = ParentRigid.Get()) SpinAboutItsJoint(*parent, lastAngularVelocity * SpinHandOver);
    if (eng::Collider* collider = col.Get()) {
        collider->SetEnabled(true);
        StartRoutine(enableColliderLater());
    }
    didRelease = true;
}

eng::Routine HandleHelper::enableColliderLater() {
    co_await eng::WaitForSeconds(ColliderAgainSeconds);
    // Looked up again because the collider may have been destroyed during the wait.
    if (eng::Collider* collider = col.Get()) collider->SetEnabled(true);
}

void HandleHelper::OnCollisionEnter(const eng::Collision& collision) {
    // From the first touch on, the handle passes through that collider, so it does not catch on
    // things while it is moved.
    if (eng::Collider* own = col.Get()) eng::PhysicsWorld::Of(GetScene()).IgnoreCollision(*own, collision.GetCollider());
}

void HandleHelper::Reflect(eng::TypeBuilder<HandleHelper>& t) {
    using T = HandleHelper;
    t.Field("ParentRigid", &T::ParentRigid)
        .Field("HandleTransform", &T::HandleTransform)
        .State("didRelease", &T::didRelease)
        .State("lastAngularVelocity", &T::lastAngularVelocity);
}

} // namespace Orvo
