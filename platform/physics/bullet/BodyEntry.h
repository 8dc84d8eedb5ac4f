#pragma once
// A rigid body while it is in the world: its Bullet body, the colliders that make up its shape, the
// triggers and joints that move with it, and the state that keeps it in step with its transform.

#include "platform/core/Quat.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/ObjectLink.h"

#include <btBulletDynamicsCommon.h>

#include <limits>
#include <memory>
#include <vector>

namespace eng::bullet {

class BulletWorld;
struct ColliderEntry;
struct JointEntry;

// Hands a kinematic body its target pose; Bullet derives the body's velocity from the move.
class KinematicTarget : public btMotionState {
public:
    void getWorldTransform(btTransform& worldTrans) const override { worldTrans = target; }
    void setWorldTransform(const btTransform&) override {}
    btTransform target = btTransform::getIdentity();
};

struct BodyEntry {
    BodyEntry(BulletWorld& world, Rigidbody& rigidbody);
    ~BodyEntry();
    BodyEntry(const BodyEntry&) = delete;
    BodyEntry& operator=(const BodyEntry&) = delete;

    bool IsKinematic() const { return motion == Motion::Kinematic; }
    bool IsBuilt() const { return body != nullptr; }
    // The Bullet body's transform for an object pose, and back (the body sits at the centre of mass).
    btTransform BodyFromObject(Vec3 position, Quat rotation) const;
    void ObjectFromBody(const btTransform& body, Vec3& position, Quat& rotation) const;
    // Takes the Rigidbody's settings when they changed since the last time (looked at every step for
    // every body, so the test that nothing changed is inline).
    void ApplySettings(float fixedDeltaTime) {
        const RigidbodySettings& now = rigidbody;
        if (!settingsApplied || dampingStep != fixedDeltaTime || !(now == applied)) {
            ApplyChangedSettings(fixedDeltaTime);
        }
    }
    // Puts the body at an object pose at once; a kinematic body keeps no velocity from it.
    void Teleport(Vec3 position, Quat rotation);
    Vec3 GetCenterOfMass() const;

    // What Rigidbody asks of its built body (velocities in m/s and rad/s; setters and forces wake it).
    Vec3 GetLinearVelocity() const;
    void SetLinearVelocity(Vec3 velocity);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);
    // The object pose the body stands for now (which may run ahead of an interpolated transform).
    void GetObjectPose(Vec3& position, Quat& rotation) const;
    void AddForce(Vec3 force, ForceMode mode, float mass);
    void AddTorque(Vec3 torque, ForceMode mode);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode, float mass);
    // World bounds of the body's shape.
    void GetBounds(Vec3& min, Vec3& max) const;
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // Hands the body's velocities to its Rigidbody, which keeps them while it is out of the world.
    void KeepVelocities();
    // The step caps the body's angular speed (an infinite cap: none).
    void SetMaxAngularSpeed(float radiansPerSecond);
    void ApplyChangedSettings(float fixedDeltaTime);
    // Sweeps the body while it moves fast (see ApplyChangedSettings); a compound shape is swept by
    // the world itself, which Bullet does not do.
    void SetSweep(bool swept);

    // What the step reads for every body comes first, packed together; the rest after it.
    BulletWorld& world;
    Rigidbody& rigidbody;
    GameObject& gameObject;                      // the body's object
    Transform& transform;                        // its transform (read and written every step)
    std::unique_ptr<btRigidBody> body;           // null until the first build
    ObjectLink link;
    Motion motion = Motion::Dynamic;
    bool inWorld = false;
    bool wasActive = true;
    bool solidsOnChildren = false;               // some solid is on a child object (as built)
    // Moves asked for the next step.
    bool moveToPosition = false;
    bool moveToRotation = false;
    std::uint64_t poseVersion = ~std::uint64_t{0};
    Vec3 centerOfMass;                           // in the object's frame (metres, object rotation)
    // Velocity before the step, for the relative velocity of contacts.
    Vec3 preStepVelocity;
    // Interpolation: the object poses of the previous and the latest step.
    Vec3 previousPosition, latestPosition;
    Quat previousRotation, latestRotation;
    RigidbodySettings applied;
    bool settingsApplied = false;
    float dampingStep = 0.0f;                    // the step length the damping was converted for
    float maxAngularSpeed = std::numeric_limits<float>::infinity();  // rad/s, as applied
    float thickness = 0.0f;                      // radius of a sphere about the centre inside every solid
    bool sweptCompound = false;                  // a compound shape swept while fast, as applied

    bool dirty = false;                          // shape and mass must be rebuilt
    bool queued = false;                         // listed for the next flush
    bool hasTriangles = false;
    Vec3 movePosition;
    Quat moveRotation;
    std::vector<ColliderEntry*> solids;          // colliders of the shape, in compound child order
    std::vector<ColliderEntry*> triggers;        // trigger colliders that move with the body
    std::vector<JointEntry*> joints;             // joints that use the body, either side
    std::vector<ColliderEntry*> children;        // the built compound's children by index
    std::unique_ptr<btCompoundShape> compound;   // several colliders, or one off the body's origin
    btEmptyShape emptyShape;                     // a body without colliders
    KinematicTarget kinematicTarget;
};

} // namespace eng::bullet
