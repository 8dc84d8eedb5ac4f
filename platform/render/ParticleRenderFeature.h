#pragma once
// Draws the enabled particle systems of a scene in every camera view whose culling mask takes their layer:
// each system's live particles as camera-facing squares in one
// draw, fading out over their lives when the system says so.

#include "platform/render/RenderFeature.h"

namespace eng {

class ParticleSystem;

class ParticleRenderFeature final : public RenderFeature {
public:
    void Collect(Scene& scene, RenderView& view) override;

private:
    static void AddParticles(const Camera& camera, const ParticleSystem& system, RenderFrame& frame, RenderPass& pass);
};

} // namespace eng
