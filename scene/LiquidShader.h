#pragma once
// The liquid shader that LiquidWobble drives: it draws a closed mesh (a cylinder, a sphere) filled up
// to a surface that leans with the wobble. Material properties: "_Color" (the liquid seen through its
// sides), "_TopColor" (its surface, seen where the back faces show above it), "_FillAmount" (the
// surface's height above the object's origin, metres) and "_WobbleX"/"_WobbleZ" (the surface leans
// along x and z, rising ten times the wobble per metre, at most two).

namespace eng {
class ShaderLibrary;
}

namespace Orvo {

inline constexpr const char* LiquidShaderName = "Orvo/Liquid";

void RegisterLiquidShader(eng::ShaderLibrary& library);

} // namespace Orvo
