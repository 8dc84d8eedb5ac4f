/*
 * Turns JSON into materials. Read decides between null, the name of a shared material and an
 * inline object; a name goes through Get, which has the resource store load the file, and both
 * routes end in ReadInline. That applies the alpha mode and double-sidedness first, then the
 * remaining members, handing texture values to ReadTextureSlot. Bad input is reported by throwing
 * FieldError, so a half-read material is not returned.
 */
#include "platform/render/MaterialFile.h"

#include "platform/reflect/FieldCodec.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/render/TextureFile.h"

namespace eng {
namespace {

// Asked for only when something must be loaded by name, so an inline material without textures can
// be read with no store in the context.
ResourceStore& Resources(ReadContext& ctx, std::string_view what, std::string_view name) {
    if (!ctx.GetResources()) {
        throw FieldError("no resource store to load " + std::string(what) + " \"" + std::string(name) + "\" from");
    }
    return *ctx.GetResources();
}

} // namespace

std::shared_ptr<Material> MaterialFile::Read(const JsonNode& j, ReadContext& ctx) {
    if (j.IsNull()) return nullptr;
    if (j.IsString()) {
        const std::string name = j.AsString();
        return Get(Resources(ctx, "material", name), name, ctx);
    }
    if (!j.IsObject()) throw FieldError("expected a material name or {\"Shader\": name, \"_Color\": [r, g, b, a], ...}");
    return ReadInline(j, ctx);
}

std::shared_ptr<Material> MaterialFile::Get(ResourceStore& resources, std::string_view name, ReadContext& ctx) {
    // The loader holds ctx by reference, so it must not be kept beyond this call.
    return resources.GetShared<Material>("materials", name, ".json", [&ctx](const std::filesystem::path& file) {
        const JsonNode j = ResourceStore::ReadAssetJson(file);
        if (!j.IsObject()) throw FieldError(file.string() + ": a material file holds one object");
        try {
            // Calls ReadInline, not Read, so a material file cannot merely name another material.
            // FieldErrors from inside, including those of its textures, get the file's path put in
            // front; the check above adds the path itself and stays outside the try so that it
            // appears once.
            return ReadInline(j, ctx);
        } catch (const FieldError& e) {
            throw FieldError(file.string() + ": " + e.what());
        }
    });
}

std::shared_ptr<Material> MaterialFile::ReadInline(const JsonNode& j, ReadContext& ctx) {
    auto material = std::make_shared<Material>();
    // The alpha mode first: it sets properties that the file's own may then change.
    if (const JsonNode mode = j["AlphaMode"]; !mode.IsMissing()) {
        const std::string name = mode.IsString() ? mode.AsString() : std::string();
        if (name == "Mask") {
            material->SetAlphaMode(AlphaMode::Mask);
        } else if (name == "Blend") {
            material->SetAlphaMode(AlphaMode::Blend);
        } else if (name != "Opaque") {
            throw FieldError("AlphaMode: expected Opaque, Mask or Blend");
        }
    }
    if (const JsonNode doubleSided = j["DoubleSided"]; !doubleSided.IsMissing()) {
        if (!doubleSided.IsBool()) throw FieldError("DoubleSided: expected true or false");
        material->SetDoubleSided(doubleSided.AsBool());
    }
    // Apart from the reserved keys, the type of the value picks the kind of property, not its
    // name: "_Color": 1 would be stored as a float. Since the alpha mode has already run,
    // "AlphaMode": "Mask" with "_Cutoff": 0.3 first stores the default 0.5 and then 0.3, wherever
    // the two keys stand in the object.
    for (const auto& [key, value] : j.Members()) {
        if (key == "AlphaMode" || key == "DoubleSided") continue;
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
        } else if (value.IsString() || value.IsObject()) {
            ReadTextureSlot(key, value, *material, ctx);
        } else {
            // Reached by null, true and false.
            throw FieldError("material property \"" + key + "\" must be a colour, a number or a texture");
        }
    }
    return material;
}

void MaterialFile::ReadTextureSlot(const std::string& slot, const JsonNode& j, Material& material, ReadContext& ctx) {
    const JsonNode name = j.IsString() ? j : j["Texture"];
    if (!name.IsString()) throw FieldError("texture slot \"" + slot + "\" needs a texture name");
    if (j.IsObject()) {
        // Unknown keys are refused so that a misspelt one, such as "scale", raises an error
        // instead of being silently ignored. This happens before the texture is loaded.
        for (const std::string& key : j.Keys()) {
            if (key != "Texture" && key != "Scale" && key != "Offset") {
                throw FieldError("texture slot \"" + slot + "\": unknown key \"" + key + "\" (Texture, Scale, Offset)");
            }
        }
    }
    const std::string textureName = name.AsString();
    material.SetTexture(slot, TextureFile::Get(Resources(ctx, "texture", textureName), textureName));
    // Without a "Scale" or "Offset" member the slot keeps the (1, 1) and (0, 0) it was created
    // with.
    if (const JsonNode scale = j["Scale"]; !scale.IsMissing()) {
        Vec2 v;
        FieldCodec<Vec2>::Read(scale, v, ctx);
        material.SetTextureScale(slot, v);
    }
    if (const JsonNode offset = j["Offset"]; !offset.IsMissing()) {
        Vec2 v;
        FieldCodec<Vec2>::Read(offset, v, ctx);
        material.SetTextureOffset(slot, v);
    }
}

} // namespace eng
