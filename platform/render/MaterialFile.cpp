#include "platform/render/MaterialFile.h"

#include "platform/reflect/FieldCodec.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/TextureFile.h"

namespace eng {
namespace {

ResourceStore& Resources(ReadContext& ctx, std::string_view what, std::string_view name) {
    if (!ctx.GetResources()) {
        throw FieldError("no resource store to load " + std::string(what) + " \"" + std::string(name) + "\" from");
    }
    return *ctx.GetResources();
}

} // namespace

std::shared_ptr<Material> MaterialFile::Read(const Json& j, ReadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        return Get(Resources(ctx, "material", name), name, ctx);
    }
    if (!j.is_object()) throw FieldError("expected a material name or {\"Shader\": name, \"_Color\": [r, g, b, a], ...}");
    return ReadInline(j, ctx);
}

std::shared_ptr<Material> MaterialFile::Get(ResourceStore& resources, std::string_view name, ReadContext& ctx) {
    return resources.GetShared<Material>("materials", name, ".json", [&ctx](const std::filesystem::path& file) {
        Json j;
        try {
            j = SceneLoader::ReadJsonFile(file);
        } catch (const SceneFileError& e) {
            throw FieldError(e.what());
        }
        if (!j.is_object()) throw FieldError(file.string() + ": a material file holds one object");
        try {
            return ReadInline(j, ctx);
        } catch (const FieldError& e) {
            throw FieldError(file.string() + ": " + e.what());
        }
    });
}

std::shared_ptr<Material> MaterialFile::ReadInline(const Json& j, ReadContext& ctx) {
    auto material = std::make_shared<Material>();
    for (const auto& [key, value] : j.items()) {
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
        } else if (value.is_array()) {
            material->SetColor(key, codec_detail::ReadColor(value));
        } else if (value.is_number()) {
            material->SetFloat(key, codec_detail::ReadFloat(value));
        } else if (value.is_string() || value.is_object()) {
            ReadTextureSlot(key, value, *material, ctx);
        } else {
            throw FieldError("material property \"" + key + "\" must be a colour, a number or a texture");
        }
    }
    return material;
}

void MaterialFile::ReadTextureSlot(const std::string& slot, const Json& j, Material& material, ReadContext& ctx) {
    const Json* name = j.is_string() ? &j : Member(j, "Texture");
    if (!name || !name->is_string()) throw FieldError("texture slot \"" + slot + "\" needs a texture name");
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (key != "Texture" && key != "Scale" && key != "Offset") {
                throw FieldError("texture slot \"" + slot + "\": unknown key \"" + key + "\" (Texture, Scale, Offset)");
            }
        }
    }
    const std::string textureName = name->get<std::string>();
    material.SetTexture(slot, TextureFile::Get(Resources(ctx, "texture", textureName), textureName));
    if (const Json* scale = Member(j, "Scale")) {
        Vec2 v;
        FieldCodec<Vec2>::Read(*scale, v, ctx);
        material.SetTextureScale(slot, v);
    }
    if (const Json* offset = Member(j, "Offset")) {
        Vec2 v;
        FieldCodec<Vec2>::Read(*offset, v, ctx);
        material.SetTextureOffset(slot, v);
    }
}

} // namespace eng
