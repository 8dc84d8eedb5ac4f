#pragma once
// A rigid body: makes its object, and every collider at or below it that has no nearer body of its
// own, move under forces, gravity and contacts.
//
// Pose: a dynamic body owns its object's pose and writes it back after every physics step (between
// steps, with Interpolation, the pose shown is blended in the per-frame poll). Moving the transform
// of a dynamic body teleports it at the next step, keeping its velocity. A kinematic body follows its
// transform, which teleports it, or MovePosition/MoveRotation, which move it smoothly through the next
// step so that it pushes what it meets. Bodies that stop moving fall asleep and cost next to nothing
// while they sleep; forces, contacts with moving bodies, WakeUp and a static collider under them that
// moves, changes or goes wake them.
//
// A dynamic body that moves farther in one step than it is thick is swept along its path through the
// step, so that a thrown or shot body stops at a thin collider rather than passing it.
//
// Settings (public fields) may change at any time; the body takes them at the next fixed step or the
// next call of one of its operations. Velocities are in metres and radians per second.

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"

#include <limits>

namespace eng {

template <class T> class TypeBuilder;
namespace bullet {
class BulletWorld;
class EntryBuilder;
struct BodyEntry;
struct JointEntry;
} // namespace bullet

// How AddForce and AddTorque act: Force (N, over the step, depends on mass), Acceleration (m/s², over
// the step), Impulse (N·s, at once, depends on mass), VelocityChange (m/s, at once, independent of mass).
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

// Kept as a setting for scene files and the behaviours that choose it; whatever the mode, every dynamic
// body is swept while it moves fast (see above), and a slower one needs no sweep.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

// Axes on which the body may not move or turn (world axes). A bit set.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}

// The settings of a rigid body; Rigidbody carries them as its public fields.
struct RigidbodySettings {
    float Mass = 1.0f;                 // kilograms
    float Drag = 0.0f;                 // linear damping per second
    float AngularDrag = 0.05f;         // angular damping per second
    bool UseGravity = true;
    bool IsKinematic = false;
    RigidbodyInterpolation Interpolation = RigidbodyInterpolation::None;
    eng::CollisionDetectionMode CollisionDetectionMode = eng::CollisionDetectionMode::Discrete;
    RigidbodyConstraints Constraints = RigidbodyConstraints::None;
    // The body never turns faster than this (radians per second); a negative value counts as 0.
    float MaxAngularVelocity = std::numeric_limits<float>::infinity();

    bool operator==(const RigidbodySettings&) const = default;
};

class Rigidbody : public Component, public RigidbodySettings {
public:
    Vec3 GetVelocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);

    // The body's pose in the physics, which may run ahead of an interpolated transform. Setting it
    // teleports the body and its transform at once.
    Vec3 GetPosition() const;
    void SetPosition(Vec3 position);
    Quat GetRotation() const;
    void SetRotation(Quat rotation);
    Vec3 GetWorldCenterOfMass() const;

    // Kinematic moves: the body gets there during the next physics step (a dynamic body is put there).
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `position` with `force` at the body's nearest point, falling off
    // linearly to nothing at `radius` (a radius of 0 reaches everywhere; beyond it nothing happens). The
    // push seems to come from `upwardsModifier` metres below `position`, which lifts bodies.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class bullet::BulletWorld;
    friend class bullet::EntryBuilder;
    friend struct bullet::BodyEntry;
    friend struct bullet::JointEntry;

    // Puts the built body at an object pose the transform was just given.
    void TeleportTo(Vec3 position, Quat rotation);

    bullet::BodyEntry* entry_ = nullptr;  // set while the body is in the world
    // Kept while the body is out of the world and handed to it on entry.
    Vec3 velocity_;
    Vec3 angularVelocity_;
};

} // namespace eng
