/*
 * Runs ray, sphere-sweep and sphere-overlap tests through Bullet's result callbacks and turns what
 * they report into colliders. Filtering happens twice: needsCollision turns down whole objects
 * early, and addSingleResult checks the collider actually named, which for a compound body is
 * known only then. Casts record hits as fractions of the cast segment, and ToHit turns these into
 * distances. Each query checks its input first, then flushes the world, then runs the Bullet test.
 */
#include "platform/physics/bullet/Queries.h"

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace eng::bullet {
namespace {

// Far enough for any scene, near enough for Bullet's single precision.
constexpr float kMaxCast = 1e5f;

bool Accepts(const ColliderEntry& e, const QueryFilter& f) {
    // The layer is read from the game object rather than from the entry's copy, so a change counts
    // before RefreshSettings has seen it.
    return e.link.alive && f.mask.Contains(e.collider.GetGameObject().GetLayer()) && (f.hitTriggers || !e.trigger);
}

bool ObjectAccepts(const btCollisionObject* object, const QueryFilter& f) {
    const ObjectLink* link = ObjectLink::Of(object);
    if (!link || !link->alive) return false;
    // A compound body passes whole, because its children may differ in layer and trigger flag;
    // they are checked one by one when a result names them.
    return !link->single || Accepts(*link->single, f);
}

// The collider a ray or sweep result names, if the filter takes it.
ColliderEntry* Accepted(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info, const QueryFilter& f) {
    const ObjectLink* link = ObjectLink::Of(object);
    if (!link) return nullptr;
    // For compound shapes Bullet reports the child index in m_triangleIndex. In a single mesh the
    // same field is a real triangle number, but there Resolve needs no index. Without shape info,
    // -1 makes Resolve fall back to the first child.
    ColliderEntry* e = link->Resolve(!link->single && info ? info->m_triangleIndex : -1);
    return e && Accepts(*e, f) ? e : nullptr;
}

// A hit in world space; fraction runs from 0 at the start of the cast to 1 at its end.
struct Hit {
    float fraction;
    btVector3 normal;
    btVector3 point;
    ColliderEntry* collider;
};

class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, QueryFilter filter, bool all)
        : from_(from), to_(to), filter_(filter), all_(all) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderEntry* e = Accepted(r.m_collisionObject, r.m_localShapeInfo, filter_);
        // Returning the unchanged fraction keeps the full range open, so a refused collider does
        // not hide what lies behind it.
        if (!e) return m_closestHitFraction;
        // Bullet may give the normal in the object's own space; as a direction it needs only the
        // rotation, not the position.
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Hit hit{r.m_hitFraction, normal.normalized(), from_.lerp(to_, r.m_hitFraction), e};
        m_collisionObject = r.m_collisionObject;
        // Shrinking the closest fraction makes Bullet pass over anything farther, so the last hit
        // stored is the nearest. When all hits are wanted the fraction is left alone, or colliders
        // behind the first would be lost.
        if (!all_) {
            m_closestHitFraction = r.m_hitFraction;
            closest = hit;
            found = true;
            return r.m_hitFraction;
        }
        // One collider can be reported several times, for instance by several triangles of a mesh.
        // Only its nearest hit is kept: 0.6 followed by 0.4 leaves one entry at 0.4.
        auto same = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.collider == e; });
        if (same == hits.end()) {
            hits.push_back(hit);
        } else if (hit.fraction < same->fraction) {
            *same = hit;
        }
        return m_closestHitFraction;
    }

    std::vector<Hit> hits;   // every collider, when asked for all
    Hit closest{};
    bool found = false;

private:
    btVector3 from_, to_;
    QueryFilter filter_;
    bool all_;
};

class SweepCallback : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepCallback(QueryFilter filter) : filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // What the sphere overlaps where it starts is not hit.
        if (r.m_hitFraction <= 0.0f || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        ColliderEntry* e = Accepted(r.m_hitCollisionObject, r.m_localShapeInfo, filter_);
        if (!e) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        // Despite its name, Bullet gives m_hitPointLocal for convex sweeps in world space, so it
        // is used as it is.
        hit = Hit{r.m_hitFraction, normal.normalized(), r.m_hitPointLocal, e};
        found = true;
        return m_closestHitFraction;
    }

    bool found = false;
    Hit hit{};

private:
    QueryFilter filter_;
};

class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject& probe, QueryFilter filter, bool firstOnly, std::vector<ColliderEntry*>& out)
        : probe_(probe), filter_(filter), firstOnly_(firstOnly), out_(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The early stop works per object: once something was found no further object is tested,
        // but a compound body already under test can still add several children.
        if (firstOnly_ && !out_.empty()) return false;
        return ObjectAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // The probe can arrive on either side of the contact, so the other side has to be worked
        // out each time.
        bool probeFirst = w0->getCollisionObject() == &probe_;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        // Bullet also reports points that are still slightly apart; only touching or overlapping
        // ones count.
        if (cp.getDistance() > 0.0f) return 0;
        // The shape in the wrapper can be the compound's child itself, whose user pointer names
        // the collider directly. If it has none, the object's link and the reported index are used
        // instead.
        auto* e = static_cast<ColliderEntry*>(other->getCollisionShape()->getUserPointer());
        if (!e) {
            const ObjectLink* link = ObjectLink::Of(other->getCollisionObject());
            e = link ? link->Resolve(probeFirst ? index1 : index0) : nullptr;
        }
        // A collider can yield several contact points, so it is looked up first to be listed once.
        if (e && Accepts(*e, filter_) && std::find(out_.begin(), out_.end(), e) == out_.end()) out_.push_back(e);
        return 0;
    }

private:
    const btCollisionObject& probe_;
    QueryFilter filter_;
    bool firstOnly_;
    std::vector<ColliderEntry*>& out_;
};

RaycastHit ToHit(const Hit& h, float length) {
    RaycastHit out;
    out.Point = ToVec3(h.point);
    out.Normal = ToVec3(h.normal);
    out.Distance = h.fraction * length;
    out.Collider = &h.collider->collider;
    return out;
}

} // namespace

bool Queries::Raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter, RaycastHit& hit) const {
    Vec3 dir = direction.Normalized();
    float length = std::min(maxDistance, kMaxCast);
    // Written as a negated comparison so that a NaN distance is turned down along with zero and
    // negative ones.
    if (dir == Vec3::Zero() || !(length > 0.0f)) return false;
    world_.Flush();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCallback callback(from, to, filter, false);
    world_.Dynamics().rayTest(from, to, callback);
    if (!callback.found) return false;
    // Written only on success, so the caller's hit stays untouched when nothing was found.
    hit = ToHit(callback.closest, length);
    return true;
}

std::vector<RaycastHit> Queries::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter) const {
    std::vector<RaycastHit> out;
    Vec3 dir = direction.Normalized();
    float length = std::min(maxDistance, kMaxCast);
    if (dir == Vec3::Zero() || !(length > 0.0f)) return out;
    world_.Flush();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCallback callback(from, to, filter, true);
    world_.Dynamics().rayTest(from, to, callback);
    // Bullet reports objects in the order it comes across them, not by distance.
    std::sort(callback.hits.begin(), callback.hits.end(), [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
    out.reserve(callback.hits.size());
    for (const Hit& h : callback.hits) out.push_back(ToHit(h, length));
    return out;
}

bool Queries::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, QueryFilter filter,
                         RaycastHit& hit) const {
    Vec3 dir = direction.Normalized();
    float length = std::min(maxDistance, kMaxCast);
    if (dir == Vec3::Zero() || !(length > 0.0f) || !(radius > 0.0f)) return false;
    world_.Flush();
    btSphereShape sphere(radius);
    SweepCallback callback(filter);
    // A sphere looks the same in any rotation, so only its centre moves. The resulting distance is
    // how far the centre travels before it touches, not how far away the hit point is.
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    world_.Dynamics().convexSweepTest(&sphere, from, to, callback);
    if (!callback.found) return false;
    hit = ToHit(callback.hit, length);
    return true;
}

void Queries::OverlapSphere(Vec3 position, float radius, QueryFilter filter, bool firstOnly,
                            std::vector<Collider*>& out) const {
    if (!(radius > 0.0f)) return;
    world_.Flush();
    btSphereShape sphere(radius);
    // The probe is never added to the world; it and its shape only have to outlive the contact
    // test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    // A separate list is needed because the first-only test asks whether it is empty, and the
    // caller's list may already hold colliders.
    std::vector<ColliderEntry*> found;
    OverlapCallback callback(probe, filter, firstOnly, found);
    world_.Dynamics().contactTest(&probe, callback);
    // Sorting by id makes the order independent of how the broadphase visits the objects.
    std::sort(found.begin(), found.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    for (ColliderEntry* e : found) out.push_back(&e->collider);
}

} // namespace eng::bullet
