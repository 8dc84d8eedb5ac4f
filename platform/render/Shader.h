#pragma once
// What a material's shader asks of the pipeline: where it sorts, how it blends, depth and culling,
// whether it is lit, and (for shaders that behaviour code brings along) its program source. The
// built-in shaders have their programs inside each backend; a shader registered with source text
// gives GLSL 3.30 core for the OpenGL backend:
//   inputs  layout(location = 0) vec3 a_Position, 1 vec3 a_Normal, 2 vec2 a_UV, 3 vec4 a_Color;
//   uniforms mat4 u_Model, u_View, u_Projection, u_ViewProjection; mat3 u_NormalMatrix;
//            vec3 u_CameraPosition; and each material property by its own name: float NAME,
//            vec4 NAME (colours), sampler2D NAME with vec4 NAME_ST (scale xy, offset zw) and
//            bool NAME_Set (whether the material sets that texture).
// Lit shaders are given the lights (u_Ambient, u_MainLight*, u_Light*) in linear light and the main
// light's shadow map (sampler2DShadow u_ShadowMap, mat4 u_ShadowMatrix, vec4 u_ShadowParams: strength,
// soft, texel size in metres, 0 when there is no shadow).

#include <map>
#include <string>
#include <vector>

namespace eng {

// Blend factors by the numbers materials give them in "_SrcBlend" and "_DstBlend".
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

enum class CullMode { Off = 0, Front = 1, Back = 2 };

// Render queues: below Transparent draws opaque, front to back; from Transparent on, blended, back to
// front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
} // namespace RenderQueue

// The built-in shaders by name.
namespace Shaders {
inline constexpr const char* Standard = "Standard";                 // lit colour (and texture)
inline constexpr const char* UnlitColor = "Unlit/Color";            // flat colour
inline constexpr const char* UnlitTexture = "Unlit/Texture";        // texture times colour
inline constexpr const char* UnlitTransparent = "Unlit/Transparent"; // blended texture times colour
inline constexpr const char* Particles = "Particles/Unlit";         // soft round blended billboards
inline constexpr const char* UI = "UI/Default";                     // coverage atlas times vertex colour
inline constexpr const char* BlitCopy = "Hidden/BlitCopy";          // copies _MainTex
// Screen-space outlines: the buffer shader draws renderers as flat colour codes into a mask texture,
// the outline shader (a blit) draws lines around the mask's shapes over the camera image.
inline constexpr const char* OutlineBuffer = "OutlineBufferShader";
inline constexpr const char* Outline = "OutlineShader";
// The depth of shadow casters seen from a light, drawn by the backends into shadow maps.
inline constexpr const char* ShadowCaster = "Hidden/ShadowCaster";
} // namespace Shaders

struct Shader {
    std::string Name;
    int Queue = RenderQueue::Geometry;
    bool Blend = false;
    BlendFactor SrcBlend = BlendFactor::One;
    BlendFactor DstBlend = BlendFactor::Zero;
    bool ZWrite = true;
    bool ZTest = true;
    CullMode Cull = CullMode::Back;
    bool Lit = false;
    // The texture slots that hold colours (sRGB, sampled into linear light); the others hold data
    // (normals, masks) read as stored. Only lit shaders, which light in linear light, list any.
    std::vector<std::string> ColorTextures;
    // What a material reads for a float property it does not set (otherwise 0).
    std::map<std::string, float, std::less<>> FloatDefaults;
    // Empty for the built-in shaders.
    std::string VertexSource;
    std::string FragmentSource;

    bool IsBuiltIn() const { return FragmentSource.empty(); }
};

} // namespace eng
