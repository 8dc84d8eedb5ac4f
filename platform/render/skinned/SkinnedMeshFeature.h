#pragma once
// Draws the skinned mesh renderers of a scene: one draw per submesh of the model's mesh in its bind
// pose (with the renderer's material for that submesh), carrying the renderer's bone palette, which the backend applies to each vertex (the OpenGL
// backend in its vertex program; the null backend records the palette with the draw).

#include "platform/render/RenderFeature.h"

namespace eng {

class SkinnedMeshFeature final : public RenderFeature {
public:
    void Collect(Scene& scene, RenderView& view) override;
};

} // namespace eng
