/*
 * Turns a joint component into one Bullet constraint, or two when several linear axes share a
 * distance limit, and keeps it in step with the component. Build finds both bodies, computes or
 * reuses the rest frames, adds the constraint to the world and to both bodies' joint lists, and
 * writes the settings. Update then compares the frame key and the settings with the component's,
 * rebuilds or rewrites what changed, and runs the work that depends on the current pose. Destroy
 * undoes Build but keeps the frames, so a later Build restores the same rest pose.
 */
#include "platform/physics/bullet/JointEntry.h"

#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BodyEntry.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/scene/Transform.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace eng::bullet {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265f;
// A force, torque or drive cap at this value counts as unlimited.
constexpr float kNoCap = std::numeric_limits<float>::max();
// Bullet's own defaults for a hinge limit: how much of the range is soft, and the share of the error
// corrected per step.
constexpr float kHingeLimitSoftness = 0.9f;
// ApplyHinge also divides by this to get the bounce, so it must stay above zero.
constexpr float kHingeLimitBias = 0.3f;

// The joint frame's rotation as columns x, y, z in the own object's space.
btMatrix3x3 JointBasis(Vec3 axis, Vec3 secondary) {
    Vec3 x = axis.Normalized();
    // A normalised vector has a squared length of 1, so a value under 0.5 means the input was too
    // short to give a direction.
    if (x.SqrMagnitude() < 0.5f) x = Vec3::Right();
    Vec3 y = Vec3::ProjectOnPlane(secondary, x).Normalized();
    if (y.SqrMagnitude() < 0.5f) {
        // Reached when the secondary axis is parallel to x or zero. The helper axis must not be
        // parallel to x either: for x = (0, 1, 0) up would project to nothing, so forward is used
        // and y becomes (0, 0, 1).
        y = Vec3::ProjectOnPlane(std::fabs(x.y) < 0.9f ? Vec3::Up() : Vec3::Forward(), x).Normalized();
    }
    Vec3 z = Vec3::Cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// Bullet's hinge turns about its frame's z axis; the joint's primary axis is x.
btTransform HingeFrame(const btTransform& joint) {
    // The columns are moved round in a cycle to (y, z, x). That keeps the basis right-handed;
    // swapping just two of them would mirror it, and it would no longer be a rotation.
    const btMatrix3x3& b = joint.getBasis();
    btVector3 x = b.getColumn(0), y = b.getColumn(1), z = b.getColumn(2);
    return btTransform(btMatrix3x3(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z()), joint.getOrigin());
}

// A frame given in an object's frame, moved into its body's frame (the body sits at the centre of mass).
btTransform InBodyFrame(const BodyEntry* body, const btTransform& inObject) {
    // With no body the frame is already in world space.
    if (!body) return inObject;
    // With the centre of mass at (0, 1, 0), an anchor at (0, 3, 0) in the object lies at (0, 2, 0)
    // in the body. The axes are the same, so the basis stays.
    return btTransform(inObject.getBasis(), inObject.getOrigin() - ToBt(body->centerOfMass));
}

// Bullet compares one impulse per constraint with one threshold, so the lower of the two limits
// decides. A limit of 600 at a step of 0.02 s gives 12.
float BreakImpulse(const Joint& j, float dt) {
    float limit = std::min(j.BreakForce, j.BreakTorque);
    // The negated test also sends a NaN limit here, which makes the joint unbreakable.
    if (!(limit < kNoCap)) return SIMD_INFINITY;
    return std::max(limit, 0.0f) * dt;
}

bool Capped(const JointDrive& d) { return d.MaximumForce < kNoCap; }

// The stiffness a drive may use so that its spring force stays within its cap at this error.
float CappedStiffness(const JointDrive& d, float error) {
    // Near the target the spring force is tiny anyway, and dividing by the error would blow up.
    if (!Capped(d) || std::fabs(error) < 1e-6f) return d.PositionSpring;
    // A spring of 1000 capped at 50 with an error of 0.2 gets 50 / 0.2 = 250, which pulls with
    // exactly 50. At an error of 0.01 the quotient is 5000, so the full 1000 stays.
    return std::min(d.PositionSpring, std::max(d.MaximumForce, 0.0f) / std::fabs(error));
}

void SetDrive(btGeneric6DofSpring2Constraint& c, int axis, const JointDrive& d, float target) {
    // A damper alone is enough to turn the spring on, as Bullet applies the damping through it.
    bool on = d.PositionSpring > 0.0f || d.PositionDamper > 0.0f;
    c.enableSpring(axis, on);
    if (!on) return;
    c.setStiffness(axis, std::max(d.PositionSpring, 0.0f));
    c.setDamping(axis, std::max(d.PositionDamper, 0.0f));
    c.setEquilibriumPoint(axis, target);
}

bool Moving(const ConfigurableJoint& j) { return !(j.TargetVelocity == Vec3::Zero()) || !(j.TargetAngularVelocity == Vec3::Zero()); }

// The linear axes of a configurable joint that its LinearLimit bounds.
std::array<bool, 3> LimitedAxes(const ConfigurableJoint& j) {
    return {j.XMotion == ConfigurableJointMotion::Limited, j.YMotion == ConfigurableJointMotion::Limited,
            j.ZMotion == ConfigurableJointMotion::Limited};
}

// Several limited linear axes share one distance limit.
bool RadialLimit(const ConfigurableJoint& j) {
    const auto limited = LimitedAxes(j);
    // A single limited axis is held exactly by its own limit and needs no second constraint.
    return (limited[0] ? 1 : 0) + (limited[1] ? 1 : 0) + (limited[2] ? 1 : 0) > 1;
}

// The drive of a configurable joint's axis (0..2 linear, 3..5 angular) and its velocity target.
const JointDrive& DriveOf(const ConfigurableJoint& j, int axis) {
    const bool slerp = j.RotationDriveMode == RotationDriveMode::Slerp;
    switch (axis) {
    case 0: return j.XDrive;
    case 1: return j.YDrive;
    case 2: return j.ZDrive;
    case 3: return slerp ? j.SlerpDrive : j.AngularXDrive;
    default: return slerp ? j.SlerpDrive : j.AngularYZDrive;
    }
}
float VelocityTarget(const ConfigurableJoint& j, int axis) {
    return axis < 3 ? j.TargetVelocity[axis] : j.TargetAngularVelocity[axis - 3];
}

// A velocity target turns its axis's motor on at that rate; the damper then pulls through the motor
// (DriveVelocities) rather than through the spring, whose damping only ever pulls towards rest.
void SetVelocityTarget(btGeneric6DofSpring2Constraint& c, int axis, const JointDrive& d, float target) {
    // Has to run after SetDrive, whose spring and damping it overrides. With a zero target or no
    // damper the motor is off and SetDrive's values stand.
    const bool on = target != 0.0f && d.PositionDamper > 0.0f;
    c.enableMotor(axis, on);
    if (!on) return;
    c.setTargetVelocity(axis, -target);  // Bullet's motors run the own side against the connected one
    // The motor has no force until DriveVelocities sets the amount for the step.
    c.setMaxMotorForce(axis, 0.0f);
    c.enableSpring(axis, d.PositionSpring > 0.0f);
    // The motor does the damping now; leaving it in the spring as well would count it twice.
    c.setDamping(axis, 0.0f);
}

// A capped drive's force (or torque) for the pull `wanted`.
float CapForce(const JointDrive& d, float wanted) {
    if (!Capped(d)) return wanted;
    const float cap = std::max(d.MaximumForce, 0.0f);
    return std::clamp(wanted, -cap, cap);
}

// Bullet reads the state of an axis from the order of its bounds: equal bounds lock it, and a low
// bound above the high one frees it. The values lo and hi count for Limited alone.
void SetMotion(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion motion, float lo, float hi) {
    switch (motion) {
    case ConfigurableJointMotion::Locked: c.setLimit(axis, 0.0f, 0.0f); break;
    case ConfigurableJointMotion::Limited: c.setLimit(axis, lo, hi); break;
    case ConfigurableJointMotion::Free: c.setLimit(axis, 1.0f, -1.0f); break;
    }
}

// A soft limit as the error reduction and constraint force mixing of a spring k with damper d.
void SetLimitSoftness(btGeneric6DofSpring2Constraint& c, int axis, const SoftJointLimitSpring& s, float dt) {
    // No spring means a hard limit: most of the error is corrected in each step and the constraint
    // does not give.
    if (s.Spring <= 0.0f) {
        c.setParam(BT_CONSTRAINT_STOP_ERP, 0.9f, axis);
        c.setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
        return;
    }
    // With spring 1000, damper 10 and a step of 0.02, hk is 20 and the denominator 30, so the
    // error reduction is 0.67 and the force mixing 0.033. The positive spring keeps the
    // denominator above zero.
    float hk = dt * s.Spring;
    float denominator = hk + std::max(s.Damper, 0.0f);
    c.setParam(BT_CONSTRAINT_STOP_ERP, hk / denominator, axis);
    c.setParam(BT_CONSTRAINT_STOP_CFM, 1.0f / denominator, axis);
}

} // namespace

JointEntry::JointEntry(BulletWorld& world_, Joint& joint_) : world(world_), joint(joint_) {}

// While a constraint exists, the world and both body entries have to outlive this object, because
// Destroy reaches into them.
JointEntry::~JointEntry() { Destroy(); }

JointEntry::FrameKey JointEntry::CurrentKey() const {
    FrameKey k;
    k.connected = joint.ConnectedBody.Get();
    k.anchor = joint.Anchor;
    k.axis = joint.Axis;
    k.secondaryAxis = joint.GetSecondaryAxis();
    k.autoConnectedAnchor = joint.AutoConfigureConnectedAnchor;
    // When the connected anchor is automatic it is a result of ComputeFrames, not an input, so it
    // is left out and cannot count as a change.
    if (!k.autoConnectedAnchor) k.connectedAnchor = joint.ConnectedAnchor;
    k.enableCollision = joint.EnableCollision;
    return k;
}

btRigidBody& JointEntry::BodyA() const { return *own->body; }
// Without a connected body the joint is made against Bullet's shared fixed body.
btRigidBody& JointEntry::BodyB() const { return connected ? *connected->body : btTypedConstraint::getFixedBody(); }

// Whatever pose the two objects have at this call becomes the joint's rest pose.
void JointEntry::ComputeFrames() {
    const Transform& ta = own->rigidbody.GetTransform();
    Vec3 worldAnchor = ta.TransformPoint(joint.Anchor);
    Quat rotA = ta.GetRotation();
    btMatrix3x3 basis = JointBasis(joint.Axis, joint.GetSecondaryAxis());
    // Just rotation and position are undone, so any scale that TransformPoint applied stays in the
    // offset.
    frameInObjectA = btTransform(basis, ToBt(Quat::Inverse(rotA) * (worldAnchor - ta.GetPosition())));
    btMatrix3x3 worldBasis = btMatrix3x3(ToBt(rotA)) * basis;

    if (connected) {
        const Transform& tb = connected->rigidbody.GetTransform();
        if (joint.AutoConfigureConnectedAnchor) joint.ConnectedAnchor = tb.InverseTransformPoint(worldAnchor);
        Vec3 anchorB = tb.TransformPoint(joint.ConnectedAnchor);
        Quat inverseB = Quat::Inverse(tb.GetRotation());
        // Both frames get the same world orientation, so the joint's angles start at zero here.
        // The origins may differ when the connected anchor was set by hand; the constraint then
        // works on that gap.
        frameInObjectB = btTransform(btMatrix3x3(ToBt(inverseB)) * worldBasis, ToBt(inverseB * (anchorB - tb.GetPosition())));
    } else {
        if (joint.AutoConfigureConnectedAnchor) joint.ConnectedAnchor = worldAnchor;
        frameInObjectB = btTransform(worldBasis, ToBt(joint.ConnectedAnchor));
    }
    key = CurrentKey();
    framesValid = true;
}

bool JointEntry::Build(float dt) {
    // Also takes this joint off the old bodies' lists, so it is not listed twice after the
    // push_back calls below.
    Destroy();
    Rigidbody* ownBody = joint.GetRigidbody();
    own = ownBody ? ownBody->entry_ : nullptr;
    Rigidbody* other = joint.ConnectedBody.Get();
    // A joint connected to its own body is treated as connected to the world.
    connected = other && other != ownBody ? other->entry_ : nullptr;
    bool ready = own && own->body && own->inWorld && (!other || other == ownBody || (connected && connected->body && connected->inWorld));
    if (!ready) {
        // Both pointers are set together or not at all, so a failed build leaves no half-joined
        // state.
        own = connected = nullptr;
        return false;
    }
    // Frames whose key still matches are reused. A body rebuilt in the middle of a swing thus
    // keeps the joint's original rest pose instead of taking the present one as zero.
    if (!framesValid || !(key == CurrentKey())) ComputeFrames();

    // The centre of mass is applied at each build, since a body's rebuild may have moved it.
    btTransform fa = InBodyFrame(own, frameInObjectA);
    btTransform fb = InBodyFrame(connected, frameInObjectB);
    switch (joint.GetKind()) {
    case Joint::Kind::Configurable:
    case Joint::Kind::Spring: constraint = std::make_unique<btGeneric6DofSpring2Constraint>(BodyA(), BodyB(), fa, fb, RO_XYZ); break;
    case Joint::Kind::Hinge:
        constraint = std::make_unique<btHingeConstraint>(BodyA(), BodyB(), HingeFrame(fa), HingeFrame(fb), false);
        break;
    case Joint::Kind::Fixed: constraint = std::make_unique<btFixedConstraint>(BodyA(), BodyB(), fa, fb); break;
    }
    constraint->setBreakingImpulseThreshold(BreakImpulse(joint, dt));
    // Bullet expects feedback to be on when getAppliedImpulse is called, as BreakingForce does.
    constraint->enableFeedback(true);
    // Bullet's flag turns collisions between the two bodies off, hence the negation.
    world.Dynamics().addConstraint(constraint.get(), !joint.EnableCollision);
    if (joint.GetKind() == Joint::Kind::Configurable && RadialLimit(static_cast<const ConfigurableJoint&>(joint))) {
        radialLimit = std::make_unique<btGeneric6DofSpring2Constraint>(BodyA(), BodyB(), fa, fb, RO_XYZ);
        radialLimit->setBreakingImpulseThreshold(BreakImpulse(joint, dt));
        radialLimit->enableFeedback(true);
        world.Dynamics().addConstraint(radialLimit.get(), !joint.EnableCollision);
    }
    // Being on both lists lets a rebuild of either body take the joint down.
    own->joints.push_back(this);
    if (connected) connected->joints.push_back(this);
    // Forgetting the last settings makes ApplyParameters write all of them into the new
    // constraint. It needs radialLimit to exist already, as ApplyConfigurable looks at it.
    parameters = std::monostate{};
    ApplyParameters(dt);
    BodyA().activate(true);
    return true;
}

bool JointEntry::IsBroken() const {
    // Bullet disables a constraint whose impulse reaches its threshold. Either of the two breaking
    // breaks the joint.
    return constraint && (!constraint->isEnabled() || (radialLimit && !radialLimit->isEnabled()));
}

float JointEntry::BreakingForce(float dt) const {
    float impulse = 0.0f;
    for (const btTypedConstraint* c : {constraint.get(), static_cast<btTypedConstraint*>(radialLimit.get())}) {
        // Has to be asked before Destroy, which drops the constraints. An impulse of 12 at a step
        // of 0.02 s comes back as a force of 600.
        if (c && !c->isEnabled()) impulse = std::max({impulse, std::fabs(c->getAppliedImpulse()), c->getBreakingImpulseThreshold()});
    }
    return dt > 0.0f ? impulse / dt : 0.0f;
}

void JointEntry::Destroy() {
    // Without a constraint nothing is registered anywhere, so repeated calls do nothing.
    if (!constraint) return;
    // Bullet's world keeps raw pointers, so each constraint leaves the world before it is freed.
    if (radialLimit) world.Dynamics().removeConstraint(radialLimit.get());
    radialLimit.reset();
    world.Dynamics().removeConstraint(constraint.get());
    constraint.reset();
    if (own) std::erase(own->joints, this);
    if (connected) std::erase(connected->joints, this);
    own = connected = nullptr;
}

void JointEntry::Update(float dt) {
    if (!constraint) return;
    // If Build finds a body missing here, the joint stays without a constraint, and Update does
    // nothing until a later Build succeeds.
    if (!(key == CurrentKey())) {
        framesValid = false;
        Build(dt);
        return;
    }
    // The key is unchanged on this path, so Build keeps the rest frames and just makes or drops
    // the second constraint.
    if (joint.GetKind() == Joint::Kind::Configurable &&
        RadialLimit(static_cast<const ConfigurableJoint&>(joint)) != (radialLimit != nullptr)) {
        Build(dt);  // the linear limit changed between per axis and radial
        return;
    }
    // Runs before the step functions, because it writes full stiffness and zero motor force, which
    // they then adjust to the current pose.
    ApplyParameters(dt);
    constraint->setBreakingImpulseThreshold(BreakImpulse(joint, dt));
    if (radialLimit) radialLimit->setBreakingImpulseThreshold(BreakImpulse(joint, dt));
    // The casts rely on Build having made this constraint type for the same kind.
    switch (joint.GetKind()) {
    case Joint::Kind::Configurable:
        StepConfigurable(static_cast<btGeneric6DofSpring2Constraint&>(*constraint), static_cast<const ConfigurableJoint&>(joint));
        break;
    case Joint::Kind::Spring:
        StepSpring(static_cast<btGeneric6DofSpring2Constraint&>(*constraint), static_cast<const SpringJoint&>(joint));
        break;
    case Joint::Kind::Hinge:
        StepHinge(static_cast<btHingeConstraint&>(*constraint), static_cast<const HingeJoint&>(joint), dt);
        break;
    case Joint::Kind::Fixed: break;
    }
}

void JointEntry::ApplyParameters(float dt) {
    switch (joint.GetKind()) {
    case Joint::Kind::Configurable: {
        const auto& j = static_cast<const ConfigurableJoint&>(joint);
        const auto& now = static_cast<const ConfigurableJointSettings&>(j);
        // Right after Build the variant holds no settings, so get_if gives null and everything is
        // written. Unchanged settings return before the bodies are woken.
        if (auto* was = std::get_if<ConfigurableJointSettings>(&parameters); was && *was == now) return;
        ApplyConfigurable(static_cast<btGeneric6DofSpring2Constraint&>(*constraint), j, dt);
        parameters = now;
        break;
    }
    case Joint::Kind::Spring: {
        const auto& j = static_cast<const SpringJoint&>(joint);
        const auto& now = static_cast<const SpringJointSettings&>(j);
        if (auto* was = std::get_if<SpringJointSettings>(&parameters); was && *was == now) return;
        ApplySpring(static_cast<btGeneric6DofSpring2Constraint&>(*constraint), j);
        parameters = now;
        break;
    }
    case Joint::Kind::Hinge: {
        const auto& j = static_cast<const HingeJoint&>(joint);
        const auto& now = static_cast<const HingeJointSettings&>(j);
        if (auto* was = std::get_if<HingeJointSettings>(&parameters); was && *was == now) return;
        ApplyHinge(static_cast<btHingeConstraint&>(*constraint), j, dt);
        parameters = now;
        break;
    }
    case Joint::Kind::Fixed: break;
    }
    BodyA().activate(true);
    BodyB().activate(true);
}

void JointEntry::ApplyConfigurable(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j, float dt) {
    const ConfigurableJointMotion linear[3] = {j.XMotion, j.YMotion, j.ZMotion};
    float limit = std::max(j.LinearLimit.Limit, 0.0f);
    const bool radial = radialLimit != nullptr;
    for (int i = 0; i < 3; ++i) {
        // These axes are freed in the main constraint; limiting them here as well would cut the
        // sphere down to a box.
        const bool radialAxis = radial && linear[i] == ConfigurableJointMotion::Limited;
        SetMotion(c, i, radialAxis ? ConfigurableJointMotion::Free : linear[i], -limit, limit);
        c.setBounce(i, j.LinearLimit.Bounciness);
        SetLimitSoftness(c, i, j.LinearLimitSpring, dt);
        SetDrive(c, i, DriveOf(j, i), j.TargetPosition[i]);
    }
    SetMotion(c, 3, j.AngularXMotion, j.LowAngularXLimit.Limit * kDegToRad, j.HighAngularXLimit.Limit * kDegToRad);
    // Y and Z have one limit used both ways: 45 degrees gives -0.785 to 0.785 rad. X has separate
    // low and high limits.
    SetMotion(c, 4, j.AngularYMotion, -j.AngularYLimit.Limit * kDegToRad, j.AngularYLimit.Limit * kDegToRad);
    SetMotion(c, 5, j.AngularZMotion, -j.AngularZLimit.Limit * kDegToRad, j.AngularZLimit.Limit * kDegToRad);
    c.setBounce(3, j.LowAngularXLimit.Bounciness);
    c.setBounce(4, j.AngularYLimit.Bounciness);
    c.setBounce(5, j.AngularZLimit.Bounciness);

    btVector3 targetAngles(0, 0, 0);
    // The angle order has to match the RO_XYZ that Build gave the constraint, or the drives would
    // aim at a different rotation.
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(j.TargetRotation.Normalized())), targetAngles);
    for (int i = 3; i < 6; ++i) SetDrive(c, i, DriveOf(j, i), targetAngles[i - 3]);
    for (int i = 0; i < 6; ++i) SetVelocityTarget(c, i, DriveOf(j, i), VelocityTarget(j, i));
    if (radial) ApplyRadialLimit(j, dt);
}

void JointEntry::ApplyRadialLimit(const ConfigurableJoint& j, float dt) {
    btGeneric6DofSpring2Constraint& r = *radialLimit;
    const float limit = std::max(j.LinearLimit.Limit, 0.0f);
    r.setLimit(0, -limit, limit);
    // The other five axes are free, so this constraint adds nothing but the distance limit.
    for (int i = 1; i < 6; ++i) r.setLimit(i, 1.0f, -1.0f);
    r.setBounce(0, j.LinearLimit.Bounciness);
    SetLimitSoftness(r, 0, j.LinearLimitSpring, dt);
}

void JointEntry::AimRadialLimit(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
    const auto limited = LimitedAxes(j);
    btVector3 offset(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        // Free and locked axes stay at zero, so they do not count towards the distance. An offset
        // of (3, 4, 0) has length 5 and is past a limit of 4, though neither axis alone is.
        if (limited[static_cast<std::size_t>(i)]) offset[i] = c.getRelativePivotPosition(i);
    }
    const btScalar length = offset.length();
    if (length < 1e-6f) return;  // at the anchor: any direction holds
    // A basis of the joint frame whose x points where the anchor is off.
    const btVector3 x = offset / length;
    btVector3 y, z;
    // Gives two unit vectors perpendicular to x that complete a right-handed basis; x has to be of
    // unit length.
    btPlaneSpace1(x, y, z);
    const btMatrix3x3 aim(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    // The turn is given in joint coordinates, so it multiplies from the right. The origins are
    // copied from the main constraint, so both measure between the same two points.
    const btTransform& fa = c.getFrameOffsetA();
    const btTransform& fb = c.getFrameOffsetB();
    radialLimit->setFrames(btTransform(fa.getBasis() * aim, fa.getOrigin()), btTransform(fb.getBasis() * aim, fb.getOrigin()));
}

void JointEntry::StepConfigurable(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
    const JointDrive* drives[3] = {&j.XDrive, &j.YDrive, &j.ZDrive};
    const bool capped = Capped(*drives[0]) || Capped(*drives[1]) || Capped(*drives[2]);
    // Nothing depends on the current pose in this case, so the values from ApplyConfigurable
    // stand.
    if (!capped && !Moving(j) && !radialLimit) return;
    // Refreshes the pivots and axes that Bullet caches; the calls below read them and would
    // otherwise use old poses.
    c.calculateTransforms();
    if (radialLimit) AimRadialLimit(c, j);
    if (Moving(j)) DriveVelocities(c, j);
    if (!capped) return;
    for (int i = 0; i < 3; ++i) {
        if (!Capped(*drives[i]) || drives[i]->PositionSpring <= 0.0f) continue;
        // Starts from the drive's full spring each time, so the stiffness comes back as the error
        // shrinks.
        c.setStiffness(i, CappedStiffness(*drives[i], c.getRelativePivotPosition(i) - j.TargetPosition[i]));
    }
}

void JointEntry::DriveVelocities(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
    // The drive coordinates measure the connected side against the own one (as the position and
    // rotation targets do): their rates are the connected side's velocity less the own one's.
    const btRigidBody& a = BodyA();
    const btRigidBody& b = BodyB();
    const btVector3 pivotA = c.getCalculatedTransformA().getOrigin();
    const btVector3 pivotB = c.getCalculatedTransformB().getOrigin();
    // Velocity at the pivot includes what the body's spin adds there, so the offset from the
    // centre of mass is passed in.
    const btVector3 linear = b.getVelocityInLocalPoint(pivotB - b.getCenterOfMassPosition()) -
                             a.getVelocityInLocalPoint(pivotA - a.getCenterOfMassPosition());
    const btVector3 angular = b.getAngularVelocity() - a.getAngularVelocity();
    const btMatrix3x3& axes = c.getCalculatedTransformA().getBasis();
    for (int i = 0; i < 6; ++i) {
        const float target = VelocityTarget(j, i);
        // The motor of such an axis is off, and its damper works through the spring.
        if (target == 0.0f) continue;
        // With damper 10, target 2 and rate 0.5 the motor may push with 15, or with 12 if that is
        // the cap. At a rate of 3 the pull is -10; its size is passed on, and the motor brakes.
        const JointDrive& d = DriveOf(j, i);
        const float rate = i < 3 ? linear.dot(axes.getColumn(i)) : angular.dot(c.getAxis(i - 3));
        // The damper's pull towards the target rate, as the most the motor may push this step.
        c.setMaxMotorForce(i, std::fabs(CapForce(d, std::max(d.PositionDamper, 0.0f) * (target - rate))));
    }
    // A sleeping body would ignore the motor.
    BodyA().activate(true);
    if (connected) BodyB().activate(true);
}

void JointEntry::ApplySpring(btGeneric6DofSpring2Constraint& c, const SpringJoint& j) {
    // A spring joint holds no axis by itself. StepSpring decides at each step whether the springs
    // pull.
    for (int i = 0; i < 6; ++i) c.setLimit(i, 1.0f, -1.0f);
    for (int i = 0; i < 3; ++i) {
        c.setStiffness(i, std::max(j.Spring, 0.0f));
        c.setDamping(i, std::max(j.Damper, 0.0f));
    }
}

void JointEntry::StepSpring(btGeneric6DofSpring2Constraint& c, const SpringJoint& j) {
    c.calculateTransforms();
    btVector3 offset(c.getRelativePivotPosition(0), c.getRelativePivotPosition(1), c.getRelativePivotPosition(2));
    float distance = offset.length();
    float lo = std::max(j.MinDistance, 0.0f);
    // Raising the maximum to the minimum keeps the bounds in order, which std::clamp requires.
    float hi = std::max(j.MaxDistance, lo);
    bool inRange = distance >= lo && distance <= hi && distance > 0.0f;
    // An offset of (3, 0, 4) has length 5. With a range of 0 to 2, wanted is 2 and the equilibrium
    // (1.2, 0, 1.6), so the three springs together pull along the line over the 3 that is too
    // much.
    float wanted = std::clamp(distance, lo, hi);
    for (int i = 0; i < 3; ++i) {
        c.enableSpring(i, !inRange && (j.Spring > 0.0f || j.Damper > 0.0f));
        // At zero distance there is no direction to scale, so the equilibrium is the anchor
        // itself.
        c.setEquilibriumPoint(i, distance > 1e-6f ? offset[i] * (wanted / distance) : 0.0f);
    }
}

void JointEntry::ApplyHinge(btHingeConstraint& c, const HingeJoint& j, float dt) {
    if (j.UseLimits) {
        float lo = j.Limits.Min * kDegToRad;
        float hi = j.Limits.Max * kDegToRad;
        // Bullet's hinge returns (relaxation × bias) of the speed it hits a limit with.
        const float bounce = std::clamp(j.Limits.Bounciness, 0.0f, 1.0f);
        // Sorting the bounds matters because Bullet takes a low bound above the high one as no
        // limit. A bounciness of 0.6 becomes 0.6 / 0.3 = 2, and Bullet's product with the bias
        // gives 0.6 again.
        c.setLimit(std::min(lo, hi), std::max(lo, hi), kHingeLimitSoftness, kHingeLimitBias, bounce / kHingeLimitBias);
    } else {
        c.setLimit(1.0f, -1.0f);
    }
    // Bullet wants radians per second and an impulse: 90 degrees per second becomes 1.571, and a
    // force of 100 at a step of 0.02 becomes 2.
    c.enableAngularMotor(j.UseMotor, j.Motor.TargetVelocity * kDegToRad, std::max(j.Motor.Force, 0.0f) * dt);
}

void JointEntry::StepHinge(btHingeConstraint& c, const HingeJoint& j, float dt) {
    if (j.UseMotor && j.Motor.FreeSpin) {
        float velocity = HingeVelocity();
        float target = j.Motor.TargetVelocity;
        // With a target of 90 and a speed of 120 the motor is switched off, so it does not brake
        // the hinge. At -120 the signs differ and it stays on.
        bool ahead = target * velocity > 0.0f && std::fabs(velocity) >= std::fabs(target);
        c.enableAngularMotor(!ahead, target * kDegToRad, std::max(j.Motor.Force, 0.0f) * dt);
    }
    if (!j.UseSpring || (j.Spring.Spring <= 0.0f && j.Spring.Damper <= 0.0f)) return;
    // Spring and damper work in radians, while HingeAngle and HingeVelocity return degrees. A
    // spring of 10 that is 60 degrees off and at rest gives 10 * 1.047 = 10.47.
    float error = (j.Spring.TargetPosition - HingeAngle()) * kDegToRad;
    float torque = j.Spring.Spring * error - j.Spring.Damper * HingeVelocity() * kDegToRad;
    btVector3 axis = BodyA().getWorldTransform().getBasis() * c.getAFrame().getBasis().getColumn(2);
    // Bullet clears applied torques after stepping, so this has to be repeated for each step.
    BodyA().applyTorque(axis * torque);
    // The opposite torque goes to the connected body; with the world there is nothing to turn.
    if (connected) BodyB().applyTorque(-axis * torque);
    BodyA().activate(true);
}

float JointEntry::HingeAngle() const {
    // Needs a hinge joint with a live constraint; neither is checked here.
    auto& hinge = static_cast<btHingeConstraint&>(*constraint);
    return hinge.getHingeAngle() * kRadToDeg;
}

float JointEntry::HingeVelocity() const {
    auto& hinge = static_cast<btHingeConstraint&>(*constraint);
    // HingeFrame put the joint's primary axis on z, so column 2 is the hinge axis, here turned
    // into world space.
    btVector3 axis = BodyA().getWorldTransform().getBasis() * hinge.getAFrame().getBasis().getColumn(2);
    // Own side minus connected side: the speed is positive when the own body turns about the axis
    // faster than the other.
    return (BodyA().getAngularVelocity() - BodyB().getAngularVelocity()).dot(axis) * kRadToDeg;
}

} // namespace eng::bullet
