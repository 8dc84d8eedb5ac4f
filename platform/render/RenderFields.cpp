/*
 * Converts materials, meshes and viewports between fields and JSON. Materials are read through
 * MaterialFile but written here in inline form, while meshes go by the name of their shape. Null
 * pointers are written as null.
 */
#include "platform/render/RenderFields.h"

#include "platform/render/MaterialFile.h"

namespace eng {

void FieldCodec<std::shared_ptr<Material>>::Read(const JsonNode& j, std::shared_ptr<Material>& v, ReadContext& ctx) {
    v = MaterialFile::Read(j, ctx);
}

JsonNode FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v, const WriteContext& ctx) {
    if (!v) return JsonNode::Null();
    JsonNode out = JsonNode::Object();
    // Colours, floats and texture slots become keys beside Shader, under their own property names.
    // Name and Keywords are left out when empty.
    out.Set("Shader", JsonNode::String(v->GetShaderName()));
    if (!v->Name.empty()) out.Set("Name", JsonNode::String(v->Name));
    for (const auto& [name, color] : v->GetColors()) out.Set(name, FieldCodec<Color>::Write(color, ctx));
    for (const auto& [name, value] : v->GetFloats()) out.Set(name, JsonNode::Number(value));
    for (const auto& [name, slot] : v->GetTextures()) {
        JsonNode entry = JsonNode::Object();
        // A texture is stored by its name alone; a slot without one still keeps its scale and
        // offset.
        entry.Set("Texture", slot.Value ? JsonNode::String(slot.Value->Name) : JsonNode::Null());
        entry.Set("Scale", FieldCodec<Vec2>::Write(slot.Scale, ctx));
        entry.Set("Offset", FieldCodec<Vec2>::Write(slot.Offset, ctx));
        out.Set(name, std::move(entry));
    }
    if (!v->GetKeywords().empty()) {
        JsonNode keywords = JsonNode::Array();
        for (const std::string& keyword : v->GetKeywords()) keywords.Append(JsonNode::String(keyword));
        out.Set("Keywords", std::move(keywords));
    }
    return out;
}

void FieldCodec<std::shared_ptr<const Mesh>>::Read(const JsonNode& j, std::shared_ptr<const Mesh>& v, ReadContext& ctx) {
    // Null clears the field, which differs from leaving it on a default shape.
    if (j.IsNull()) {
        v.reset();
        return;
    }
    PrimitiveMesh shape = PrimitiveMesh::Cube;
    FieldCodec<PrimitiveMesh>::Read(j, shape, ctx);
    v = Mesh::GetPrimitive(shape);
}

JsonNode FieldCodec<std::shared_ptr<const Mesh>>::Write(const std::shared_ptr<const Mesh>& v, const WriteContext& ctx) {
    if (!v) return JsonNode::Null();
    if (v->IsPrimitive()) return FieldCodec<PrimitiveMesh>::Write(v->GetPrimitiveShape(), ctx);
    // Other meshes are written as a label only: their vertices do not go into the file.
    return JsonNode::String(v->Name.empty() ? "(mesh)" : v->Name);
}

void FieldCodec<ViewportRect>::Read(const JsonNode& j, ViewportRect& v, ReadContext&) {
    // Only the shape of the value is checked here. The 0..1 range is applied when BeginPass turns
    // the rectangle into pixels.
    if (!j.IsArray() || j.Size() != 4) throw FieldError("expected [x, y, width, height] in 0..1");
    v = {codec_detail::ReadFloat(j[0]), codec_detail::ReadFloat(j[1]), codec_detail::ReadFloat(j[2]), codec_detail::ReadFloat(j[3])};
}

} // namespace eng
