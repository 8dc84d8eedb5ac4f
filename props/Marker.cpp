/*
 * Traces the pen's stroke frame by frame. Update casts the ray and either hands a pose and a width
 * to InitDraw or calls endStroke. InitDraw reads the stroke's stage from two references: with no
 * lastDrawPoint it begins a stroke, with no liveSegment it makes one through DrawPoint, and
 * otherwise it reshapes the live one. Whatever becomes permanent passes through keep, which owns
 * the count of ink and destroys the oldest pieces.
 */
#include "props/Marker.h"

#include "grab/Grabbable.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFields.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace Orvo {
namespace {

constexpr int RoundedEndVertices = 5;
constexpr int FewestSegmentsKept = 2;  // the stroke's start and the piece after it

} // namespace

void Marker::Start() { grabbable = GetComponentInParent<Grabbable>(); }

void Marker::Update() {
    const eng::Transform* tip = RaycastStart.Get();
    // A pen without a Grabbable above it counts as one that is not held, so it never draws.
    if (!tip || !grabbable || !grabbable->BeingHeld()) {
        endStroke();
        return;
    }
    // The ray starts a reach behind the tip, inside the pen: a surface the tip rests on (or has gone
    // a little into) is then well ahead of where the ray starts, where it is always found.
    const eng::Vec3 up = tip->GetUp();
    eng::RaycastHit hit;
    if (!eng::PhysicsWorld::Of(GetScene()).Raycast(tip->GetPosition() - up * RaycastLength, up, hit, 2.0f * RaycastLength,
                                                   DrawingLayers, eng::QueryTriggerInteraction::Ignore)) {
        endStroke();
        return;
    }
    // The ray starts RaycastLength behind the tip, so that much is taken off. A surface the tip
    // has sunk into would give a negative distance, and zero keeps the width from exceeding
    // LineWidth.
    const float distance = std::max(hit.Distance - RaycastLength, 0.0f);  // from the tip
    const eng::Vec3 point = hit.Point - up * SurfaceOffset;
    const eng::Quat rotation = eng::Quat::FromToRotation(eng::Vec3::Back(), hit.Normal);
    // With a reach of 0.01 and a LineWidth of 0.02, a surface 0.0025 ahead of the tip gives (1 -
    // 0.25) * 0.02 = 0.015.
    const float width = (1.0f - distance / RaycastLength) * LineWidth;
    InitDraw(point, rotation, width, DrawColor);
}

eng::Transform* Marker::InitDraw(eng::Vec3 position, eng::Quat rotation, float lineWidth, eng::Color lineColor) {
    eng::Transform* last = lastDrawPoint.Get();
    if (!last) {
        // The start carries no line renderer: it only marks where the first segment begins, yet it
        // counts as a piece of ink.
        eng::GameObject& start = GetScene().CreateObject("DrawStart", &holder());
        start.GetTransform().SetPositionAndRotation(position, rotation);
        keep(start.GetTransform());
        lastDrawPoint = &start.GetTransform();
        return lastDrawPoint.Get();
    }
    const eng::Vec3 from = last->GetPosition();
    eng::Transform* segment = liveSegment.Get();
    if (segment) {
        shapeSegment(segment->GetGameObject(), from, position, lineWidth, lineColor);
        segment->SetPositionAndRotation(position, rotation);
    } else if (position != from) {
        segment = DrawPoint(last, position, lineWidth, lineColor);
        if (segment) segment->SetRotation(rotation);
        liveSegment = segment;
    }
    // With MinDrawDistance at 0.02, a tip 0.015 away only stretches the live segment; at 0.025 the
    // segment is committed at that full length.
    if (segment && eng::Vec3::Distance(from, position) > MinDrawDistance) {
        // Far enough: the segment to the tip is committed, and the stroke goes on from its end.
        keep(*segment);
        lastDrawPoint = segment;
        liveSegment = nullptr;
    }
    return segment ? segment : last;
}

eng::Transform* Marker::DrawPoint(eng::Transform* from, eng::Vec3 endPosition, float lineWidth, eng::Color lineColor) {
    if (!from) return nullptr;
    eng::GameObject& segment = GetScene().CreateObject("DrawLine", &holder());
    segment.GetTransform().SetPosition(endPosition);
    auto& line = segment.AddComponent<eng::LineRenderer>();
    line.NumCapVertices = RoundedEndVertices;
    // The line faces along its object's z axis, so the rotation InitDraw sets is what lays the ink
    // flat on the surface.
    line.Alignment = eng::LineAlignment::TransformZ;
    line.UseWorldSpace = true;
    if (DrawMaterial) line.SetSharedMaterial(DrawMaterial);
    shapeSegment(segment, from->GetPosition(), endPosition, lineWidth, lineColor);
    return &segment.GetTransform();
}

void Marker::shapeSegment(eng::GameObject& segment, eng::Vec3 from, eng::Vec3 to, float lineWidth, eng::Color lineColor) const {
    auto* line = segment.GetComponent<eng::LineRenderer>();
    if (!line) return;
    line->StartColor = line->EndColor = lineColor;
    line->StartWidth = line->EndWidth = lineWidth;
    line->SetPositions({from, to});
}

eng::Transform& Marker::holder() {
    if (!root) root = &GetScene().CreateObject("MarkerLineHolder").GetTransform();
    return *root;
}

void Marker::keep(eng::Transform& piece) {
    ink.emplace_back(&piece.GetGameObject());
    // Raising the limit to at least two before the cast also stops a negative MaxSegments from
    // turning into a huge unsigned number.
    const std::size_t limit = static_cast<std::size_t>(std::max(MaxSegments, FewestSegmentsKept));
    while (ink.size() > limit) {
        // A piece may already have been destroyed elsewhere; its entry is dropped all the same.
        if (eng::GameObject* oldest = ink.front().Get()) GetScene().Destroy(oldest);
        ink.pop_front();
    }
}

void Marker::endStroke() {
    // The unfinished stretch stays as ink however short it is. Until it is counted here, keep
    // could never remove it.
    if (eng::Transform* segment = liveSegment.Get()) keep(*segment);
    liveSegment = nullptr;
    lastDrawPoint = nullptr;
}

void Marker::Reflect(eng::TypeBuilder<Marker>& t) {
    using C = Marker;
    t.Field("DrawMaterial", &C::DrawMaterial)
        .Field("DrawColor", &C::DrawColor)
        .Field("LineWidth", &C::LineWidth)
        .Field("RaycastStart", &C::RaycastStart)
        .Field("DrawingLayers", &C::DrawingLayers)
        .Field("RaycastLength", &C::RaycastLength)
        .Field("MinDrawDistance", &C::MinDrawDistance)
        .Field("MaxSegments", &C::MaxSegments)
        .State("lastDrawPoint", &C::lastDrawPoint)
        .State("root", &C::root);
}

} // namespace Orvo
