/*
 * Turns each listed line whose layer the camera draws into a flat ribbon of triangles in the
 * frame's shared geometry. AddLine measures the line, lays a left and a right vertex at each
 * point, joins neighbouring pairs with quads and adds the round caps. The whole line then goes to
 * the pass as one draw item.
 */
#include "platform/render/LineRenderFeature.h"

#include "platform/render/Camera.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

void LineRenderFeature::Collect(Scene&, RenderView& view) {
    for (const LineRenderer* item : view.Drawables.Get<LineRenderer>()) {
        if (view.Camera.CullingMask.Contains(item->GetGameObject().GetLayer())) AddLine(view.Camera, *item, view.Frame, view.Pass);
    }
}

void LineRenderFeature::AddLine(const Camera& camera, const LineRenderer& line, RenderFrame& frame, RenderPass& pass) {
    const std::vector<Vec3> points = line.GetWorldPositions();
    if (points.size() < 2) return;
    std::vector<float> along(points.size(), 0.0f);  // fraction of the length at each point
    // Running distance first, divided by the total below: segments of 1 and 3 give 0, 0.25 and 1.
    // Width, colour and texture follow length, not point count.
    for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Vec3::Distance(points[i - 1], points[i]);
    const float length = along.back();
    // Points that all coincide would make the division below a division by zero.
    if (length <= 0.0f) return;
    for (float& a : along) a /= length;

    const Vec3 eye = pass.CameraPosition;
    const Vec3 facing = line.GetTransform().GetForward();
    const Vec3 fallbackSide = camera.GetTransform().GetRight();
    auto sideAt = [&](std::size_t i, Vec3 tangent) {
        Vec3 normal = line.Alignment == LineAlignment::View ? (eye - points[i]) : -facing;
        Vec3 side = Vec3::Cross(tangent, normal).Normalized();
        // A normalised side has squared length 1. A tangent parallel to the normal, as when the
        // line runs straight at the eye, gives no usable side, so the camera's right stands in.
        return side.SqrMagnitude() > 0.5f ? side : fallbackSide;
    };
    // Taken before any geometry is added, so that RangeSince covers this line's triangles alone.
    const std::uint32_t firstIndex = frame.GetIndexCount();
    std::uint32_t previousLeft = 0, previousRight = 0;
    Vec3 firstTangent, lastTangent, firstSide, lastSide;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Inner points use the direction from the previous to the next point, which turns the
        // ribbon evenly at corners; the ends use their one segment.
        Vec3 tangent = (points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0]).Normalized();
        Vec3 side = sideAt(i, tangent);
        const float half = 0.5f * Mathf::LerpUnclamped(line.StartWidth, line.EndWidth, along[i]);
        const Color32 color = Color32::From(Color::Lerp(line.StartColor, line.EndColor, along[i]));
        std::uint32_t left = frame.AddVertex({points[i] - side * half, side, {along[i], 0.0f}, color});
        std::uint32_t right = frame.AddVertex({points[i] + side * half, side, {along[i], 1.0f}, color});
        if (i > 0) frame.AddQuad(previousLeft, left, right, previousRight);
        previousLeft = left;
        previousRight = right;
        if (i == 0) {
            firstTangent = tangent;
            // Kept at half width, so the cap starts exactly on the ribbon's edge.
            firstSide = side * half;
        }
        lastTangent = tangent;
        lastSide = side * half;
    }
    // Round caps: half discs of NumCapVertices segments beyond each end.
    const int caps = std::max(0, line.NumCapVertices);
    for (int end = 0; end < 2 && caps > 0; ++end) {
        const Vec3 center = end == 0 ? points.front() : points.back();
        const Vec3 side = end == 0 ? firstSide : lastSide;
        // Given the same length as side, so the cap is a half circle.
        const Vec3 outward = (end == 0 ? -firstTangent : lastTangent) * side.Magnitude();
        const Color32 color = Color32::From(end == 0 ? line.StartColor : line.EndColor);
        std::uint32_t hub = frame.AddVertex({center, side, {end == 0 ? 0.0f : 1.0f, 0.5f}, color});
        std::uint32_t previous = frame.AddVertex({center + side, side, {0.0f, 0.0f}, color});
        // Sweeps from +side round to -side in caps + 1 triangles: 3 cap vertices give steps at 45,
        // 90, 135 and 180 degrees.
        for (int k = 1; k <= caps + 1; ++k) {
            float a = Mathf::Pi * static_cast<float>(k) / static_cast<float>(caps + 1);
            std::uint32_t next = frame.AddVertex({center + side * std::cos(a) + outward * std::sin(a), side, {0.0f, 0.0f}, color});
            frame.AddTriangle(hub, previous, next);
            previous = next;
        }
    }
    // The distance is measured from the eye to the midpoint between the two ends.
    pass.Draws.push_back(DrawItem::OfGeometry(DrawKind::Line, frame.RangeSince(firstIndex), line.GetDrawMaterial(), &line.GetGameObject(),
                                              Vec3::Distance(eye, (points.front() + points.back()) * 0.5f)));
}

} // namespace eng
