#pragma once
// How a surface is drawn: a shader (by name, see ShaderLibrary) and named properties that the shader
// reads: colours ("_Color" is the main one), floats ("_SrcBlend", "_DstBlend", "_ZWrite", "_Cull" and
// whatever a shader declares), and textures with their scale and offset ("_MainTex"). Keywords switch
// shader variants on and off. Materials are shared between renderers through std::shared_ptr;
// Renderer::GetMaterial gives a renderer its own copy.
//
// The Standard shader is metallic-roughness PBR, the model glTF materials use:
//   "_Color" base colour, times "_MainTex"          "_Metallic" 0..1, "_Glossiness" 1 - roughness
//   "_MetallicRoughnessMap": roughness times G, metallic times B (glTF's layout)
//   "_BumpMap" tangent-space normal map, "_BumpScale" (1)   "_OcclusionMap" (R), "_OcclusionStrength" (1)
//   "_EmissionColor", times "_EmissionMap"                  "_Cutoff": alpha below it is cut out
// Colours and the colour textures ("_MainTex", "_EmissionMap") are sRGB, as painted; lighting runs in
// linear light and the result is written sRGB again.

#include "platform/core/Color.h"
#include "platform/core/Vec2.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace eng {

// How a surface's alpha is used: not at all (Opaque), as a cut-out below "_Cutoff" (Mask), or to blend
// over what lies behind (Blend).
enum class AlphaMode { Opaque, Mask, Blend };

class Material {
public:
    struct TextureSlot {
        std::shared_ptr<Texture> Value;
        Vec2 Scale{1.0f, 1.0f};
        Vec2 Offset;
    };

    // "_Color" starts white.
    explicit Material(std::string shader = Shaders::Standard);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string Name;

    const std::string& GetShaderName() const { return shader_; }
    void SetShaderName(std::string shader) { shader_ = std::move(shader); }
    // The shader from the global library (the error shader for an unknown name).
    const Shader& GetShader() const;

    bool HasProperty(std::string_view name) const;

    // The main colour, "_Color".
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    // An unset colour reads (0, 0, 0, 0); "_Color" is set from the start.
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color c);

    // Unset floats read 0.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }

    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    Vec2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vec2 scale);
    Vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vec2 offset);
    // "_MainTex" and its scale and offset.
    std::shared_ptr<Texture> GetMainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    Vec2 GetMainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(Vec2 scale) { SetTextureScale("_MainTex", scale); }
    Vec2 GetMainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vec2 offset) { SetTextureOffset("_MainTex", offset); }

    void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& GetKeywords() const { return keywords_; }

    // Sets the properties and queue of an alpha mode: Mask sets "_Cutoff" and the alpha-test queue;
    // Blend sets alpha blending without depth writes and the transparent queue.
    void SetAlphaMode(AlphaMode mode, float cutoff = 0.5f);
    // Both faces drawn ("_Cull" off), lit from the side that faces the viewer.
    void SetDoubleSided(bool doubleSided);

    // The render queue: the shader's unless set (-1 goes back to the shader's).
    int GetRenderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    const std::map<std::string, Color, std::less<>>& GetColors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& GetFloats() const { return floats_; }
    const std::map<std::string, TextureSlot, std::less<>>& GetTextures() const { return textures_; }

private:
    std::string shader_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
    int renderQueue_ = -1;
};

} // namespace eng
