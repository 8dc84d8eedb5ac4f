#pragma once
// Draws the enabled line renderers of a scene in every camera view whose culling mask takes their layer:
// each as one strip of quads with round caps, in
// the colours and widths blended along its length, facing the camera or across its own z axis.

#include "platform/render/RenderFeature.h"

namespace eng {

class LineRenderer;

class LineRenderFeature final : public RenderFeature {
public:
    void Collect(Scene& scene, RenderView& view) override;

private:
    static void AddLine(const Camera& camera, const LineRenderer& line, RenderFrame& frame, RenderPass& pass);
};

} // namespace eng
