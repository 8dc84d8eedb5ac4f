/*
 * Adds steps of its own around those of Bullet's discrete world. Within a step, motion is
 * predicted for awake bodies, fast compound bodies are swept with a sphere to place contacts ahead
 * of them, and after the solver angular speeds are capped before poses move. The sweep filters its
 * hits through the broadphase, the dispatcher and the pair rules, so that a body is stopped only
 * by what it would collide with. Its manifolds join Bullet's own predictive list and are released
 * with it. Two counters let a step skip the sweep or the cap when no body uses them.
 */
#include "platform/physics/bullet/EngineDynamicsWorld.h"

#include "platform/physics/bullet/BodyEntry.h"
#include "platform/physics/bullet/BulletWorld.h"
#include "platform/physics/bullet/ColliderEntry.h"
#include "platform/physics/bullet/PairRules.h"

#include <algorithm>
#include <cmath>

namespace eng::bullet {
namespace {

// A compound body meets a collider when one of its solids does.
bool SolidsMeet(const BodyEntry& body, const ColliderEntry& other) {
    const PairRules& rules = body.world.Rules();
    // A body without solids meets nothing, since any_of is false for an empty range.
    return std::any_of(body.solids.begin(), body.solids.end(),
                       [&](const ColliderEntry* part) { return rules.CollidersMeet(*part, other); });
}

// The nearest object a compound body's swept sphere would hit: not the body itself, only what the pair
// rules let its solids meet and what it would push against, and only when moving into it.
class SweptSphereCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweptSphereCallback(btCollisionObject& self, const btVector3& from, const btVector3& to, btOverlappingPairCache& pairs,
                        btDispatcher& dispatcher, btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), self_(self), pairs_(pairs), dispatcher_(dispatcher),
          allowedPenetration_(allowedPenetration) {
        // The sweep filters as the body itself does. The body must be in the world here, as its
        // broadphase handle is read without a null check.
        m_collisionFilterGroup = self.getBroadphaseHandle()->m_collisionFilterGroup;
        m_collisionFilterMask = self.getBroadphaseHandle()->m_collisionFilterMask;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &self_ || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
        if (!pairs_.needsBroadphaseCollision(proxy, self_.getBroadphaseHandle())) return false;
        // needsResponse leaves out objects without contact response, such as triggers, which must
        // not stop a body.
        return dispatcher_.needsCollision(&self_, other) && dispatcher_.needsResponse(&self_, other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // Returning here without calling the base leaves the closest fraction as it was, so a
        // rejected hit does not hide one farther away.
        if (result.m_hitCollisionObject == &self_ || !result.m_hitCollisionObject->hasContactResponse()) return 1.0f;
        const btVector3 motion = m_convexToWorld - m_convexFromWorld;
        // Keeps only hits the motion runs into. With an allowed penetration of 0.01, a motion of
        // 0.5 straight into a surface gives -0.5 and goes on; sliding along it gives 0 and is
        // dropped.
        if (result.m_hitNormalLocal.dot(motion) >= -allowedPenetration_) return 1.0f;
        const ObjectLink* self = ObjectLink::Of(&self_);
        const ObjectLink* hit = ObjectLink::Of(result.m_hitCollisionObject);
        if (self && self->body && hit) {
            // The pair rules work on colliders, so the hit object is first resolved to the one
            // struck, with -1 when the sweep gives no shape info. A hit that resolves to no
            // collider is ignored.
            const ColliderEntry* other = hit->Resolve(result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1);
            if (!other || !SolidsMeet(*self->body, *other)) return 1.0f;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    btCollisionObject& self_;
    btOverlappingPairCache& pairs_;
    btDispatcher& dispatcher_;
    btScalar allowedPenetration_;
};

} // namespace

void EngineDynamicsWorld::ListPredictive(std::vector<const btPersistentManifold*>& out) const {
    out.clear();
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) out.push_back(m_predictiveManifolds[i]);
    std::sort(out.begin(), out.end());
}

// Bullet damps and predicts every dynamic body, asleep or not; a sleeping body has no velocity, so for
// it both leave everything as it was, and it is skipped. (A body woken during the step is moved by
// integrateTransforms, which predicts afresh.)
void EngineDynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isStaticOrKinematicObject() || !body.isActive()) continue;
        body.applyDamping(timeStep);
        // Writes only the interpolation transform; the body's real pose does not move until
        // integrateTransforms.
        body.predictIntegratedTransform(timeStep, body.getInterpolationWorldTransform());
    }
}

void EngineDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // Must come first: Bullet's version releases the previous predictive manifolds before it makes
    // new ones, and would drop those added below.
    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    if (sweptCompounds_ == 0) return;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        // A motion threshold of 0 means that continuous collision is off for the body.
        if (body.isActive() && !body.isStaticOrKinematicObject() && body.getCollisionShape()->isCompound() &&
            body.getCcdMotionThreshold() > 0.0f) {
            SweepCompound(body, timeStep);
        }
    }
}

void EngineDynamicsWorld::SweepCompound(btRigidBody& body, btScalar timeStep) {
    btTransform predicted;
    body.predictIntegratedTransform(timeStep, predicted);
    const btTransform& from = body.getWorldTransform();
    const btVector3 motion = predicted.getOrigin() - from.getOrigin();
    // Compares squares to save a root. With a threshold of 0.1 and a step of 1/60 s, 3 m/s moves
    // 0.05 and is not swept, while 30 m/s moves 0.5 and is.
    if (motion.length2() <= body.getCcdSquareMotionThreshold()) return;
    SweptSphereCallback sweep(body, from.getOrigin(), predicted.getOrigin(), *getBroadphase()->getOverlappingPairCache(),
                              *getDispatcher(), getDispatchInfo().m_allowedCcdPenetration);
    btSphereShape sphere(body.getCcdSweptSphereRadius());
    // The end pose keeps the starting rotation, as turning makes no difference to a sphere.
    convexSweepTest(&sphere, from, btTransform(from.getBasis(), predicted.getOrigin()), sweep);
    if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1.0f) return;
    // As Bullet places it: on the sphere's centre where it touches, as far ahead as the sphere may
    // still go along the hit normal, without bounce.
    const btVector3 travel = motion * sweep.m_closestHitFraction;
    const btVector3 pointB = from.getOrigin() + travel;
    const btCollisionObject& hit = *sweep.m_hitCollisionObject;
    btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, &hit);
    // The list takes charge of the manifold: it is given back to the dispatcher when the
    // predictive contacts are released.
    m_predictiveManifolds.push_back(manifold);
    // Point A is the body's own origin, and the distance is the free travel along the normal. A
    // motion of (0, -2, 0) that hits a floor at fraction 0.25 travels 0.5 down, so with normal (0,
    // 1, 0) the distance is 0.5. Being positive, it lets the solver allow that much approach and
    // no more.
    btManifoldPoint point(btVector3(0, 0, 0), hit.getWorldTransform().inverse() * pointB, sweep.m_hitNormalWorld,
                          travel.dot(-sweep.m_hitNormalWorld));
    // The flag marks the point as predictive, because its distance may be larger than Bullet
    // accepts for an ordinary contact.
    btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
    added.m_combinedRestitution = 0;
    added.m_combinedFriction = gCalculateCombinedFrictionCallback(&body, &hit);
    added.m_positionWorldOnA = from.getOrigin();
    added.m_positionWorldOnB = pointB;
}

void EngineDynamicsWorld::integrateTransforms(btScalar timeStep) {
    if (angularCapped_ > 0) {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody& body = *m_nonStaticRigidBodies[i];
            if (body.isStaticOrKinematicObject()) continue;
            const ObjectLink* link = ObjectLink::Of(&body);
            if (!link || !link->body) continue;
            const float cap = link->body->maxAngularSpeed;
            const btVector3 w = body.getAngularVelocity();
            const btScalar speed2 = w.length2();
            // Scales the vector and keeps its axis: a cap of 7 turns (0, 14, 0) into (0, 7, 0). An
            // infinite cap never passes the test, and a speed of zero can't either, so the
            // division is sound.
            if (speed2 > cap * cap) body.setAngularVelocity(w * (cap / std::sqrt(speed2)));
        }
    }
    // Bullet turns the bodies by their angular velocity here, so a cap applied later would miss
    // this step's rotation.
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

} // namespace eng::bullet
