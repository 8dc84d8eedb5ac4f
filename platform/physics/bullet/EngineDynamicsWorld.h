#pragma once
// Bullet's discrete dynamics world with what the facility needs beyond it: the manifolds the solver
// made for continuous collision (which stand for no real contact), the sweep of fast compound bodies
// (Bullet sweeps only convex ones), and the cap on bodies' angular speed, applied after the solver and
// before the step moves the bodies. Sleeping bodies cost less than in Bullet's own world: their motion
// is not predicted, since they have none.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace eng::bullet {

class EngineDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // This step's continuous-collision manifolds, sorted for binary search.
    void ListPredictive(std::vector<const btPersistentManifold*>& out) const;
    // Lets the last step's continuous-collision manifolds go before anything reads the dispatcher's
    // manifolds again: they name the bodies of that step, and a body destroyed since is gone.
    void ForgetPredictive() { releasePredictiveContacts(); }

    // How many bodies have a finite angular speed cap; with none the step looks at no body for it.
    void CountAngularCap(int delta) { angularCapped_ += delta; }
    // How many compound bodies are swept while fast; with none the step looks for none.
    void CountSweptCompound(int delta) { sweptCompounds_ += delta; }

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;

private:
    // What Bullet does for a fast convex body, for a compound one: the sphere that stands for it is
    // swept along the step's motion, and a contact ahead of it where it would hit lets the solver
    // stop it there.
    void SweepCompound(btRigidBody& body, btScalar timeStep);

    int angularCapped_ = 0;
    int sweptCompounds_ = 0;
};

} // namespace eng::bullet
