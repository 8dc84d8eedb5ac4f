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

const char* const kStandard = R"(#version 330 core
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec3 u_Ambient;
uniform vec3 u_MainLightDirection;
uniform vec3 u_MainLightColor;
uniform int u_LightCount;
uniform vec4 u_LightPosition[4];   // xyz, range
uniform vec4 u_LightColor[4];
uniform vec4 u_LightSpot[4];       // direction, cosine of half the cone (-1: point light)
out vec4 o_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = u_Ambient + u_MainLightColor * max(dot(n, -u_MainLightDirection), 0.0);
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
        light += u_LightColor[i].rgb * max(dot(n, l), 0.0) * fall * fall * cone;
    }
    o_Color = vec4(albedo.rgb * light, albedo.a);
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
    return kError;
}

} // namespace eng::gl
