#pragma once
// What a Bullet collision object stands for: its user pointer. Filters, queries and the contact
// tracker read it to find the colliders and the body behind an object.

#include <btBulletCollisionCommon.h>

#include <cstdint>

namespace eng::bullet {

struct BodyEntry;
struct ColliderEntry;

enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

struct ObjectLink {
    // The link of a collision object; null for objects that are not the world's own.
    static const ObjectLink* Of(const btCollisionObject* object) {
        return object ? static_cast<const ObjectLink*>(object->getUserPointer()) : nullptr;
    }

    // The collider a manifold point or query result names: the object's own, or a compound child.
    ColliderEntry* Resolve(int childIndex) const;

    ColliderEntry* single = nullptr;  // the one collider of the object; null for a compound body
    BodyEntry* body = nullptr;        // the rigid body it moves with, or null
    Motion ownMotion = Motion::Static;  // for objects without a body: static colliders, characters
    bool trigger = false;
    bool alive = true;                // false once its collider or body left the world
};

} // namespace eng::bullet
