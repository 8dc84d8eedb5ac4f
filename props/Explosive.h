#pragma once
// Blows up on request (DoExplosion, usually bound to its Damageable's onDestroyed): everything within
// ExplosionRadius with a Damageable takes ExplosionDamage, once each (another explosive 0.1 s of game
// time later, so a chain goes off in turn), and after the next physics step the bodies there are
// pushed away with ExplosionForce, lifted by ExplosiveUpwardsModifier.
//
// The explosion runs on a Blast object of its own at the explosive's position, so that an explosive
// destroyed at once on its death (the Damageable's default) still pushes and damages what is around.

#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class Explosive : public eng::Component {
public:
    float ExplosionRadius = 5.0f;  // metres
    float ExplosionDamage = 0.0f;  // 0: the explosion only pushes
    float ExplosionForce = 500.0f;
    float ExplosiveUpwardsModifier = 3.0f;
    bool ShowExplosionRadius = false;  // authoring display only

    virtual void DoExplosion();

    static void Reflect(eng::TypeBuilder<Explosive>& t);
};

} // namespace Orvo
