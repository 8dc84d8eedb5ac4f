#pragma once
// A collider while it is in the world: its built shape and, unless it is a solid part of a rigid
// body, its own collision object (static colliders, triggers, character controllers).

#include "platform/core/Quat.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/bullet/ObjectLink.h"
#include "platform/physics/bullet/ShapeBuilder.h"

#include <btBulletCollisionCommon.h>

#include <memory>

namespace eng {
class Collider;
class GameObject;
} // namespace eng

namespace eng::bullet {

class BulletWorld;

struct ColliderEntry {
    ColliderEntry(BulletWorld& world, Collider& collider, bool character);
    ~ColliderEntry();
    ColliderEntry(const ColliderEntry&) = delete;
    ColliderEntry& operator=(const ColliderEntry&) = delete;

    // Has a collision object of its own rather than being part of a body's shape.
    bool OwnsObject() const { return body == nullptr || trigger; }
    // World pose of the shape (its centre and the object's rotation, upright shapes unrotated).
    void ShapePose(Vec3& position, Quat& rotation) const;
    // Sets the own object's pose from the transform and refreshes its bounds in the broadphase.
    void SyncObjectPose();
    // Takes the collider's current geometry, scale, material and layer and builds its shape from them.
    void RebuildShape(bool allowTriangles);
    bool HasObject() const { return object != nullptr; }

    // What the step reads for every collider and contact comes first, packed together.
    BulletWorld& world;
    Collider& collider;
    GameObject& gameObject;           // the collider's object (its transform is read every step)
    BodyEntry* body = nullptr;        // attached rigid body
    const std::uint64_t id;           // the collider's instance id
    ObjectLink link;                  // user pointer of `object`
    std::uint64_t poseVersion = ~std::uint64_t{0};
    int layer = 0;
    int livePairs = 0;                // contact pairs the tracker holds for this collider
    int childIndex = -1;              // index in the body's compound shape, or -1
    const bool character;
    bool trigger = false;             // IsTrigger as built
    bool ignoresPairs = false;        // some pair with this collider is ignored
    bool pairRulesChanged = false;    // its pairs must be filtered again
    bool inWorld = false;             // `object` is in the Bullet world
    bool dirty = false;               // shape or object must be rebuilt
    bool queued = false;              // listed for the next flush
    PhysicsMaterial material;
    ColliderShape desc;               // the geometry the shape was built from
    Vec3 scale = Vec3::One();         // lossy scale baked into the shape
    BuiltShape shape;
    std::unique_ptr<btCollisionObject> object;  // own object, when OwnsObject()
};

} // namespace eng::bullet
