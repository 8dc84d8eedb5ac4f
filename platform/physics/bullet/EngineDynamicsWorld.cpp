/*
 * Lists the step's continuous-collision manifolds in address order and limits angular speed just
 * before Bullet moves the bodies.
 */
#include "platform/physics/bullet/EngineDynamicsWorld.h"

#include "platform/physics/bullet/BodyEntry.h"

#include <algorithm>
#include <cmath>

namespace eng::bullet {

void EngineDynamicsWorld::ListPredictive(std::vector<const btPersistentManifold*>& out) const {
    out.clear();
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) out.push_back(m_predictiveManifolds[i]);
    std::sort(out.begin(), out.end());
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
            // Scaling keeps the axis: w = (0, 6, 8) has speed2 100, so a cap of 5 multiplies it by
            // 0.5 to (0, 3, 4). Comparing squares saves the root for bodies within their cap.
            if (speed2 > cap * cap) body.setAngularVelocity(w * (cap / std::sqrt(speed2)));
        }
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

} // namespace eng::bullet
