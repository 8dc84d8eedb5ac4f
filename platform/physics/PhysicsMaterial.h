#pragma once
// Surface properties of a collider. Two touching surfaces combine their values by multiplying the
// frictions and taking the larger bounciness (the backend's rules).

#include "platform/reflect/StructBuilder.h"

namespace eng {

struct PhysicsMaterial {
    float Friction = 0.6f;     // Coulomb friction coefficient, 0 = ice
    float Bounciness = 0.0f;   // restitution, 0..1

    bool operator==(const PhysicsMaterial&) const = default;
    // In files: {"Friction": 0.6, "Bounciness": 0}; keys left out keep their value.
    static void Reflect(StructBuilder<PhysicsMaterial>& s);
};

} // namespace eng
