/*
 * Tells moves made by the scene from moves made by the physics by comparing each transform's pose
 * version with the stamp kept in its entry. Before a step, RefreshSettings finds what needs
 * rebuilding or refiltering and SyncPoses hands outside moves to Bullet. After it, WriteBack
 * shifts the latest pose into the previous one and stores the new one, and Interpolate works from
 * that pair. Poses written here are stamped again through TookPose, so they do not come back as
 * outside moves.
 */
#include "platform/physics/bullet/PoseSync.h"

#include "platform/physics/Collider.h"
#include "platform/physics/bullet/BodyEntry.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/physics/bullet/ColliderEntry.h"
#include "platform/scene/Clock.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace eng::bullet {
namespace {

// A compound child whose object moved against its body's object: the body's shape must change.
bool MovedOnBody(const ColliderEntry& e) {
    Vec3 p;
    Quat q;
    e.ShapePose(p, q);
    const Transform& bt = e.body->transform;
    Quat inverse = Quat::Inverse(bt.GetRotation());
    // The child's pose in the body's frame, taken from the centre of mass, since the compound's
    // children are placed around it.
    btTransform now = ToBt(inverse * (p - bt.GetPosition()) - e.body->centerOfMass, inverse * q);
    const btTransform& built = e.body->compound->getChildTransform(e.childIndex);
    // Squared distance, so the limit is 1e-5 units. The dot product is the cosine of half the
    // angle between the rotations, so 1e-6 allows about 0.16 degrees; its absolute value is used
    // because q and -q are the same rotation.
    return (now.getOrigin() - built.getOrigin()).length2() > 1e-10f ||
           std::fabs(std::fabs(now.getRotation().dot(built.getRotation())) - 1.0f) > 1e-6f;
}

} // namespace

void PoseSync::RefreshSettings() {
    const float fixedStep = world_.GetFixedStep();
    for (auto& b : world_.Bodies()) {
        if (b->body) b->ApplySettings(fixedStep);
    }
    for (auto& up : world_.Colliders()) {
        ColliderEntry& e = *up;
        Collider& c = e.collider;
        // Checked ahead of the dirty test, so a collider already waiting for a rebuild still has
        // its new layer taken.
        if (int layer = e.gameObject.GetLayer(); layer != e.layer) {
            e.layer = layer;
            world_.Rules().MarkChanged(e);
        }
        if (e.dirty) continue;
        const Transform& t = e.gameObject.GetTransform();
        std::uint64_t version = t.GetPoseVersion();
        bool changed = !(c.DescribeShape() == e.desc) || !(c.Material == e.material);
        // A character's collider counts as no trigger whatever its flag says.
        if ((c.IsTrigger && !e.character) != e.trigger) {
            world_.Attach(e, e.body);
            continue;
        }
        if (version != e.poseVersion) {
            changed = changed || !(t.GetLossyScale() == e.scale);
            // A collider with its own object keeps the old stamp here, so that SyncPoses still
            // sees the move. The others are stamped now, and matter only if they moved against the
            // body, not along with it.
            if (!e.OwnsObject()) {
                if (!changed && e.childIndex >= 0 && e.body->compound && MovedOnBody(e)) world_.MarkDirty(*e.body);
                e.poseVersion = version;
            }
        }
        if (changed) world_.MarkDirty(e);
    }
}

void PoseSync::SyncPoses() {
    for (auto& up : world_.Bodies()) {
        BodyEntry& b = *up;
        if (!b.body || !b.inWorld) continue;
        const Transform& t = b.transform;
        std::uint64_t version = t.GetPoseVersion();
        bool moved = b.moveToPosition || b.moveToRotation;
        if (moved) {
            Vec3 p;
            Quat q;
            b.ObjectFromBody(b.body->getWorldTransform(), p, q);
            // A transform set since the last stamp replaces the physics pose as the base, and the
            // requested parts then go on top: with the transform at (0, 5, 0) and a move to (1, 0,
            // 0), the position is (1, 0, 0) and the rotation is the transform's.
            if (version != b.poseVersion) {
                p = t.GetPosition();
                q = t.GetRotation();
            }
            if (b.moveToPosition) p = b.movePosition;
            if (b.moveToRotation) q = b.moveRotation.Normalized();
            if (b.IsKinematic()) {
                // The move flags stay set, because WriteBack reads them to know that this
                // kinematic body has a new pose, and clears them.
                b.kinematicTarget.target = b.BodyFromObject(p, q);
            } else {
                b.Teleport(p, q);
                b.moveToPosition = b.moveToRotation = false;
            }
        } else if (version != b.poseVersion) {
            b.Teleport(t.GetPosition(), t.GetRotation());
            b.poseVersion = version;
        }
        // A sleeping body has no velocity (and its memory is left alone).
        b.preStepVelocity = b.body->isActive() ? ToVec3(b.body->getLinearVelocity()) : Vec3::Zero();
    }
    for (auto& up : world_.Colliders()) {
        ColliderEntry& e = *up;
        if (e.object && e.inWorld && e.gameObject.GetTransform().GetPoseVersion() != e.poseVersion) e.SyncObjectPose();
    }
}

void PoseSync::WriteBack() {
    for (auto& up : world_.Bodies()) {
        BodyEntry& b = *up;
        if (!b.body || !b.inWorld) continue;
        if (b.IsKinematic()) {
            if (!b.moveToPosition && !b.moveToRotation) continue;
            b.moveToPosition = b.moveToRotation = false;
        } else {
            bool active = b.body->isActive();
            // A body that has just fallen asleep is written once more, so its transform ends at
            // the resting pose and not at an interpolated one; from the next step on both flags
            // are false and it is skipped.
            if (!active && !b.wasActive) continue;
            b.wasActive = active;
        }
        Vec3 p;
        Quat q;
        b.ObjectFromBody(b.body->getWorldTransform(), p, q);
        b.transform.SetPositionAndRotation(p, q);
        // Has to come before the latest pose is overwritten, or Interpolate would blend between
        // two equal poses.
        b.previousPosition = b.latestPosition;
        b.previousRotation = b.latestRotation;
        b.latestPosition = p;
        b.latestRotation = q;
        TookPose(b);
    }
}

void PoseSync::TookPose(BodyEntry& b) {
    // Read after the transform was set, since setting it changes the version.
    b.poseVersion = b.transform.GetPoseVersion();
    // The body's own move is no change of its colliders' placement.
    if (b.link.single) {
        b.link.single->poseVersion = b.poseVersion;
        return;
    }
    for (ColliderEntry* e : b.solids) {
        // Solids on child objects have transforms of their own, so their own versions are read;
        // the rest share the body's.
        e->poseVersion = b.solidsOnChildren ? e->gameObject.GetTransform().GetPoseVersion() : b.poseVersion;
    }
}

void PoseSync::Interpolate(const Clock& clock) {
    if (clock.FixedDeltaTime <= 0.0f) return;
    float ahead = static_cast<float>(clock.Time - clock.FixedTime);
    // How far the display is into the next step: 0.005 s past a step of 0.02 s gives 0.25, a
    // quarter of the way from the previous pose to the latest.
    float alpha = std::clamp(ahead / clock.FixedDeltaTime, 0.0f, 1.0f);
    for (auto& up : world_.Bodies()) {
        BodyEntry& b = *up;
        if (!b.body || !b.inWorld || b.IsKinematic() || !b.wasActive) continue;
        RigidbodyInterpolation mode = b.rigidbody.Interpolation;
        if (mode == RigidbodyInterpolation::None) continue;
        Vec3 p;
        Quat q;
        if (mode == RigidbodyInterpolation::Interpolate) {
            p = Vec3::Lerp(b.previousPosition, b.latestPosition, alpha);
            q = Quat::Slerp(b.previousRotation, b.latestRotation, alpha);
        } else {
            // Extrapolation runs on from the latest pose by the unclamped time: 2 units per second
            // for 0.005 s adds 0.01.
            p = b.latestPosition + ToVec3(b.body->getLinearVelocity()) * ahead;
            Vec3 w = ToVec3(b.body->getAngularVelocity());
            float speed = w.Magnitude();
            // The angular velocity is both axis and speed in radians per second; near zero it
            // gives no usable axis, so the rotation is kept.
            q = speed > 1e-6f ? Quat::AngleAxis(speed * ahead * Mathf::Rad2Deg, w) * b.latestRotation : b.latestRotation;
        }
        b.transform.SetPositionAndRotation(p, q);
        // Without this stamp the next SyncPoses would teleport the body to its displayed pose.
        TookPose(b);
    }
}

} // namespace eng::bullet
