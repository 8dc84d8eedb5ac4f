#include "platform/render/RenderFields.h"

namespace eng {

void FieldCodec<std::shared_ptr<Material>>::Read(const JsonNode& j, std::shared_ptr<Material>& v, ReadContext& ctx) {
    if (j.IsNull()) {
        v.reset();
        return;
    }
    if (!j.IsObject()) throw FieldError("expected a material {\"Shader\": name, \"_Color\": [r, g, b, a], ...}");
    auto material = std::make_shared<Material>();
    for (const auto& [key, value] : j.Members()) {
        if (key == "Shader") {
            std::string shader;
            FieldCodec<std::string>::Read(value, shader, ctx);
            material->SetShaderName(std::move(shader));
        } else if (key == "Name") {
            FieldCodec<std::string>::Read(value, material->Name, ctx);
        } else if (key == "RenderQueue") {
            int queue = -1;
            FieldCodec<int>::Read(value, queue, ctx);
            material->SetRenderQueue(queue);
        } else if (key == "Keywords") {
            std::vector<std::string> keywords;
            FieldCodec<std::vector<std::string>>::Read(value, keywords, ctx);
            for (const std::string& k : keywords) material->EnableKeyword(k);
        } else if (value.IsArray()) {
            material->SetColor(key, codec_detail::ReadColor(value));
        } else if (value.IsNumber()) {
            material->SetFloat(key, codec_detail::ReadFloat(value));
        } else {
            throw FieldError("material property \"" + key + "\" must be a colour or a number");
        }
    }
    v = std::move(material);
}

JsonNode FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v, const WriteContext& ctx) {
    if (!v) return JsonNode::Null();
    JsonNode out = JsonNode::Object();
    out.Set("Shader", JsonNode::String(v->GetShaderName()));
    if (!v->Name.empty()) out.Set("Name", JsonNode::String(v->Name));
    for (const auto& [name, color] : v->GetColors()) out.Set(name, FieldCodec<Color>::Write(color, ctx));
    for (const auto& [name, value] : v->GetFloats()) out.Set(name, JsonNode::Number(value));
    if (!v->GetKeywords().empty()) {
        JsonNode keywords = JsonNode::Array();
        for (const std::string& keyword : v->GetKeywords()) keywords.Append(JsonNode::String(keyword));
        out.Set("Keywords", std::move(keywords));
    }
    return out;
}

void FieldCodec<std::shared_ptr<const Mesh>>::Read(const JsonNode& j, std::shared_ptr<const Mesh>& v, ReadContext& ctx) {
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
    return JsonNode::String(v->Name.empty() ? "(mesh)" : v->Name);
}

void FieldCodec<ViewportRect>::Read(const JsonNode& j, ViewportRect& v, ReadContext&) {
    if (!j.IsArray() || j.Size() != 4) throw FieldError("expected [x, y, width, height] in 0..1");
    v = {codec_detail::ReadFloat(j[0]), codec_detail::ReadFloat(j[1]), codec_detail::ReadFloat(j[2]), codec_detail::ReadFloat(j[3])};
}

} // namespace eng
