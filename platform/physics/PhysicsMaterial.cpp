#include "platform/physics/PhysicsMaterial.h"

#include "platform/physics/StructFields.h"

namespace eng {
namespace {
using physics_detail::Member;
constexpr Member<PhysicsMaterial> kMembers[] = {{"Friction", &PhysicsMaterial::Friction},
                                                {"Bounciness", &PhysicsMaterial::Bounciness}};
} // namespace

void FieldCodec<PhysicsMaterial>::Read(const Json& j, PhysicsMaterial& v, ReadContext& ctx) {
    physics_detail::ReadMembers(j, v, ctx, kMembers);
}
Json FieldCodec<PhysicsMaterial>::Write(const PhysicsMaterial& v, const WriteContext&) {
    return physics_detail::WriteMembers(v, kMembers);
}

} // namespace eng
