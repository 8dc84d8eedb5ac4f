/*
 * Keeps a collider's built shape and the pose of its own collision object in line with the scene.
 * ShapePose works from the description RebuildShape last stored, so a changed centre moves the
 * object only after a rebuild.
 */
#include "platform/physics/bullet/ColliderEntry.h"

#include "platform/physics/Collider.h"
#include "platform/physics/bullet/BodyEntry.h"
#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace eng::bullet {

ColliderEntry::ColliderEntry(BulletWorld& world_, Collider& collider_, bool character_)
    : world(world_), collider(collider_), gameObject(collider_.GetGameObject()), id(collider_.GetInstanceId()),
      character(character_) {
    link.single = this;
    link.ownMotion = character ? Motion::Kinematic : Motion::Static;
}

ColliderEntry::~ColliderEntry() = default;

void ColliderEntry::ShapePose(Vec3& position, Quat& rotation) const {
    const Transform& t = gameObject.GetTransform();
    // The centre goes through the whole transform even for an upright shape, so tilting the object
    // still shifts it; only the rotation is dropped.
    position = t.TransformPoint(desc.Center);
    rotation = desc.Upright ? Quat::Identity() : t.GetRotation();
}

// The entry must already have its own object. Outside the world it just takes the pose, with no
// bounds to refresh.
void ColliderEntry::SyncObjectPose() {
    Vec3 p;
    Quat q;
    ShapePose(p, q);
    if (inWorld) world.WakeBodiesAround(*object);
    object->setWorldTransform(ToBt(p, q));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    if (inWorld) {
        world.Dynamics().updateSingleAabb(object.get());
        world.WakeBodiesAround(*object);
    }
    poseVersion = gameObject.GetTransform().GetPoseVersion();
}

void ColliderEntry::RebuildShape(bool allowTriangles) {
    desc = collider.DescribeShape();
    scale = gameObject.GetTransform().GetLossyScale();
    material = collider.Material;
    layer = gameObject.GetLayer();
    shape = BuildShape(desc, scale, allowTriangles);
    // Leads from the Bullet shape back to this entry.
    shape.shape->setUserPointer(this);
}

} // namespace eng::bullet
