/*
 * Carries a Rigidbody's settings, poses, velocities and forces over to its btRigidBody, and reads
 * poses and velocities back. Object poses pass through BodyFromObject and ObjectFromBody, because
 * Bullet places a body at its centre of mass and not at the object's origin. ApplyChangedSettings
 * puts the settings on the body together and records them in `applied`, which lets ApplySettings
 * skip the work while nothing changes. The velocity, force, sleep and teleport operations use the
 * body unchecked, so it must be built first.
 */
#include "platform/physics/bullet/BodyEntry.h"

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>

namespace eng::bullet {
namespace {

bool Has(RigidbodyConstraints set, RigidbodyConstraints flag) { return (set & flag) != RigidbodyConstraints::None; }

// Bullet damps by v *= (1 - b)^dt; the engine's drag by v /= 1 + drag × dt per step.
float BulletDamping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    float perStep = 1.0f / (1.0f + drag * dt);
    // Solves (1 - b)^dt = perStep for b. With drag 1 and dt 0.02, perStep is 0.980, its 50th power
    // 0.372 and b 0.628; over one step Bullet then scales by 0.372^0.02, which is 0.980 again.
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// How much smaller than the body the sphere is that sweeps it: enough that a body sliding along what it
// rests on does not catch it.
constexpr float kSweptSphereShare = 0.8f;

} // namespace

BodyEntry::BodyEntry(BulletWorld& world_, Rigidbody& rigidbody_)
    : world(world_), rigidbody(rigidbody_), gameObject(rigidbody_.GetGameObject()), transform(rigidbody_.GetTransform()) {
    link.body = this;
}

BodyEntry::~BodyEntry() {
    // Takes this entry out of the world's counts of capped bodies and swept compounds, so the
    // dynamics world must still exist when an entry is freed.
    SetMaxAngularSpeed(std::numeric_limits<float>::infinity());
    SetSweep(false);
}

void BodyEntry::SetSweep(bool swept) {
    if (!body) return;
    // A radius of 0 turns Bullet's sweep off. With a thickness of 0.5 the body is swept once it
    // moves more than 0.5 m in a step, and the sphere set here has radius 0.4.
    const float radius = swept ? thickness : 0.0f;
    body->setCcdMotionThreshold(radius);
    body->setCcdSweptSphereRadius(radius * kSweptSphereShare);
    const bool compoundNow = swept && compound != nullptr;
    if (compoundNow != sweptCompound) world.Dynamics().CountSweptCompound(compoundNow ? 1 : -1);
    sweptCompound = compoundNow;
}

void BodyEntry::SetMaxAngularSpeed(float radiansPerSecond) {
    const bool wasCapped = std::isfinite(maxAngularSpeed);
    maxAngularSpeed = std::max(radiansPerSecond, 0.0f);
    const bool capped = std::isfinite(maxAngularSpeed);
    if (capped != wasCapped) world.Dynamics().CountAngularCap(capped ? 1 : -1);
}

btTransform BodyEntry::BodyFromObject(Vec3 position, Quat rotation) const {
    // A centre of mass at (0, 1, 0) puts the body of an unrotated object at (2, 0, 0) at (2, 1,
    // 0); ObjectFromBody takes the same offset off again.
    return ToBt(position + rotation * centerOfMass, rotation);
}

void BodyEntry::ObjectFromBody(const btTransform& t, Vec3& position, Quat& rotation) const {
    rotation = ToQuat(t.getRotation());
    position = ToVec3(t.getOrigin()) - rotation * centerOfMass;
}

Vec3 BodyEntry::GetCenterOfMass() const { return ToVec3(body->getCenterOfMassPosition()); }

Vec3 BodyEntry::GetLinearVelocity() const { return ToVec3(body->getLinearVelocity()); }

void BodyEntry::SetLinearVelocity(Vec3 velocity) {
    // A frozen axis stays still whatever sets the velocity, as it does under forces and impulses.
    body->setLinearVelocity(ToBt(velocity) * body->getLinearFactor());
    body->activate(true);
}

Vec3 BodyEntry::GetAngularVelocity() const { return ToVec3(body->getAngularVelocity()); }

void BodyEntry::SetAngularVelocity(Vec3 radiansPerSecond) {
    body->setAngularVelocity(ToBt(radiansPerSecond) * body->getAngularFactor());
    body->activate(true);
}

void BodyEntry::GetObjectPose(Vec3& position, Quat& rotation) const { ObjectFromBody(body->getWorldTransform(), position, rotation); }

void BodyEntry::AddForce(Vec3 force, ForceMode mode, float mass) {
    btRigidBody& b = *body;
    switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(force)); break;
    // Bullet divides by the mass, so it is multiplied in first: 2 m/s² on 3 kg becomes 6 N. `mass`
    // must be the one the body was given, or the two do not cancel.
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(force * mass)); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b.applyCentralImpulse(ToBt(force * mass)); break;
    }
    b.activate(true);
}

void BodyEntry::AddTorque(Vec3 torque, ForceMode mode) {
    btRigidBody& b = *body;
    btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force: b.applyTorque(t); break;
    // Bullet multiplies a torque by the inverse inertia, so the angular acceleration is multiplied
    // by the inertia first and the two cancel.
    case ForceMode::Acceleration: b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor()); break;
    }
    b.activate(true);
}

void BodyEntry::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode, float mass) {
    btRigidBody& b = *body;
    btVector3 arm = ToBt(position) - b.getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: b.applyForce(ToBt(force), arm); break;
    case ForceMode::Acceleration: b.applyForce(ToBt(force * mass), arm); break;
    case ForceMode::Impulse: b.applyImpulse(ToBt(force), arm); break;
    case ForceMode::VelocityChange: b.applyImpulse(ToBt(force * mass), arm); break;
    }
    b.activate(true);
}

void BodyEntry::GetBounds(Vec3& min, Vec3& max) const {
    btVector3 lo, hi;
    body->getCollisionShape()->getAabb(body->getWorldTransform(), lo, hi);
    min = ToVec3(lo);
    max = ToVec3(hi);
}

bool BodyEntry::IsSleeping() const { return body->getActivationState() == ISLAND_SLEEPING; }

void BodyEntry::Sleep() {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void BodyEntry::WakeUp() { body->activate(true); }

void BodyEntry::KeepVelocities() {
    if (!body) return;
    rigidbody.velocity_ = GetLinearVelocity();
    rigidbody.angularVelocity_ = GetAngularVelocity();
}

void BodyEntry::Teleport(Vec3 position, Quat rotation) {
    btTransform t = BodyFromObject(position, rotation);
    if (IsKinematic()) {
        // The target moves along, or the next step would fetch the old one and pull the body back.
        // Setting the interpolation transform too leaves no distance from which Bullet could
        // derive a velocity.
        kinematicTarget.target = t;
        body->setWorldTransform(t);
        body->setInterpolationWorldTransform(t);
    } else {
        body->setCenterOfMassTransform(t);
        body->activate(true);
    }
    if (inWorld) world.Dynamics().updateSingleAabb(body.get());
    previousPosition = latestPosition = position;
    previousRotation = latestRotation = rotation;
}

void BodyEntry::ApplyChangedSettings(float dt) {
    const RigidbodySettings& s = rigidbody;
    if (!body) return;
    if (hasTriangles && settingsApplied && s.IsKinematic != applied.IsKinematic) world.MarkDirty(*this);

    const Motion newMotion = s.IsKinematic ? Motion::Kinematic : Motion::Dynamic;
    if (newMotion != motion) {
        // Which pairs meet depends on it.
        for (ColliderEntry* e : solids) world.Rules().MarkChanged(*e);
        for (ColliderEntry* e : triggers) world.Rules().MarkChanged(*e);
    }
    motion = newMotion;
    btCollisionShape* shape = body->getCollisionShape();
    if (IsKinematic()) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        // Set before the motion state is attached, because Bullet reads the target at once and
        // would otherwise jump the body to a stale pose.
        kinematicTarget.target = body->getWorldTransform();
        body->setMotionState(&kinematicTarget);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // A sleeping kinematic body would no longer be asked for its target, so this one is kept
        // from falling asleep.
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        float mass = std::max(s.Mass, 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (shape == &emptyShape) {
            // This is the inertia of a solid cube with 1 m sides (6 kg gives 1 kg·m² about each
            // axis), so a body without colliders can still be turned by a torque.
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(mass, inertia);
        body->setMotionState(nullptr);
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
    body->updateInertiaTensor();

    // Comes after the mass because Bullet turns the gravity into a force with the mass it has at
    // this call. The flag keeps Bullet from putting the world's gravity back on a body that should
    // have none.
    if (s.UseGravity && !IsKinematic()) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(world.GetGravity()));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    body->setDamping(BulletDamping(s.Drag, dt), BulletDamping(s.AngularDrag, dt));
    SetMaxAngularSpeed(s.MaxAngularVelocity);

    RigidbodyConstraints c = s.Constraints;
    body->setLinearFactor(btVector3(Has(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                    Has(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                    Has(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    body->setAngularFactor(btVector3(Has(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                     Has(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                     Has(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
    // The factors hold back later forces and impulses, but not motion the body already has, so
    // speed along a newly frozen axis is removed here.
    body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
    body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());

    // Whatever its collision detection mode, a dynamic body that moves farther in a step than it is
    // thick about its centre is swept through the step, so that it cannot pass through a thin collider
    // between two steps; slower, it meets what it reaches within the step anyway.
    SetSweep(!IsKinematic() && thickness > 0.0f);

    // Blending starts from two equal poses after a change of mode, so it does not draw the object
    // back towards an outdated one.
    if (!settingsApplied || s.Interpolation != applied.Interpolation) {
        previousPosition = latestPosition;
        previousRotation = latestRotation;
    }
    // Recorded last, since the tests above compare with the settings of the previous call.
    applied = s;
    settingsApplied = true;
    dampingStep = dt;
}

} // namespace eng::bullet
