#include "platform/render/gl/GlShaderSources.h"

#include "platform/render/Shader.h"

#include <string>

namespace eng::gl {

namespace {

// What every scene vertex program shares: the layout of the vertices (skinned meshes add bones and
// weights at 4 and 5), the view, and what it hands on to the fragment programs.
const std::string kSceneVertexInterface = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_ViewProjection;
uniform vec4 _MainTex_ST;
out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_UV;
out vec2 v_RawUV;
out vec4 v_Color;
)";
// The end of main, once it has the vertex in world space (`world`) and its normal (`normal`).
const std::string kSceneVertexOutputs = R"(    v_WorldPosition = world.xyz;
    v_Normal = normal;
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_RawUV = a_UV;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * world;
}
)";

const std::string kSceneVertex = kSceneVertexInterface + R"(uniform mat4 u_Model;
uniform mat3 u_NormalMatrix;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    vec3 normal = u_NormalMatrix * a_Normal;
)" + kSceneVertexOutputs;

// The scene program for skinned meshes: each vertex blends the matrices of up to four bones, which
// take the bind pose to world space. Normals turn with the blended matrix, which is right for the
// rotations and even scales that bones carry.
const std::string kSkinnedVertex = kSceneVertexInterface + R"(layout(location = 4) in vec4 a_Bones;
layout(location = 5) in vec4 a_Weights;
layout(std140) uniform u_Skin {
    mat4 u_Bones[128];
};
void main() {
    mat4 skin = a_Weights.x * u_Bones[int(a_Bones.x)] + a_Weights.y * u_Bones[int(a_Bones.y)] +
                a_Weights.z * u_Bones[int(a_Bones.z)] + a_Weights.w * u_Bones[int(a_Bones.w)];
    vec4 world = skin * vec4(a_Position, 1.0);
    vec3 normal = mat3(skin) * a_Normal;
)" + kSceneVertexOutputs;

} // namespace

const char* const kSceneVertexSource = kSceneVertex.c_str();
const char* const kSkinnedVertexSource = kSkinnedVertex.c_str();

const char* const kBlitVertexSource = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
out vec2 v_UV;
out vec2 v_RawUV;
out vec4 v_Color;
void main() {
    v_UV = a_UV;
    v_RawUV = a_UV;
    v_Color = vec4(1.0);
    gl_Position = vec4(a_Position.xy, 0.0, 1.0);
}
)";

namespace {

// Metallic-roughness PBR (the model glTF materials use): GGX specular with a height-correlated Smith
// visibility term and Schlick's Fresnel over a Lambert diffuse, lit in linear light by the main
// directional light (with its shadow), up to four point and spot lights, and the ambient light
// (diffuse, and a specular share from an analytic fit of the environment's response). Colours arrive
// sRGB and the result leaves sRGB, as every other program writes the target.
const char* const kStandard = R"(#version 330 core
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Metallic;
uniform float _Glossiness;
uniform sampler2D _MetallicRoughnessMap;
uniform sampler2D _BumpMap;
uniform float _BumpScale;
uniform sampler2D _OcclusionMap;
uniform float _OcclusionStrength;
uniform vec4 _EmissionColor;
uniform sampler2D _EmissionMap;
uniform float _Cutoff;
// Maps a material leaves unset are not sampled at all: on a software rasteriser every fetch costs.
uniform bool _MainTex_Set;
uniform bool _MetallicRoughnessMap_Set;
uniform bool _BumpMap_Set;
uniform bool _OcclusionMap_Set;
uniform bool _EmissionMap_Set;
uniform vec3 u_CameraPosition;
uniform vec3 u_Ambient;
uniform vec3 u_MainLightDirection;
uniform vec3 u_MainLightColor;
uniform int u_LightCount;
uniform vec4 u_LightPosition[4];   // xyz, range
uniform vec4 u_LightColor[4];
uniform vec4 u_LightSpot[4];       // direction, cosine of half the cone (-1: point light)
uniform sampler2DShadow u_ShadowMap;
uniform mat4 u_ShadowMatrix;
uniform vec4 u_ShadowParams;       // strength, soft, texel size in metres (0: no shadow)
out vec4 o_Color;

const float PI = 3.14159265;

vec3 ToLinear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c)); }
vec3 ToSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

// The normal map's normal in world space, on a tangent frame made from the screen-space change of
// position and texture coordinates (no tangents are stored), oriented along rising u and v.
vec3 MappedNormal(vec3 n) {
    vec3 m = texture(_BumpMap, v_UV).xyz * 2.0 - 1.0;
    m.xy *= _BumpScale;
    vec3 dp1 = dFdx(v_WorldPosition), dp2 = dFdy(v_WorldPosition);
    vec2 duv1 = dFdx(v_UV), duv2 = dFdy(v_UV);
    vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
    float side = sign(dot(n, cross(dp1, dp2)));
    vec3 t = (dp2perp * duv1.x + dp1perp * duv2.x) * side;
    vec3 b = (dp2perp * duv1.y + dp1perp * duv2.y) * side;
    float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
    return normalize(mat3(t * scale, b * scale, n) * m);
}

// 1 where the main light reaches, down to 1 - strength in its shadow.
float MainLightVisibility(vec3 n) {
    if (u_ShadowParams.z <= 0.0) return 1.0;
    vec4 s = u_ShadowMatrix * vec4(v_WorldPosition + n * u_ShadowParams.z * 1.5, 1.0);
    vec3 c = s.xyz * 0.5 + 0.5;
    if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0)))) return 1.0;
    c.z -= 0.0005;
    float lit = 0.0;
    if (u_ShadowParams.y > 0.5) {
        // Nine filtered comparisons 1.5 texels apart: a soft edge some five texels wide.
        vec2 texel = 1.5 / vec2(textureSize(u_ShadowMap, 0));
        for (int x = -1; x <= 1; ++x) {
            for (int y = -1; y <= 1; ++y) lit += texture(u_ShadowMap, vec3(c.xy + vec2(x, y) * texel, c.z));
        }
        lit /= 9.0;
    } else {
        lit = texture(u_ShadowMap, c);
    }
    return mix(1.0, lit, u_ShadowParams.x);
}

float DistributionGgx(float nh, float a2) {
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

float VisibilitySmithGgx(float nv, float nl, float a2) {
    float v = nl * sqrt(nv * nv * (1.0 - a2) + a2);
    float l = nv * sqrt(nl * nl * (1.0 - a2) + a2);
    return 0.5 / max(v + l, 1e-5);
}

// What light of `radiance` from direction `l` reflects towards `v`; scaled by PI, so that a light of
// intensity 1 lights a white matte surface that faces it to white.
vec3 Reflected(vec3 n, vec3 v, vec3 l, vec3 radiance, vec3 diffuse, vec3 f0, float a2) {
    float nl = dot(n, l);
    if (nl <= 0.0) return vec3(0.0);
    vec3 h = normalize(v + l);
    float nv = max(dot(n, v), 1e-4);
    vec3 fresnel = f0 + (1.0 - f0) * pow(1.0 - max(dot(v, h), 0.0), 5.0);
    vec3 specular = fresnel * DistributionGgx(max(dot(n, h), 0.0), a2) * VisibilitySmithGgx(nv, nl, a2);
    return ((1.0 - fresnel) * diffuse / PI + specular) * radiance * nl * PI;
}

// The share of the surroundings a surface reflects, by roughness and view angle (Karis's fit).
vec3 AmbientSpecular(vec3 f0, float roughness, float nv) {
    vec4 r = roughness * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
    float bias = min(r.x * r.x, exp2(-9.28 * nv)) * r.x + r.y;
    vec2 ab = vec2(-1.04, 1.04) * bias + r.zw;
    return f0 * ab.x + ab.y;
}

void main() {
    vec4 base = _MainTex_Set ? texture(_MainTex, v_UV) : vec4(1.0);
    float alpha = base.a * _Color.a * v_Color.a;
    if (alpha < _Cutoff) discard;
    vec3 albedo = base.rgb * ToLinear(_Color.rgb) * ToLinear(v_Color.rgb);
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    if (_BumpMap_Set) n = MappedNormal(n);
    vec4 mr = _MetallicRoughnessMap_Set ? texture(_MetallicRoughnessMap, v_UV) : vec4(1.0);
    float metallic = clamp(_Metallic * mr.b, 0.0, 1.0);
    float roughness = clamp((1.0 - _Glossiness) * mr.g, 0.045, 1.0);
    float a2 = roughness * roughness * roughness * roughness;
    vec3 diffuse = albedo * (1.0 - metallic);
    vec3 f0 = mix(vec3(0.04), albedo, metallic);
    vec3 v = normalize(u_CameraPosition - v_WorldPosition);
    float occlusion = _OcclusionMap_Set ? mix(1.0, texture(_OcclusionMap, v_UV).r, _OcclusionStrength) : 1.0;

    vec3 color = u_Ambient * (diffuse + AmbientSpecular(f0, roughness, max(dot(n, v), 1e-4))) * occlusion;
    // The shadow map is read only where the sun could light the surface at all.
    if (dot(n, -u_MainLightDirection) > 0.0) {
        color += Reflected(n, v, -u_MainLightDirection, u_MainLightColor * MainLightVisibility(n), diffuse, f0, a2);
    }
    for (int i = 0; i < u_LightCount; ++i) {
        vec3 toLight = u_LightPosition[i].xyz - v_WorldPosition;
        float distance = length(toLight);
        vec3 l = toLight / max(distance, 1e-4);
        float fall = clamp(1.0 - distance / max(u_LightPosition[i].w, 1e-4), 0.0, 1.0);
        float cone = 1.0;
        if (u_LightSpot[i].w > -1.0) {
            float c = dot(-l, normalize(u_LightSpot[i].xyz));
            cone = smoothstep(u_LightSpot[i].w, mix(u_LightSpot[i].w, 1.0, 0.1), c);
        }
        color += Reflected(n, v, l, u_LightColor[i].rgb * fall * fall * cone, diffuse, f0, a2);
    }
    color += ToLinear(_EmissionColor.rgb) * (_EmissionMap_Set ? texture(_EmissionMap, v_UV).rgb : vec3(1.0));
    o_Color = vec4(ToSrgb(color), alpha);
}
)";

// Shadow maps keep only depth; cut-out materials leave their holes.
const char* const kShadowCaster = R"(#version 330 core
in vec2 v_UV;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Cutoff;
out vec4 o_Color;
void main() {
    if (texture(_MainTex, v_UV).a * _Color.a < _Cutoff) discard;
    o_Color = vec4(1.0);
}
)";

const char* const kUnlitColor = R"(#version 330 core
in vec4 v_Color;
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = _Color * v_Color; }
)";

const char* const kUnlitTexture = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV) * _Color * v_Color; }
)";

const char* const kParticles = R"(#version 330 core
in vec2 v_UV;
in vec2 v_RawUV;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
    float r = length(v_RawUV * 2.0 - 1.0);
    float soft = 1.0 - smoothstep(0.6, 1.0, r);
    o_Color = texture(_MainTex, v_UV) * _Color * v_Color * vec4(1.0, 1.0, 1.0, soft);
}
)";

const char* const kUi = R"(#version 330 core
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
// Glyphs are sampled one mip level sharper than the screen size asks: small text stays crisp.
void main() { o_Color = v_Color * _Color * vec4(1.0, 1.0, 1.0, texture(_MainTex, v_UV, -1.0).r); }
)";

const char* const kBlitCopy = R"(#version 330 core
in vec2 v_UV;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
)";

// The outline mask: one code per pixel, red, green, blue or yellow for the colour channels 1 to 4
// ("_Color" (1,0,0,0), (0,1,0,0), (0,0,1,0), (0,0,0,1)), black for an eraser. Always opaque, so with
// the alpha blending the materials ask for a later draw replaces what an earlier one left.
const char* const kOutlineBuffer = R"(#version 330 core
in vec2 v_UV;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Culling;             // 0 both faces, 1 back faces only, 2 front faces only
uniform float _OutlineAlphaCutoff;  // texels of the main texture below this alpha leave no mark
out vec4 o_Color;
void main() {
    if ((_Culling > 1.5 && !gl_FrontFacing) || (_Culling > 0.5 && _Culling < 1.5 && gl_FrontFacing)) discard;
    if (texture(_MainTex, v_UV).a < _OutlineAlphaCutoff) discard;
    o_Color = vec4(_Color.r + _Color.a, _Color.g + _Color.a, _Color.b, 1.0);
}
)";

// Lines around the shapes of an outline mask ("_OutlineSource"), drawn over the camera's image.
// Pass 1: a pixel outside every shape within the line thickness of one takes the nearest shape's line
// colour by "_LineIntensity" (added to the image instead when "_Dark" is off); a pixel inside one is
// tinted with its colour by "_FillAmount". Its colour comes premultiplied by how much it covers the
// image, for blending with (one, one minus source alpha). Pass 0 writes a mask again, with a
// one-pixel gap wherever two shapes of different colours touch, so that pass 1 then draws a line
// between them too. Without "_CornerOutlines" the search runs along the axes only, which leaves the
// corners of shapes notched. A pixel's place in the mask is its place in the target less the view's
// origin there ("_ViewOriginX", "_ViewOriginY"), so a pass may cover any part of the view.
const char* const kOutline = R"(#version 330 core
uniform sampler2D _OutlineSource;
uniform float _ViewOriginX;
uniform float _ViewOriginY;
uniform int u_Pass;
uniform float _LineThicknessX;
uniform float _LineThicknessY;
uniform float _LineIntensity;
uniform float _FillAmount;
uniform float _FlipY;
uniform float _Dark;
uniform float _CornerOutlines;
uniform vec4 _LineColor1;
uniform vec4 _LineColor2;
uniform vec4 _LineColor3;
uniform vec4 _LineColor4;
out vec4 o_Color;

const int kMaxRadius = 32;
ivec2 maskSize;
bool flipMask;  // pass 1 reads the mask upside down under _FlipY; pass 0 keeps the mask's own layout

// Mask colours to codes by which channels are lit (red 1, green 2, blue 4): red, green, blue, yellow.
const int kCodeOfChannels[8] = int[8](0, 1, 2, 4, 3, 0, 0, 0);

int CodeAt(ivec2 p) {
    ivec2 inside = ivec2(greaterThanEqual(p, ivec2(0))) * ivec2(lessThan(p, maskSize));
    ivec2 q = clamp(p, ivec2(0), maskSize - 1);
    if (flipMask) q.y = maskSize.y - 1 - q.y;
    vec4 m = texelFetch(_OutlineSource, q, 0);
    ivec4 lit = ivec4(greaterThan(m, vec4(0.5)));
    return kCodeOfChannels[lit.r + 2 * lit.g + 4 * lit.b] * lit.a * inside.x * inside.y;
}

vec4 CodeColor(int code) {
    if (code == 1) return vec4(1.0, 0.0, 0.0, 1.0);
    if (code == 2) return vec4(0.0, 1.0, 0.0, 1.0);
    if (code == 3) return vec4(0.0, 0.0, 1.0, 1.0);
    if (code == 4) return vec4(1.0, 1.0, 0.0, 1.0);
    return vec4(0.0);
}

vec4 LineColor(int code) {
    if (code == 2) return _LineColor2;
    if (code == 3) return _LineColor3;
    if (code == 4) return _LineColor4;
    return _LineColor1;
}

// The code of the nearest shape within the line thickness of p, 0 when there is none.
int NearestCode(ivec2 p, vec2 radius) {
    int steps = min(int(ceil(max(radius.x, radius.y))), kMaxRadius);
    for (int s = 1; s <= steps; ++s) {
        float t = float(s) / float(steps);
        vec2 reach = radius * t;
        ivec2 ax = ivec2(round(max(reach.x, 1.0)), 0);
        ivec2 ay = ivec2(0, round(max(reach.y, 1.0)));
        // Within one step, any shape will do (the highest code wins where several meet).
        int c = max(max(CodeAt(p + ax), CodeAt(p - ax)), max(CodeAt(p + ay), CodeAt(p - ay)));
        if (_CornerOutlines > 0.5) {
            ivec2 d = ivec2(round(max(reach * 0.70710678, vec2(1.0))));
            c = max(c, max(max(CodeAt(p + d), CodeAt(p - d)), max(CodeAt(p + ivec2(d.x, -d.y)), CodeAt(p + ivec2(-d.x, d.y)))));
        }
        if (c != 0) return c;
    }
    return 0;
}

void main() {
    maskSize = textureSize(_OutlineSource, 0);
    ivec2 p = ivec2(gl_FragCoord.xy) - ivec2(int(_ViewOriginX), int(_ViewOriginY));
    flipMask = u_Pass != 0 && _FlipY > 0.5;
    int here = CodeAt(p);
    if (u_Pass == 0) {
        int other = 0;
        for (int i = 0; i < 4 && here != 0; ++i) {
            ivec2 o = i == 0 ? ivec2(1, 0) : i == 1 ? ivec2(-1, 0) : i == 2 ? ivec2(0, 1) : ivec2(0, -1);
            int c = CodeAt(p + o);
            if (c != 0 && c != here) other = c;
        }
        o_Color = CodeColor(other > here ? 0 : here);
        return;
    }
    if (here != 0) {
        o_Color = vec4(LineColor(here).rgb * _FillAmount, _FillAmount);
        return;
    }
    int near = NearestCode(p, vec2(_LineThicknessX, _LineThicknessY) * vec2(maskSize));
    if (near == 0) {
        o_Color = vec4(0.0);
        return;
    }
    o_Color = vec4(LineColor(near).rgb * _LineIntensity, _Dark > 0.5 ? _LineIntensity : 0.0);
}
)";

const char* const kError = R"(#version 330 core
out vec4 o_Color;
void main() { o_Color = vec4(1.0, 0.0, 1.0, 1.0); }
)";

} // namespace

const char* BuiltInFragmentSource(std::string_view name) {
    if (name == Shaders::Standard) return kStandard;
    if (name == Shaders::UnlitColor) return kUnlitColor;
    if (name == Shaders::UnlitTexture || name == Shaders::UnlitTransparent) return kUnlitTexture;
    if (name == Shaders::Particles) return kParticles;
    if (name == Shaders::UI) return kUi;
    if (name == Shaders::BlitCopy) return kBlitCopy;
    if (name == Shaders::OutlineBuffer) return kOutlineBuffer;
    if (name == Shaders::Outline) return kOutline;
    if (name == Shaders::ShadowCaster) return kShadowCaster;
    return kError;
}

} // namespace eng::gl
