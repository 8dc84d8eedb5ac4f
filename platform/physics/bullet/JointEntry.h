#pragma once
// A joint while it is in the world: the Bullet constraint between its two bodies and the rest frames
// it was made with, kept in each object's frame so that a body's rebuild does not move the joint.

#include "platform/core/Quat.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/SpringJoint.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <variant>

namespace eng::bullet {

class BulletWorld;
struct BodyEntry;

struct JointEntry {
    JointEntry(BulletWorld& world, Joint& joint);
    ~JointEntry();
    JointEntry(const JointEntry&) = delete;
    JointEntry& operator=(const JointEntry&) = delete;

    // What fixes the rest frames; a change rebuilds the joint in the bodies' current pose.
    struct FrameKey {
        Rigidbody* connected = nullptr;
        Vec3 anchor;
        Vec3 axis;
        Vec3 secondaryAxis;
        bool autoConnectedAnchor = true;
        Vec3 connectedAnchor;
        bool enableCollision = false;
        bool operator==(const FrameKey&) const = default;
    };
    using Parameters = std::variant<std::monostate, ConfigurableJointSettings, HingeJointSettings, SpringJointSettings>;

    FrameKey CurrentKey() const;
    // Makes the constraint when both bodies are built; false while one is missing.
    bool Build(float fixedDeltaTime);
    void Destroy();
    // Per step: rebuilds on frame changes, applies changed settings, and runs the per-step parts
    // (spring joint range, capped drives, hinge spring).
    void Update(float fixedDeltaTime);
    bool IsBroken() const;
    // The force (N) the joint carried in the step it broke, at least its break limit.
    float BreakingForce(float fixedDeltaTime) const;
    // Hinge joints: angle (degrees) and angular speed (degrees per second) about the hinge axis.
    float HingeAngle() const;
    float HingeVelocity() const;

    BulletWorld& world;
    Joint& joint;
    BodyEntry* own = nullptr;
    BodyEntry* connected = nullptr;       // null: the world
    std::unique_ptr<btTypedConstraint> constraint;
    // A configurable joint with several limited linear axes: limits the anchor's distance along the
    // direction it is off in, which keeps it within a sphere (or a circle) rather than a box.
    std::unique_ptr<btGeneric6DofSpring2Constraint> radialLimit;
    bool framesValid = false;
    FrameKey key;
    btTransform frameInObjectA;           // joint frame in the own object's frame
    btTransform frameInObjectB;           // in the connected object's frame, or in world space
    Parameters parameters;
    bool broken = false;                  // broke in the simulation: never rebuilt

private:
    void ComputeFrames();
    void ApplyParameters(float fixedDeltaTime);
    void ApplyConfigurable(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j, float dt);
    void ApplySpring(btGeneric6DofSpring2Constraint& c, const SpringJoint& j);
    void ApplyHinge(btHingeConstraint& c, const HingeJoint& j, float dt);
    void StepConfigurable(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j);
    // The drives' pull towards their target velocities: damping times the rate still missing, capped
    // like the drive.
    void DriveVelocities(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j);
    void ApplyRadialLimit(const ConfigurableJoint& j, float dt);
    // Turns the radial limit towards where the anchor is now.
    void AimRadialLimit(btGeneric6DofSpring2Constraint& c, const ConfigurableJoint& j);
    void StepSpring(btGeneric6DofSpring2Constraint& c, const SpringJoint& j);
    void StepHinge(btHingeConstraint& c, const HingeJoint& j, float dt);
    btRigidBody& BodyA() const;
    btRigidBody& BodyB() const;
};

} // namespace eng::bullet
