#include "platform/render/RenderFields.h"

#include "platform/render/MaterialFile.h"

namespace eng {

void FieldCodec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx) {
    v = MaterialFile::Read(j, ctx);
}

Json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v, const WriteContext& ctx) {
    if (!v) return nullptr;
    Json out = Json::object();
    out["Shader"] = v->GetShaderName();
    if (!v->Name.empty()) out["Name"] = v->Name;
    for (const auto& [name, color] : v->GetColors()) out[name] = FieldCodec<Color>::Write(color, ctx);
    for (const auto& [name, value] : v->GetFloats()) out[name] = value;
    for (const auto& [name, slot] : v->GetTextures()) {
        out[name] = {{"Texture", slot.Value ? Json(slot.Value->Name) : Json()},
                     {"Scale", FieldCodec<Vec2>::Write(slot.Scale, ctx)},
                     {"Offset", FieldCodec<Vec2>::Write(slot.Offset, ctx)}};
    }
    if (!v->GetKeywords().empty()) out["Keywords"] = Json(std::vector<std::string>(v->GetKeywords().begin(), v->GetKeywords().end()));
    return out;
}

void FieldCodec<std::shared_ptr<const Mesh>>::Read(const Json& j, std::shared_ptr<const Mesh>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    PrimitiveMesh shape = PrimitiveMesh::Cube;
    FieldCodec<PrimitiveMesh>::Read(j, shape, ctx);
    v = Mesh::GetPrimitive(shape);
}

Json FieldCodec<std::shared_ptr<const Mesh>>::Write(const std::shared_ptr<const Mesh>& v, const WriteContext& ctx) {
    if (!v) return nullptr;
    if (v->IsPrimitive()) return FieldCodec<PrimitiveMesh>::Write(v->GetPrimitiveShape(), ctx);
    return v->Name.empty() ? Json("(mesh)") : Json(v->Name);
}

void FieldCodec<ParticleBurst>::Read(const Json& j, ParticleBurst& v, ReadContext& ctx) {
    if (!j.is_object()) throw FieldError("expected a burst {\"Time\": seconds, \"Count\": particles}");
    if (const Json* time = Member(j, "Time")) FieldCodec<float>::Read(*time, v.Time, ctx);
    if (const Json* count = Member(j, "Count")) FieldCodec<int>::Read(*count, v.Count, ctx);
}

void FieldCodec<ViewportRect>::Read(const Json& j, ViewportRect& v, ReadContext&) {
    if (!j.is_array() || j.size() != 4) throw FieldError("expected [x, y, width, height] in 0..1");
    v = {codec_detail::ReadFloat(j[0]), codec_detail::ReadFloat(j[1]), codec_detail::ReadFloat(j[2]), codec_detail::ReadFloat(j[3])};
}

} // namespace eng
