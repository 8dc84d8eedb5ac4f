#pragma once
// Surface properties of a collider. Two touching surfaces combine their values by multiplying the
// frictions and taking the larger bounciness (the backend's rules).

#include "platform/reflect/FieldCodec.h"

namespace eng {

struct PhysicsMaterial {
    float Friction = 0.6f;     // Coulomb friction coefficient, 0 = ice
    float Bounciness = 0.0f;   // restitution, 0..1

    bool operator==(const PhysicsMaterial&) const = default;
};

// In files: {"Friction": 0.6, "Bounciness": 0}; keys left out keep their value.
template <>
struct FieldCodec<PhysicsMaterial> {
    static void Read(const Json& j, PhysicsMaterial& v, ReadContext& ctx);
    static Json Write(const PhysicsMaterial& v, const WriteContext& ctx);
    static void Copy(const PhysicsMaterial& s, PhysicsMaterial& d, const RefRemap&) { d = s; }
};

} // namespace eng
