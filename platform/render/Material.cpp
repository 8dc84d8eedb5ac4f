/*
 * Keeps a material's properties in one map per kind (colours, floats, textures), keyed by name.
 * Getters return a default for a missing name without adding it, while setters add or overwrite.
 * Alpha mode and double-sidedness are not separate state: they are written as ordinary floats,
 * plus a render queue for Mask and Blend, so a later SetFloat or SetRenderQueue overrides them.
 */
#include "platform/render/Material.h"

#include "platform/render/ShaderLibrary.h"

namespace eng {

Material::Material(std::string shader) : shader_(std::move(shader)) { colors_["_Color"] = Color::White(); }

// Resolved by name on each call, so a new name from SetShaderName takes effect at the next one.
const Shader& Material::GetShader() const { return ShaderLibrary::Global().Resolve(shader_); }

bool Material::HasProperty(std::string_view name) const {
    return colors_.find(name) != colors_.end() || floats_.find(name) != floats_.end() || textures_.find(name) != textures_.end();
}

Color Material::GetColor(std::string_view name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? Color::Clear() : it->second;
}

void Material::SetColor(std::string_view name, Color c) { colors_.insert_or_assign(std::string(name), c); }

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float v) { floats_.insert_or_assign(std::string(name), v); }

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.Value;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    // A new slot starts with scale (1, 1) and offset (0, 0); an existing one keeps its own, so
    // texture, scale and offset can be set in any order.
    textures_[std::string(name)].Value = std::move(texture);
}

Vec2 Material::GetTextureScale(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vec2{1.0f, 1.0f} : it->second.Scale;
}

void Material::SetTextureScale(std::string_view name, Vec2 scale) { textures_[std::string(name)].Scale = scale; }

Vec2 Material::GetTextureOffset(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vec2{} : it->second.Offset;
}

void Material::SetTextureOffset(std::string_view name, Vec2 offset) { textures_[std::string(name)].Offset = offset; }

void Material::DisableKeyword(std::string_view keyword) {
    auto it = keywords_.find(keyword);
    if (it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords_.find(keyword) != keywords_.end(); }

// Any negative value, not just -1, means the shader's own queue.
int Material::GetRenderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : GetShader().Queue; }

void Material::SetAlphaMode(AlphaMode mode, float cutoff) {
    switch (mode) {
    case AlphaMode::Opaque: break;
    case AlphaMode::Mask:
        SetFloat("_Cutoff", cutoff);
        SetRenderQueue(RenderQueue::AlphaTest);
        break;
    case AlphaMode::Blend:
        SetFloat("_SrcBlend", static_cast<float>(BlendFactor::SrcAlpha));
        SetFloat("_DstBlend", static_cast<float>(BlendFactor::OneMinusSrcAlpha));
        SetFloat("_ZWrite", 0.0f);
        SetRenderQueue(RenderQueue::Transparent);
        break;
    }
}

void Material::SetDoubleSided(bool doubleSided) {
    if (doubleSided) {
        SetFloat("_Cull", static_cast<float>(CullMode::Off));
    } else if (auto it = floats_.find("_Cull"); it != floats_.end()) {
        // Removing the property, rather than writing a value, makes HasProperty false again and
        // drops whatever cull mode was set by name.
        floats_.erase(it);
    }
}

} // namespace eng
