#include "scene/LiquidShader.h"

#include "platform/render/Shader.h"
#include "platform/render/ShaderLibrary.h"

namespace Orvo {
namespace {

// Everything above the leaning surface is cut away; the inside of the far walls, seen through that
// cut, stands for the surface. The sides are shaded by how much they face up, which reads as liquid
// under the room's light without depending on the light setup.
const char* const kLiquidFragment = R"(#version 330 core
in vec3 v_WorldPosition;
in vec3 v_Normal;
uniform mat4 u_Model;
uniform vec4 _Color;
uniform vec4 _TopColor;
uniform float _FillAmount;
uniform float _WobbleX;
uniform float _WobbleZ;
out vec4 o_Color;
const float kLean = 10.0;     // rise of the surface per metre for each unit of wobble
const float kSteepest = 2.0;  // the surface leans no steeper than this
void main() {
    vec3 local = v_WorldPosition - u_Model[3].xyz;
    vec2 lean = clamp(vec2(_WobbleX, _WobbleZ) * kLean, -kSteepest, kSteepest);
    float surface = _FillAmount + local.x * lean.x + local.z * lean.y;
    if (local.y > surface) discard;
    if (!gl_FrontFacing) {
        o_Color = _TopColor;
        return;
    }
    float facing = normalize(v_Normal).y;
    o_Color = vec4(_Color.rgb * (0.8 + 0.2 * facing), _Color.a);
}
)";

} // namespace

void RegisterLiquidShader(eng::ShaderLibrary& library) {
    eng::Shader shader;
    shader.Name = LiquidShaderName;
    shader.Cull = eng::CullMode::Off;
    shader.FragmentSource = kLiquidFragment;
    library.Register(std::move(shader));
}

} // namespace Orvo
