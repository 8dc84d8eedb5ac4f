#pragma once
// Bullet's discrete dynamics world with what the facility needs beyond it: the manifolds the solver
// made for continuous collision (which stand for no real contact), and the cap on bodies' angular
// speed, applied after the solver and before the step moves the bodies.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace eng::bullet {

class EngineDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // This step's continuous-collision manifolds, sorted for binary search.
    void ListPredictive(std::vector<const btPersistentManifold*>& out) const;

    // How many bodies have a finite angular speed cap; with none the step looks at no body for it.
    void CountAngularCap(int delta) { angularCapped_ += delta; }

protected:
    void integrateTransforms(btScalar timeStep) override;

private:
    int angularCapped_ = 0;
};

} // namespace eng::bullet
