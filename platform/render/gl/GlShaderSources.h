#pragma once
// GLSL 3.30 core programs of the built-in shaders, and the vertex programs every fragment program is
// paired with: the scene one (meshes, lines, particles, UI), the skinned one (meshes moved by a bone
// palette) and the full-screen one (blits).

#include <string_view>

namespace eng::gl {

extern const char* const kSceneVertexSource;
extern const char* const kSkinnedVertexSource;
extern const char* const kBlitVertexSource;
// The fragment program of a built-in shader; the error shader's for names it does not know.
const char* BuiltInFragmentSource(std::string_view shaderName);

// Lights the scene program passes to lit shaders.
inline constexpr int kMaxPointLights = 4;
// Bones the skinned program holds (the size of its u_Skin block).
inline constexpr int kMaxSkinBones = 128;

} // namespace eng::gl
