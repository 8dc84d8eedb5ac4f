#include "input/ControllerOffset.h"

#include <array>

namespace eng {
namespace {

struct OffsetMember {
    const char* name;
    Vec3 Orvo::ControllerOffset::*member;
};

constexpr std::array<OffsetMember, 4> Offsets{{
    {"LeftControllerPositionOffset", &Orvo::ControllerOffset::LeftControllerPositionOffset},
    {"RightControllerPositionOffset", &Orvo::ControllerOffset::RightControllerPositionOffset},
    {"LeftControllerRotationOffset", &Orvo::ControllerOffset::LeftControllerRotationOffset},
    {"RightControlleRotationOffset", &Orvo::ControllerOffset::RightControlleRotationOffset},
}};

} // namespace

void FieldCodec<Orvo::ControllerOffset>::Read(const Json& j, Orvo::ControllerOffset& v, ReadContext& ctx) {
    if (!j.is_object()) throw FieldError("expected {\"ControllerName\": ..., \"LeftControllerPositionOffset\": ..., ...}");
    for (const auto& [key, value] : j.items()) {
        if (key == "ControllerName") {
            FieldCodec<std::string>::Read(value, v.ControllerName, ctx);
            continue;
        }
        bool known = false;
        for (const OffsetMember& m : Offsets) {
            if (key == m.name) {
                FieldCodec<Vec3>::Read(value, v.*(m.member), ctx);
                known = true;
            }
        }
        if (!known) throw FieldError("unknown controller offset member \"" + key + "\"");
    }
}

Json FieldCodec<Orvo::ControllerOffset>::Write(const Orvo::ControllerOffset& v, const WriteContext& ctx) {
    Json out = Json::object();
    out["ControllerName"] = v.ControllerName;
    for (const OffsetMember& m : Offsets) out[m.name] = FieldCodec<Vec3>::Write(v.*(m.member), ctx);
    return out;
}

} // namespace eng
