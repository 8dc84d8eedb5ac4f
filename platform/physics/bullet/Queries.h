#pragma once
// Ray casts, sphere casts and sphere overlaps against a BulletWorld, filtered by layer mask and by
// whether triggers count. Compound bodies are filtered per child collider.

#include "platform/core/LayerMask.h"
#include "platform/physics/RaycastHit.h"

#include <vector>

namespace eng::bullet {

class BulletWorld;

struct QueryFilter {
    LayerMask mask;
    bool hitTriggers;
};

class Queries {
public:
    explicit Queries(BulletWorld& world) : world_(world) {}

    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter, RaycastHit& hit) const;
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter) const;
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, QueryFilter filter,
                    RaycastHit& hit) const;
    // Appends the colliders touching the sphere (each once, by creation order); stops at the first
    // when `firstOnly`.
    void OverlapSphere(Vec3 position, float radius, QueryFilter filter, bool firstOnly,
                       std::vector<Collider*>& out) const;

private:
    BulletWorld& world_;
};

} // namespace eng::bullet
