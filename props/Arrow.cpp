/*
 * Takes an arrow through launch, flight, impact and release. ShootArrow frees the body, launches
 * it and starts two routines: one switches the shaft collider on, the other removes the arrow
 * later. FixedUpdate steers it and records its velocity, which OnCollisionEnter needs because a
 * contact arrives after the body has been stopped. A counted hit deals damage first, then sticks,
 * then sounds, and tryStickArrow chooses the hold by the kind of body it met. The stuck flag then
 * blocks further hits until the grabbable's take-hold event runs pullOut.
 */
#include "props/Arrow.h"

#include "grab/Grabbable.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipInterval.h"
#include "platform/core/Strings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "props/Damageable.h"
#include "props/Projectile.h"

#include <cmath>
#include <limits>
#include <string>

namespace Orvo {
namespace {

constexpr float DefaultArrowDamage = 50.0f;

// What a young arrow passes through: other arrows, bows and the player, by name in any letter case.
bool PassedThroughByName(const std::string& name) {
    const std::string lower = eng::Strings::ToLowerAscii(name);
    return lower.find("arrow") != std::string::npos || lower.find("bow") != std::string::npos ||
           lower.find("player") != std::string::npos;
}

} // namespace

void Arrow::Awake() {
    // Found when the arrow is made, so a bow that nocks it in the same frame finds its shaft.
    rb = GetComponent<eng::Rigidbody>();
    impactSound = GetComponent<eng::AudioSource>();
    if (!ShaftCollider) ShaftCollider = GetComponent<eng::Collider>();
    grab = GetComponent<Grabbable>();
    // The callback captures this arrow, so OnDestroy must remove it by its token; otherwise a
    // later grab could call into a destroyed component.
    if (Grabbable* g = grab.Get()) takeHoldToken = g->OnTakeHold.Add([this](Grabber&) { pullOut(); });
}

void Arrow::Start() {
    if (!ProjectileObject) {
        Projectile& carrier = GetGameObject().AddComponent<Projectile>();
        carrier.Damage = DefaultArrowDamage;
        carrier.StickToObject = true;
        carrier.SetEnabled(false);
        ProjectileObject = &carrier;
    }
    // Copied once here, so a later change to the projectile's Damage does not alter what this
    // arrow deals.
    arrowDamage = ProjectileObject->Damage;
}

void Arrow::OnDestroy() {
    if (Grabbable* g = grab.Get()) g->OnTakeHold.Remove(takeHoldToken);
}

bool Arrow::heldNow() const { return grab && grab->BeingHeld(); }

void Arrow::FixedUpdate() {
    eng::Rigidbody* body = rb.Get();
    if (body) {
        const eng::Vec3 velocity = body->GetVelocity();
        // ZVel still holds the previous step's value here, so an arrow shot from rest starts
        // turning one step after its speed is first measured. A zero velocity gives no direction
        // to face.
        if (!heldNow() && Flying && ZVel > MinForwardSpeed && velocity.SqrMagnitude() > 0.0f) {
            body->SetRotation(eng::Quat::LookRotation(velocity));
        }
        ZVel = GetTransform().InverseTransformDirection(velocity).z;
        flightVelocity = velocity;
    }
    if (Flying) flightTime += GetClock().DeltaTime;
    // This cancels the removal rather than pausing it: after the hand lets go, no countdown runs
    // until the next ShootArrow.
    if (queueDestroy.IsRunning() && heldNow()) StopRoutine(queueDestroy);
}

void Arrow::ShootArrow(eng::Vec3 shotForce) {
    Flying = true;
    flightTime = 0.0f;
    GetTransform().SetParent(nullptr);
    if (eng::Rigidbody* body = rb.Get()) {
        body->IsKinematic = false;
        body->UseGravity = true;
        body->CollisionDetectionMode = eng::CollisionDetectionMode::Continuous;
        body->Constraints = eng::RigidbodyConstraints::None;
        body->AddForce(shotForce, eng::ForceMode::VelocityChange);
    }
    StartRoutine(enableShaftAfterSteps());
    // Without this, an arrow shot again 8 s into a 10 s countdown would be removed 2 s later by
    // the old routine.
    if (queueDestroy.IsRunning()) StopRoutine(queueDestroy);
    queueDestroy = StartRoutine(destroyWhenLoose(destroyTime));
}

eng::Routine Arrow::enableShaftAfterSteps() {
    for (int i = 0; i < ColliderOffSteps; ++i) co_await eng::NextFixedStep();
    if (eng::Collider* shaft = ShaftCollider.Get()) shaft->SetEnabled(true);
}

eng::Routine Arrow::destroyWhenLoose(float seconds) {
    co_await eng::WaitForSeconds(seconds);
    // Arrows stuck in static things or jointed to moving bodies have no parent, so they are
    // removed on time; one parented to a kinematic body stays.
    if (!heldNow() && !GetTransform().GetParent()) GetScene().Destroy(&GetGameObject());
}

void Arrow::OnCollisionEnter(const eng::Collision& collision) {
    eng::GameObject& other = collision.GetGameObject();
    const eng::Transform* parent = GetTransform().GetParent();
    if ((parent && &parent->GetGameObject() == &other) || heldNow() || collision.GetCollider().IsTrigger) return;

    if (Flying && flightTime < PassThroughSeconds && PassedThroughByName(other.GetName())) {
        if (eng::Collider* shaft = ShaftCollider.Get()) {
            eng::PhysicsWorld::Of(GetScene()).IgnoreCollision(collision.GetCollider(), *shaft);
        }
        // The step that met it has already stopped the arrow: it flies on as it came.
        if (eng::Rigidbody* body = rb.Get()) body->SetVelocity(flightVelocity);
        return;
    }

    eng::Rigidbody* body = rb.Get();
    if (!body || stuck) return;
    // The speed it met the other at: the contact comes after the step that resolved it, when the
    // body has already been stopped.
    const float forwardSpeed = std::abs(GetTransform().InverseTransformDirection(collision.GetRelativeVelocity()).z);
    // Only speed along the shaft counts: sliding sideways at 5 m/s with 0.01 m/s along z stays
    // under the 0.02 limit, so it neither damages nor sticks.
    const bool fastEnough = forwardSpeed > MinForwardSpeed;
    bool willStick = true;
    if (fastEnough && !body->IsKinematic) {
        if (auto* target = other.GetComponent<Damageable>()) {
            target->DealDamage(arrowDamage);
            // Health is read after the damage, so a target left at exactly 0 counts as killed and
            // the arrow drops. Things without a Damageable keep willStick true.
            willStick = target->Health > 0.0f;
        }
    }
    // Flying gates the sticking and the sound, not the damage above.
    if (body->IsKinematic || !fastEnough || !Flying) return;

    if (willStick) tryStickArrow(collision);
    Flying = false;
    if (eng::AudioSource* sound = impactSound.Get()) eng::PlayClipInterval(*sound, ImpactSoundStart, ImpactSoundEnd, sound->Volume);
}

float Arrow::headDistance() const {
    const eng::Collider* shaft = ShaftCollider.Get();
    if (!shaft) return 0.0f;
    const eng::ColliderShape shape = shaft->DescribeShape();
    // A box centred at z 0.1 and 0.6 long ends at 0.1 + 0.3 = 0.4. The 0 for other shapes makes
    // seatHead leave the arrow where it is.
    return shape.ShapeKind == eng::ColliderShape::Kind::Box ? shape.Center.z + shape.Size.z / 2.0f : 0.0f;
}

void Arrow::seatHead(const eng::Collision& collision) {
    // A fast arrow goes some way into what it meets before the step that meets it ends: it is set
    // back along its shaft until only its head is in, where the shaft first meets the surface.
    const float head = headDistance();
    if (head <= 0.0f) return;
    eng::Transform& self = GetTransform();
    const eng::Vec3 forward = self.GetForward();
    for (const eng::RaycastHit& hit : eng::PhysicsWorld::Of(GetScene()).RaycastAll(
             self.GetPosition(), forward, head, eng::LayerMask::Everything(), eng::QueryTriggerInteraction::Ignore)) {
        // The ray can cross other colliders on its way, and only the one in this contact may set
        // the depth. If the ray misses it, the arrow is not moved.
        if (hit.Collider.Get() != &collision.GetCollider()) continue;
        // With the head at 0.4 and the surface 0.25 ahead, the shift is 0.25 + 0.05 - 0.4 = -0.1,
        // so the arrow backs out 0.1 m. A surface at 0.38 gives +0.03 and pushes it in.
        rb->SetPosition(self.GetPosition() + forward * (hit.Distance + HeadDepth - head));
        return;
    }
}

void Arrow::tryStickArrow(const eng::Collision& collision) {
    eng::Rigidbody& body = *rb;
    GetTransform().SetParent(nullptr);
    // Seating comes before any joint or parent is made, so the arrow is not moved against what
    // holds it.
    seatHead(collision);
    eng::Rigidbody* target = collision.GetCollider().GetAttachedRigidbody();
    const bool unitScale = collision.GetTransform().GetLocalScale() == eng::Vec3::One();
    if (!target) {
        // Something static: the arrow stays where it went in.
        body.IsKinematic = true;
        body.CollisionDetectionMode = eng::CollisionDetectionMode::Discrete;
    } else if (!target->IsKinematic) {
        auto& joint = GetGameObject().AddComponent<eng::FixedJoint>();
        joint.ConnectedBody = target;
        // The head sits inside the target, so contacts between the two jointed bodies would keep
        // pushing them apart.
        joint.EnableCollision = false;
        joint.BreakForce = std::numeric_limits<float>::max();
        joint.BreakTorque = std::numeric_limits<float>::max();
    } else if (unitScale) {
        GetTransform().SetParent(&target->GetTransform());
        body.UseGravity = false;
        body.IsKinematic = true;
        body.Constraints = eng::RigidbodyConstraints::FreezeAll;
        body.WakeUp();
    } else {
        // Parenting under a scaled body would stretch the arrow: it is held still instead.
        body.CollisionDetectionMode = eng::CollisionDetectionMode::Discrete;
        body.UseGravity = false;
        body.IsKinematic = true;
    }
    stuck = true;
}

void Arrow::pullOut() {
    if (!stuck) return;
    stuck = false;
    // The joint goes at once, so it does not tie the hand's arrow to the target for the rest of
    // the frame.
    if (auto* joint = GetComponent<eng::FixedJoint>()) GetScene().DestroyImmediate(joint);
    if (eng::Rigidbody* body = rb.Get()) {
        body->Constraints = eng::RigidbodyConstraints::None;
        body->UseGravity = true;
    }
}

void Arrow::Reflect(eng::TypeBuilder<Arrow>& t) {
    using C = Arrow;
    t.Field("ShaftCollider", &C::ShaftCollider)
        .Field("destroyTime", &C::destroyTime)
        .Field("ProjectileObject", &C::ProjectileObject)
        .State("Flying", &C::Flying)
        .State("ZVel", &C::ZVel)
        .State("flightTime", &C::flightTime)
        .State("arrowDamage", &C::arrowDamage)
        .State("stuck", &C::stuck);
}

} // namespace Orvo
