#pragma once
// One explosion in progress, on an object of its own that outlives the explosive that set it off:
// damage at once to what is within the radius (each Damageable once; other explosives 0.1 s later),
// after the next physics step an explosion force on each body there (once per body), then the
// object removes itself when both parts are done.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class Damageable;

class Blast : public eng::Component {
public:
    static constexpr float ChainDelay = 0.1f;  // seconds of game time before another explosive is hit

    float Radius = 5.0f;
    float Damage = 0.0f;
    float Force = 500.0f;
    float UpwardsModifier = 3.0f;

    // Sets off the explosion where this object stands.
    void Detonate();

    static void Reflect(eng::TypeBuilder<Blast>& t);

private:
    eng::Routine push();
    eng::Routine chain(std::vector<eng::Ref<Damageable>> explosives);
    void partDone();

    int partsRunning = 0;
};

} // namespace Orvo
