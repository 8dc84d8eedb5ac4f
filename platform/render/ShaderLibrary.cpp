/*
 * Keeps the table of shaders by name and answers lookups in it. The constructor fills the table
 * with the built-in shaders through the same Register that later callers use, so a built-in one
 * can be replaced by name. Find reports a missing name as nullptr, while Resolve builds on it and
 * falls back to the error shader, which stays outside the table.
 */
#include "platform/render/ShaderLibrary.h"

#include "platform/core/Log.h"

namespace eng {
namespace {

Shader BuiltIn(const char* name, int queue, bool blend, bool lit, CullMode cull = CullMode::Back) {
    Shader s;
    s.Name = name;
    s.Queue = queue;
    s.Blend = blend;
    s.Lit = lit;
    s.Cull = cull;
    // Blended shaders mix by source alpha: at alpha 0.25 the result is 0.25 of the new colour plus
    // 0.75 of what is there. They leave depth unwritten, so a blended surface does not hide what
    // is drawn behind it later. Opaque ones keep the defaults of Shader, One and Zero with depth
    // written.
    if (blend) {
        s.SrcBlend = BlendFactor::SrcAlpha;
        s.DstBlend = BlendFactor::OneMinusSrcAlpha;
        s.ZWrite = false;
    }
    return s;
}

} // namespace

ShaderLibrary& ShaderLibrary::Global() {
    static ShaderLibrary library;
    return library;
}

ShaderLibrary::ShaderLibrary() {
    Shader standard = BuiltIn(Shaders::Standard, RenderQueue::Geometry, false, true);
    standard.ColorTextures = {"_MainTex", "_EmissionMap"};
    // Unset floats otherwise read as 0, which would turn these two effects off instead of leaving
    // them at full strength.
    standard.FloatDefaults = {{"_BumpScale", 1.0f}, {"_OcclusionStrength", 1.0f}};
    Register(standard);
    Register(BuiltIn(Shaders::UnlitColor, RenderQueue::Geometry, false, false));
    Register(BuiltIn(Shaders::UnlitTexture, RenderQueue::Geometry, false, false));
    Register(BuiltIn(Shaders::UnlitTransparent, RenderQueue::Transparent, true, false, CullMode::Off));
    Register(BuiltIn(Shaders::Particles, RenderQueue::Transparent, true, false, CullMode::Off));
    Register(BuiltIn(Shaders::UI, RenderQueue::Transparent, true, false, CullMode::Off));
    Shader blit = BuiltIn(Shaders::BlitCopy, RenderQueue::Overlay, false, false, CullMode::Off);
    blit.ZTest = false;
    blit.ZWrite = false;
    Register(blit);
    // Culling is the program's own (it reads "_Culling"), so the pipeline draws both faces.
    Register(BuiltIn(Shaders::OutlineBuffer, RenderQueue::Transparent, true, false, CullMode::Off));
    // Register took a copy, so the same settings can be registered again under a second name.
    blit.Name = Shaders::Outline;
    Register(blit);
    Register(BuiltIn(Shaders::ShadowCaster, RenderQueue::Geometry, false, false, CullMode::Off));
    error_ = BuiltIn("Hidden/Error", RenderQueue::Geometry, false, false);
}

void ShaderLibrary::Register(Shader shader) {
    // Replacing keeps the address, so pointers taken earlier see the new settings.
    auto& slot = shaders_[shader.Name];
    // A new name has just been given a null entry by the lookup above, which tells adding from
    // replacing.
    if (slot) {
        *slot = std::move(shader);
    } else {
        slot = std::make_unique<Shader>(std::move(shader));
    }
}

const Shader* ShaderLibrary::Find(std::string_view name) const {
    auto it = shaders_.find(std::string(name));
    return it == shaders_.end() ? nullptr : it->second.get();
}

const Shader& ShaderLibrary::Resolve(std::string_view name) const {
    if (const Shader* s = Find(name)) return *s;
    // The emplace succeeds only for a name not seen before, which limits the warning to one per
    // name.
    auto [it, inserted] = reported_.emplace(std::string(name), true);
    if (inserted) Log::Warning("Unknown shader \"" + it->first + "\"; drawing with the error shader");
    return error_;
}

} // namespace eng
