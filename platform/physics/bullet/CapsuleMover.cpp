#include "platform/physics/bullet/CapsuleMover.h"

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/BulletWorld.h"

#include <algorithm>
#include <cmath>

namespace eng::bullet {
namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
constexpr float kLeastFacing = 0.25f;  // the skin counts along a move at most four skins ahead

enum class Pass { Up, Side, Down };

struct Mover {
    BulletWorld& world;
    ColliderEntry& self;
    const btConvexShape& shape;
    float skin;
    float minWalkableY;  // cos of the slope limit
    float stepTopY;      // contacts above this height (the feet plus the step offset) are walls
};

// Closest obstacle along a sweep that the capsule meets head-on.
class SweepCallback : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const Mover& mover, const btVector3& direction) : mover_(mover), direction_(direction) {}

    // An object with one collider is decided here. One with several has no link->single and passes
    // for now; addSingleResult decides once the hit names the collider.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == mover_.self.object.get()) return false;
        const ObjectLink* link = ObjectLink::Of(object);
        if (!link || !link->alive || link->trigger) return false;
        return !link->single || mover_.world.Rules().CollidersMeet(mover_.self, *link->single);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const ObjectLink* link = ObjectLink::Of(r.m_hitCollisionObject);
        if (!link->single) {
            ColliderEntry* e = link->Resolve(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!e || !mover_.world.Rules().CollidersMeet(mover_.self, *e)) return m_closestHitFraction;
        }
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        n.normalize();
        // Grazing and receding contacts do not block.
        if (n.dot(direction_) > -1e-3f || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        // Bullet gives this point in world space for a convex sweep, in spite of its name.
        point = r.m_hitPointLocal;
        hit = true;
        return m_closestHitFraction;
    }

    bool hit = false;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

private:
    const Mover& mover_;
    btVector3 direction_;
};

// The deepest overlap of the capsule with something solid it may not pass.
class PenetrationCallback : public btCollisionWorld::ContactResultCallback {
public:
    explicit PenetrationCallback(const Mover& mover) : mover_(mover) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == mover_.self.object.get()) return false;
        const ObjectLink* link = ObjectLink::Of(object);
        return link && link->alive && !link->trigger;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        bool selfFirst = w0->getCollisionObject() == mover_.self.object.get();
        const btCollisionObjectWrapper* other = selfFirst ? w1 : w0;
        const ObjectLink* link = ObjectLink::Of(other->getCollisionObject());
        ColliderEntry* e = link ? link->Resolve(selfFirst ? index1 : index0) : nullptr;
        if (!e || !mover_.world.Rules().CollidersMeet(mover_.self, *e)) return 0;
        // Distances are negative in an overlap and depth starts at zero, so mere touches are
        // passed over and the most negative distance wins.
        if (cp.getDistance() < depth) {
            depth = cp.getDistance();
            // Bullet's normal points from the second object to the first; it is turned where
            // needed so that it leads the capsule out.
            normal = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }

    float depth = 0.0f;
    btVector3 normal{0, 0, 0};

private:
    const Mover& mover_;
};

// Whether the surface right below a contact, just inside it towards the capsule's axis, is one to stand
// on. A capsule resting on a step's edge touches it with a tilted normal; the step's top is still flat.
class ProbeCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    ProbeCallback(const Mover& mover, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), mover_(mover) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectLink* link = ObjectLink::Of(object);
        return object != mover_.self.object.get() && link && link->alive && !link->trigger;
    }

private:
    const Mover& mover_;
};

bool StandableBelow(const Mover& m, Vec3 contact, Vec3 center) {
    // The ray starts 0.05 above the contact and 0.005 towards the axis, and ends 0.1 below the
    // contact. For a step edge at height 0.3 it runs from 0.35 to 0.2 and meets the flat top with
    // a normal y of 1. Finding nothing also counts as standable.
    Vec3 inward = Vec3(center.x - contact.x, 0.0f, center.z - contact.z).Normalized() * 0.005f;
    btVector3 from = ToBt(contact + inward + Vec3(0.0f, 0.05f, 0.0f));
    btVector3 to = from - btVector3(0.0f, 0.15f, 0.0f);
    ProbeCallback probe(m, from, to);
    m.world.Dynamics().rayTest(from, to, probe);
    return !probe.hasHit() || probe.m_hitNormalWorld.y() >= m.minWalkableY;
}

struct SweepHit {
    bool hit = false;
    float distance = 0.0f;
    Vec3 normal;
    Vec3 point;
};

SweepHit Sweep(const Mover& m, Vec3 from, Vec3 direction, float length) {
    SweepCallback callback(m, ToBt(direction));
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(from + direction * length));
    m.world.Dynamics().convexSweepTest(&m.shape, a, b, callback, 0.0f);
    if (!callback.hit) return {};
    return {true, callback.m_closestHitFraction * length, ToVec3(callback.normal), ToVec3(callback.point)};
}

Vec3 Depenetrate(const Mover& m, Vec3 position) {
    btCollisionObject& object = *m.self.object;
    // contactTest reads the pose from the object itself, so the object is moved for each round and
    // put back at the end.
    btTransform saved = object.getWorldTransform();
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
        PenetrationCallback callback(m);
        m.world.Dynamics().contactTest(&object, callback);
        if (callback.depth >= -1e-4f) break;
        // An overlap of 0.02 moves the capsule 0.021 along the normal, a little clear of the
        // surface. Only the deepest overlap is resolved per round, so a corner can take several,
        // and after the last round the position is used as it stands.
        position += ToVec3(callback.normal) * (-callback.depth + 1e-3f);
    }
    object.setWorldTransform(saved);
    return position;
}

struct Slide {
    Vec3 position;
    bool hit = false;
    Vec3 lastNormal;
    Vec3 lastPoint;
    CollisionFlags flags = CollisionFlags::None;
};

// How far the capsule can rise, up to `wanted`, keeping the skin's distance to what is above it.
float FreeRise(const Mover& m, Vec3 position, float wanted) {
    SweepHit above = Sweep(m, position, Vec3::Up(), wanted + m.skin);
    return above.hit ? std::clamp(above.distance - m.skin, 0.0f, wanted) : wanted;
}

// Moves along `motion`, keeping the skin's distance; the sideways pass slides along what it meets.
// Each sweep looks one skin further than the move (measured square to what it meets), so that a
// surface within the skin counts as touched. The downward pass also lifts a capsule that stands
// closer to walkable ground than the skin (placed there, or put there by an earlier move) back out to
// it, so that at rest it always sits at its skin, on a slope as on the flat.
Slide SlideAlong(const Mover& m, Vec3 position, Vec3 motion, Pass pass) {
    Slide out;
    Vec3 remaining = motion;
    Vec3 firstPlane;
    bool hasPlane = false;
    // Straight down, a skin square to a slope lies further away than a skin.
    const float reach = pass == Pass::Down ? m.skin / std::max(m.minWalkableY, kLeastFacing) : m.skin;
    for (int i = 0; i < kSlideIterations; ++i) {
        float length = remaining.Magnitude();
        if (length < 1e-6f) break;
        Vec3 dir = remaining / length;
        SweepHit h = Sweep(m, position, dir, length + reach);
        float facing = h.hit ? std::max(-Vec3::Dot(dir, h.normal), kLeastFacing) : 1.0f;
        if (!h.hit || h.distance > length + m.skin / facing) {
            position += remaining;
            break;
        }
        float travel = std::clamp(h.distance - m.skin / facing, 0.0f, length);
        position += dir * travel;
        out.hit = true;
        out.lastNormal = h.normal;
        out.lastPoint = h.point;
        if (pass == Pass::Up) {
            out.flags = out.flags | CollisionFlags::Above;
            break;
        }
        if (pass == Pass::Down) {
            out.flags = out.flags | (h.normal.y > 0.0f ? CollisionFlags::Below : CollisionFlags::Sides);
            const float inside = m.skin / facing - h.distance;
            if (inside > 0.0f && h.normal.y >= m.minWalkableY) position.y += FreeRise(m, position, inside);
            break;
        }
        Vec3 plane = h.normal;
        if (h.normal.y < m.minWalkableY || h.point.y > m.stepTopY) {
            // Too steep to climb: a wall, whatever its tilt.
            plane = Vec3(h.normal.x, 0.0f, h.normal.z).Normalized();
            out.flags = out.flags | CollisionFlags::Sides;
            if (plane == Vec3::Zero()) break;
        }
        Vec3 left = dir * (length - travel);
        Vec3 slid = left - plane * Vec3::Dot(left, plane);
        if (hasPlane) {
            Vec3 crease = Vec3::Cross(firstPlane, plane).Normalized();
            slid = crease * Vec3::Dot(left, crease);
        }
        firstPlane = plane;
        hasPlane = true;
        if (Vec3::Dot(slid, motion) <= 0.0f) break;
        remaining = slid;
    }
    out.position = position;
    return out;
}

// One try at the move; false when a step up ends on a surface too steep to stand on.
bool Attempt(const Mover& m, Vec3 start, Vec3 motion, float stepUp, CapsuleMove& out) {
    CollisionFlags flags = CollisionFlags::None;
    Vec3 p = start;
    float up = std::max(motion.y, 0.0f);
    float rise = up + stepUp;
    if (rise > 0.0f) {
        Slide s = SlideAlong(m, p, {0.0f, rise, 0.0f}, Pass::Up);
        p = s.position;
        flags = flags | s.flags;
    }
    // The height won beyond the asked rise, which the down pass gives back. With stepUp 0.3,
    // motion.y -0.05 and a ceiling after 0.1, gained is 0.1 and the drop 0.15.
    float gained = std::clamp(p.y - start.y - up, 0.0f, stepUp);
    Vec3 horizontal{motion.x, 0.0f, motion.z};
    if (horizontal.SqrMagnitude() > 0.0f) {
        Slide s = SlideAlong(m, p, horizontal, Pass::Side);
        p = s.position;
        flags = flags | s.flags;
    }
    float drop = std::max(-motion.y, 0.0f) + gained;
    if (drop > 0.0f) {
        Slide s = SlideAlong(m, p, {0.0f, -drop, 0.0f}, Pass::Down);
        // The step landed higher than the step offset, or on a slope too steep to stand on.
        bool tooHigh = s.hit && s.lastPoint.y > m.stepTopY;
        bool tooSteep = s.hit && s.lastNormal.y < m.minWalkableY && !StandableBelow(m, s.lastPoint, s.position);
        // Returning here leaves out untouched, so the caller can start over. Without a step up the
        // landing is accepted as it is and the result is always true.
        if (stepUp > 0.0f && (tooHigh || tooSteep)) return false;
        p = s.position;
        flags = flags | s.flags;
    }
    out.position = p;
    out.flags = flags;
    return true;
}

} // namespace

CapsuleMove MoveCapsule(BulletWorld& world, ColliderEntry& self, const CharacterController& controller, Vec3 start,
                        Vec3 motion, bool wasGrounded) {
    // The cast is unchecked: self must be a built entry with a capsule shape and a Bullet object
    // of its own.
    const auto& capsule = static_cast<const btCapsuleShape&>(*self.shape.shape);
    // The margin taken off the cosine keeps a slope exactly at the limit walkable despite
    // rounding: 45 degrees gives about 0.7070 instead of 0.7071.
    Mover m{world,
            self,
            capsule,
            std::max(controller.SkinWidth, 1e-3f),
            std::cos(std::clamp(controller.SlopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad) - 1e-4f,
            0.0f};
    Vec3 position = Depenetrate(m, start);
    // getHalfHeight leaves out the round caps, so the radius is taken off too. With the centre at
    // 1.0, half height 0.5, radius 0.5 and step offset 0.3, the feet are at 0 and stepTopY is 0.3.
    // It needs the freed position, hence it is set only now.
    m.stepTopY = position.y - capsule.getHalfHeight() - capsule.getRadius() + std::max(controller.StepOffset, 0.0f);
    CapsuleMove out;
    bool sideways = motion.x != 0.0f || motion.z != 0.0f;
    // In the air or without sideways motion no step is tried, so a falling or jumping capsule is
    // not lifted onto ledges.
    float step = wasGrounded && sideways ? std::max(controller.StepOffset, 0.0f) : 0.0f;
    if (step > 0.0f && Attempt(m, position, motion, step, out)) return out;
    Attempt(m, position, motion, 0.0f, out);
    return out;
}

} // namespace eng::bullet
