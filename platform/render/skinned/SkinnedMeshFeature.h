#pragma once
// Draws the skinned mesh renderers of a scene: each vertex is moved by its bones' skin matrices into
// world space on the CPU and added to the frame's dynamic geometry, drawn with the renderer's
// material, so every backend draws it the same way (the null backend records the vertices and each
// renderer keeps the palette it was drawn with).

#include "platform/render/RenderFeature.h"

namespace eng {

class SkinnedMeshFeature final : public RenderFeature {
public:
    void Collect(Scene& scene, RenderView& view) override;
};

} // namespace eng
