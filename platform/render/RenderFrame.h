#pragma once
// One frame as the render system hands it to a backend: passes in order, each a target with its
// clear, view and draws, and the frame's dynamic geometry (lines, particles, UI and text built on
// the CPU this frame). Everything a pass points at (meshes, materials, textures) lives at least
// until the backend's Execute returns.

#include "platform/core/Color.h"
#include "platform/core/Mat4.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace eng {

class GameObject;

struct RenderVertex {
    Vec3 Position;
    Vec3 Normal{0.0f, 0.0f, -1.0f};
    Vec2 UV;
    Color32 Color{255, 255, 255, 255};
};

enum class DrawKind { Mesh, Line, Particles, Ui, Overlay, Blit };

// A run of the frame's dynamic indices (which index the frame's dynamic vertices directly).
struct GeometryRange {
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
};

struct DrawItem {
    DrawKind Kind = DrawKind::Mesh;
    const Mesh* StaticMesh = nullptr;  // null: the dynamic geometry in Dynamic
    int SubMesh = 0;
    GeometryRange Dynamic;
    Mat4 Model;                         // identity for dynamic geometry, which is built in world space
    // A skinned draw of StaticMesh (which has bone weights): each vertex is moved by its bones'
    // matrices of this palette, which take the bind pose to world space (Model is then identity).
    std::span<const Mat4> BonePalette;
    const eng::Material* Material = nullptr;
    const eng::Shader* Shader = nullptr;
    int Queue = RenderQueue::Geometry;
    const GameObject* Source = nullptr; // the object drawn; null for batches of many
    float Distance = 0.0f;              // from the camera, for ordering

    // A draw of this frame's own geometry in `range` with `material` (its shader and queue).
    static DrawItem OfGeometry(DrawKind kind, GeometryRange range, const eng::Material& material, const GameObject* source,
                               float distance);
    // A draw of one sub-mesh of a stored mesh, with the material's shader and queue.
    static DrawItem OfMesh(const Mesh& mesh, int subMesh, const Mat4& model, const eng::Material& material, const GameObject* source,
                           float distance);
};

// A light as the shaders see it.
struct LightData {
    LightType Type = LightType::Directional;
    Vec3 Position;
    Vec3 Direction{0.0f, 0.0f, 1.0f};  // the way the light travels
    eng::Color Color;                   // sRGB, as set on the light
    float Intensity = 1.0f;
    float Range = 10.0f;
    float SpotCosHalfAngle = -1.0f;     // spot: the cosine of half the cone angle
};

// A shadow map the backend renders before the passes: the depth of Casters as the main directional
// light sees them, through ViewProjection (world space to the map's clip space, -1..1 on each axis).
struct ShadowView {
    Mat4 ViewProjection;
    int Resolution = 2048;   // pixels a side
    float Strength = 1.0f;   // 0..1: how much of the light a shadow takes away
    bool Soft = true;        // filtered edges
    float TexelSize = 0.0f;  // metres one texel of the map covers
    std::vector<DrawItem> Casters;
};

struct RenderPass {
    const RenderTexture* Target = nullptr;  // null: the backend's output
    int TargetWidth = 0;
    int TargetHeight = 0;
    // Viewport in target pixels from the lower left.
    int ViewportX = 0;
    int ViewportY = 0;
    int ViewportWidth = 0;
    int ViewportHeight = 0;
    bool ClearColor = false;
    bool ClearDepth = false;
    Color Background;
    Mat4 View;
    Mat4 Projection;
    Vec3 CameraPosition;
    std::vector<DrawItem> Draws;
    int Shadow = -1;  // the frame's ShadowView its lit draws receive, -1 for none
    // A blit pass draws BlitSource over the whole target through BlitMaterial (Draws is empty).
    // Without a material it copies a render texture's stored values, unconverted (even from an sRGB
    // image), scaled into the viewport.
    const Texture* BlitSource = nullptr;
    const eng::Material* BlitMaterial = nullptr;
    int BlitPass = 0;
};

struct RenderFrame {
    std::vector<RenderVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<RenderPass> Passes;
    std::vector<LightData> Lights;  // the brightest directional light first, then the others
    std::vector<ShadowView> Shadows;
    Color Ambient;
    std::int64_t FrameNumber = 0;

    void Clear();
    std::uint32_t AddVertex(const RenderVertex& v) {
        Vertices.push_back(v);
        return static_cast<std::uint32_t>(Vertices.size() - 1);
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { Indices.insert(Indices.end(), {a, b, c}); }
    // a, b, c, d in order round the quad.
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) { Indices.insert(Indices.end(), {a, b, c, a, c, d}); }
    std::uint32_t GetIndexCount() const { return static_cast<std::uint32_t>(Indices.size()); }
    // The indices added since `firstIndex`.
    GeometryRange RangeSince(std::uint32_t firstIndex) const { return {firstIndex, GetIndexCount() - firstIndex}; }
};

} // namespace eng
