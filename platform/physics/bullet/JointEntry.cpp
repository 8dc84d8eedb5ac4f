#include "platform/physics/bullet/JointEntry.h"

#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BodyEntry.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/scene/Transform.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

namespace eng::bullet {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265f;
constexpr float kNoCap = std::numeric_limits<float>::max();

// The joint frame's rotation as columns x, y, z in the own object's space.
btMatrix3x3 JointBasis(Vec3 axis, Vec3 secondary) {
    Vec3 x = axis.Normalized();
    if (x.SqrMagnitude() < 0.5f) x = Vec3::Right();
    Vec3 y = Vec3::ProjectOnPlane(secondary, x).Normalized();
    if (y.SqrMagnitude() < 0.5f) {
        y = Vec3::ProjectOnPlane(std::fabs(x.y) < 0.9f ? Vec3::Up() : Vec3::Forward(), x).Normalized();
    }
    Vec3 z = Vec3::Cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// Bullet's hinge turns about its frame's z axis; the joint's primary axis is x.
btTransform HingeFrame(const btTransform& joint) {
    const btMatrix3x3& b = joint.getBasis();
    btVector3 x = b.getColumn(0), y = b.getColumn(1), z = b.getColumn(2);
    return btTransform(btMatrix3x3(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z()), joint.getOrigin());
}

// A frame given in an object's frame, moved into its body's frame (the body sits at the centre of mass).
btTransform InBodyFrame(const BodyEntry* body, const btTransform& inObject) {
    if (!body) return inObject;
    return btTransform(inObject.getBasis(), inObject.getOrigin() - ToBt(body->centerOfMass));
}

float BreakImpulse(const Joint& j, float dt) {
    float limit = std::min(j.BreakForce, j.BreakTorque);
    if (!(limit < kNoCap)) return SIMD_INFINITY;
    return std::max(limit, 0.0f) * dt;
}

bool Capped(const JointDrive& d) { return d.MaximumForce < kNoCap; }

// The stiffness a drive may use so that its spring force stays within its cap at this error.
float CappedStiffness(const JointDrive& d, float error) {
    if (!Capped(d) || std::fabs(error) < 1e-6f) return d.PositionSpring;
    return std::min(d.PositionSpring, std::max(d.MaximumForce, 0.0f) / std::fabs(error));
}

void SetDrive(btGeneric6DofSpring2Constraint& c, int axis, const JointDrive& d, float target) {
    bool on = d.PositionSpring > 0.0f || d.PositionDamper > 0.0f;
    c.enableSpring(axis, on);
    if (!on) return;
    c.setStiffness(axis, std::max(d.PositionSpring, 0.0f));
    c.setDamping(axis, std::max(d.PositionDamper, 0.0f));
    c.setEquilibriumPoint(axis, target);
}

void SetMotion(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion motion, float lo, float hi) {
    switch (motion) {
    case ConfigurableJointMotion::Locked: c.setLimit(axis, 0.0f, 0.0f); break;
    case ConfigurableJointMotion::Limited: c.setLimit(axis, lo, hi); break;
    case ConfigurableJointMotion::Free: c.setLimit(axis, 1.0f, -1.0f); break;
    }
}

// A soft limit as the error reduction and constraint force mixing of a spring k with damper d.
void SetLimitSoftness(btGeneric6DofSpring2Constraint& c, int axis, const SoftJointLimitSpring& s, float dt) {
    if (s.Spring <= 0.0f) {
        c.setParam(BT_CONSTRAINT_STOP_ERP, 0.9f, axis);
        c.setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
        return;
    }
    float hk = dt * s.Spring;
    float denominator = hk + std::max(s.Damper, 0.0f);
    c.setParam(BT_CONSTRAINT_STOP_ERP, hk / denominator, axis);
    c.setParam(BT_CONSTRAINT_STOP_CFM, 1.0f / denominator, axis);
}

} // namespace

JointEntry::JointEntry(BulletWorld& world_, Joint& joint_) : world(world_), joint(joint_) {}

JointEntry::~JointEntry() { Destroy(); }

JointEntry::FrameKey JointEntry::CurrentKey() const {
    FrameKey k;
    k.connected = joint.ConnectedBody.Get();
    k.anchor = joint.Anchor;
    k.axis = joint.Axis;
    k.secondaryAxis = joint.GetSecondaryAxis();
    k.autoConnectedAnchor = joint.AutoConfigureConnectedAnchor;
    if (!k.autoConnectedAnchor) k.connectedAnchor = joint.ConnectedAnchor;
    k.enableCollision = joint.EnableCollision;
    return k;
}

btRigidBody& JointEntry::BodyA() const { return *own->body; }
btRigidBody& JointEntry::BodyB() const { return connected ? *connected->body : btTypedConstraint::getFixedBody(); }

void JointEntry::ComputeFrames() {
    const Transform& ta = own->rigidbody.GetTransform();
    Vec3 worldAnchor = ta.TransformPoint(joint.Anchor);
    Quat rotA = ta.GetRotation();
    btMatrix3x3 basis = JointBasis(joint.Axis, joint.GetSecondaryAxis());
    frameInObjectA = btTransform(basis, ToBt(Quat::Inverse(rotA) * (worldAnchor - ta.GetPosition())));
    btMatrix3x3 worldBasis = btMatrix3x3(ToBt(rotA)) * basis;

    if (connected) {
        const Transform& tb = connected->rigidbody.GetTransform();
        if (joint.AutoConfigureConnectedAnchor) joint.ConnectedAnchor = tb.InverseTransformPoint(worldAnchor);
        Vec3 anchorB = tb.TransformPoint(joint.ConnectedAnchor);
        Quat inverseB = Quat::Inverse(tb.GetRotation());
        frameInObjectB = btTransform(btMatrix3x3(ToBt(inverseB)) * worldBasis, ToBt(inverseB * (anchorB - tb.GetPosition())));
    } else {
        if (joint.AutoConfigureConnectedAnchor) joint.ConnectedAnchor = worldAnchor;
        frameInObjectB = btTransform(worldBasis, ToBt(joint.ConnectedAnchor));
    }
    key = CurrentKey();
    framesValid = true;
}

bool JointEntry::Build(float dt) {
    Destroy();
    Rigidbody* ownBody = joint.GetRigidbody();
    own = ownBody ? ownBody->entry_ : nullptr;
    Rigidbody* other = joint.ConnectedBody.Get();
    connected = other && other != ownBody ? other->entry_ : nullptr;
    bool ready = own && own->body && own->inWorld && (!other || other == ownBody || (connected && connected->body && connected->inWorld));
    if (!ready) {
        own = connected = nullptr;
        return false;
    }
    if (!framesValid || !(key == CurrentKey())) ComputeFrames();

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
    world.Dynamics().addConstraint(constraint.get(), !joint.EnableCollision);
    own->joints.push_back(this);
    if (connected) connected->joints.push_back(this);
    parameters = std::monostate{};
    ApplyParameters(dt);
    BodyA().activate(true);
    return true;
}

void JointEntry::Destroy() {
    if (!constraint) return;
    world.Dynamics().removeConstraint(constraint.get());
    constraint.reset();
    if (own) std::erase(own->joints, this);
    if (connected) std::erase(connected->joints, this);
    own = connected = nullptr;
}

void JointEntry::Update(float dt) {
    if (!constraint) return;
    if (!(key == CurrentKey())) {
        framesValid = false;
        Build(dt);
        return;
    }
    ApplyParameters(dt);
    constraint->setBreakingImpulseThreshold(BreakImpulse(joint, dt));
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
    const JointDrive* drives[3] = {&j.XDrive, &j.YDrive, &j.ZDrive};
    float limit = std::max(j.LinearLimit.Limit, 0.0f);
    for (int i = 0; i < 3; ++i) {
        SetMotion(c, i, linear[i], -limit, limit);
        c.setBounce(i, j.LinearLimit.Bounciness);
        SetLimitSoftness(c, i, j.LinearLimitSpring, dt);
        SetDrive(c, i, *drives[i], j.TargetPosition[i]);
    }
    SetMotion(c, 3, j.AngularXMotion, j.LowAngularXLimit.Limit * kDegToRad, j.HighAngularXLimit.Limit * kDegToRad);
    SetMotion(c, 4, j.AngularYMotion, -j.AngularYLimit.Limit * kDegToRad, j.AngularYLimit.Limit * kDegToRad);
    SetMotion(c, 5, j.AngularZMotion, -j.AngularZLimit.Limit * kDegToRad, j.AngularZLimit.Limit * kDegToRad);
    c.setBounce(3, j.LowAngularXLimit.Bounciness);
    c.setBounce(4, j.AngularYLimit.Bounciness);
    c.setBounce(5, j.AngularZLimit.Bounciness);

    btVector3 targetAngles(0, 0, 0);
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(j.TargetRotation.Normalized())), targetAngles);
    bool slerp = j.RotationDriveMode == RotationDriveMode::Slerp;
    const JointDrive& x = slerp ? j.SlerpDrive : j.AngularXDrive;
    const JointDrive& yz = slerp ? j.SlerpDrive : j.AngularYZDrive;
    SetDrive(c, 3, x, targetAngles.x());
    SetDrive(c, 4, yz, targetAngles.y());
    SetDrive(c, 5, yz, targetAngles.z());
}

void JointEntry::StepConfigurable(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j) {
    const JointDrive* drives[3] = {&j.XDrive, &j.YDrive, &j.ZDrive};
    if (!Capped(*drives[0]) && !Capped(*drives[1]) && !Capped(*drives[2])) return;
    c.calculateTransforms();
    for (int i = 0; i < 3; ++i) {
        if (!Capped(*drives[i]) || drives[i]->PositionSpring <= 0.0f) continue;
        c.setStiffness(i, CappedStiffness(*drives[i], c.getRelativePivotPosition(i) - j.TargetPosition[i]));
    }
}

void JointEntry::ApplySpring(btGeneric6DofSpring2Constraint& c, const SpringJoint& j) {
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
    float hi = std::max(j.MaxDistance, lo);
    bool inRange = distance >= lo && distance <= hi && distance > 0.0f;
    float wanted = std::clamp(distance, lo, hi);
    for (int i = 0; i < 3; ++i) {
        c.enableSpring(i, !inRange && (j.Spring > 0.0f || j.Damper > 0.0f));
        c.setEquilibriumPoint(i, distance > 1e-6f ? offset[i] * (wanted / distance) : 0.0f);
    }
}

void JointEntry::ApplyHinge(btHingeConstraint& c, const HingeJoint& j, float dt) {
    if (j.UseLimits) {
        float lo = j.Limits.Min * kDegToRad;
        float hi = j.Limits.Max * kDegToRad;
        c.setLimit(std::min(lo, hi), std::max(lo, hi));
    } else {
        c.setLimit(1.0f, -1.0f);
    }
    c.enableAngularMotor(j.UseMotor, j.Motor.TargetVelocity * kDegToRad, std::max(j.Motor.Force, 0.0f) * dt);
}

void JointEntry::StepHinge(btHingeConstraint& c, const HingeJoint& j, float dt) {
    if (j.UseMotor && j.Motor.FreeSpin) {
        float velocity = HingeVelocity();
        float target = j.Motor.TargetVelocity;
        bool ahead = target * velocity > 0.0f && std::fabs(velocity) >= std::fabs(target);
        c.enableAngularMotor(!ahead, target * kDegToRad, std::max(j.Motor.Force, 0.0f) * dt);
    }
    if (!j.UseSpring || (j.Spring.Spring <= 0.0f && j.Spring.Damper <= 0.0f)) return;
    float error = (j.Spring.TargetPosition - HingeAngle()) * kDegToRad;
    float torque = j.Spring.Spring * error - j.Spring.Damper * HingeVelocity() * kDegToRad;
    btVector3 axis = BodyA().getWorldTransform().getBasis() * c.getAFrame().getBasis().getColumn(2);
    BodyA().applyTorque(axis * torque);
    if (connected) BodyB().applyTorque(-axis * torque);
    BodyA().activate(true);
}

float JointEntry::HingeAngle() const {
    auto& hinge = static_cast<btHingeConstraint&>(*constraint);
    return hinge.getHingeAngle() * kRadToDeg;
}

float JointEntry::HingeVelocity() const {
    auto& hinge = static_cast<btHingeConstraint&>(*constraint);
    btVector3 axis = BodyA().getWorldTransform().getBasis() * hinge.getAFrame().getBasis().getColumn(2);
    return (BodyA().getAngularVelocity() - BodyB().getAngularVelocity()).dot(axis) * kRadToDeg;
}

} // namespace eng::bullet
