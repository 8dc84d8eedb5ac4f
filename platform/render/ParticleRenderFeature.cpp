/*
 * Turns live particles into quads in the frame's dynamic geometry, with one draw item per system
 * that has any. Collect picks the systems by layer and AddParticles builds their vertices. The
 * corners depend on the camera's axes, so they are built again for each view.
 */
#include "platform/render/ParticleRenderFeature.h"

#include "platform/render/Camera.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/ParticleSystem.h"

namespace eng {

void ParticleRenderFeature::Collect(Scene&, RenderView& view) {
    for (const ParticleSystem* item : view.Drawables.Get<ParticleSystem>()) {
        if (view.Camera.CullingMask.Contains(item->GetGameObject().GetLayer())) AddParticles(view.Camera, *item, view.Frame, view.Pass);
    }
}

void ParticleRenderFeature::AddParticles(const Camera& camera, const ParticleSystem& system, RenderFrame& frame, RenderPass& pass) {
    if (system.GetParticleCount() == 0) return;
    const Vec3 right = camera.GetTransform().GetRight();
    const Vec3 up = camera.GetTransform().GetUp();
    const Vec3 normal = -camera.GetTransform().GetForward();
    // Marks where this system's indices begin, so RangeSince below covers its quads alone.
    const std::uint32_t firstIndex = frame.GetIndexCount();
    for (const ParticleSystem::Particle& p : system.GetParticles()) {
        Color c = p.Color;
        // At Age 0.75 of Lifetime 1 a quarter of the alpha is left. The Lifetime test avoids
        // dividing by zero.
        if (system.FadeOut && p.Lifetime > 0.0f) c.a *= Mathf::Clamp01(1.0f - p.Age / p.Lifetime);
        const Color32 color = Color32::From(c);
        const Vec3 center = system.ToWorld(p);
        const Vec3 r = right * (p.Size * 0.5f);
        const Vec3 u = up * (p.Size * 0.5f);
        // The corners go round the square from the lower left, the order AddQuad needs for its two
        // triangles.
        std::uint32_t a = frame.AddVertex({center - r - u, normal, {0, 0}, color});
        std::uint32_t b = frame.AddVertex({center - r + u, normal, {0, 1}, color});
        std::uint32_t c2 = frame.AddVertex({center + r + u, normal, {1, 1}, color});
        std::uint32_t d = frame.AddVertex({center + r - u, normal, {1, 0}, color});
        frame.AddQuad(a, b, c2, d);
    }
    // Blended draws are sorted by this distance, so a system is ordered as a whole by its object's
    // position.
    pass.Draws.push_back(DrawItem::OfGeometry(DrawKind::Particles, frame.RangeSince(firstIndex), system.GetDrawMaterial(),
                                              &system.GetGameObject(),
                                              Vec3::Distance(pass.CameraPosition, system.GetTransform().GetPosition())));
}

} // namespace eng
