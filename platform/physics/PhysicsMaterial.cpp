/*
 * Registers friction and bounciness as the two named members of a surface material.
 */
#include "platform/physics/PhysicsMaterial.h"

#include "platform/reflect/FieldCodec.h"

namespace eng {

void PhysicsMaterial::Reflect(StructBuilder<PhysicsMaterial>& s) {
    s.Field("Friction", &PhysicsMaterial::Friction).Field("Bounciness", &PhysicsMaterial::Bounciness);
}

} // namespace eng
