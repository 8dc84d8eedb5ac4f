#include "platform/ui/GraphicRaycaster.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace eng {
namespace {

std::vector<GraphicRaycaster*>& EnabledList() {
    static std::vector<GraphicRaycaster*> list;
    return list;
}

// Whether the canvas groups at or above `go` let rays reach it.
bool GroupsLetRaysThrough(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->GetParentObject()) {
        if (auto* group = g->GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled() && !group->BlocksRaycasts) return false;
    }
    return CanvasGroup::EffectiveAlpha(go) > 0.0f;
}

// A sphere round a rectangle given in the local plane of the matrix `m`.
struct Sphere {
    Vec3 Centre;
    float SquaredRadius;
};

Sphere BoundingSphere(const Mat4& m, const Rect& rect) {
    Vec3 axisX{m.At(0, 0), m.At(1, 0), m.At(2, 0)};
    Vec3 axisY{m.At(0, 1), m.At(1, 1), m.At(2, 1)};
    Vec3 origin{m.At(0, 3), m.At(1, 3), m.At(2, 3)};
    Vec2 centre = rect.GetCenter();
    // (|x| w/2 + |y| h/2)^2 <= 2 (|x|^2 w^2/4 + |y|^2 h^2/4): a radius without square roots.
    return {origin + axisX * centre.x + axisY * centre.y,
            0.5f * (axisX.SqrMagnitude() * rect.Width * rect.Width + axisY.SqrMagnitude() * rect.Height * rect.Height)};
}

bool RayMisses(const Sphere& sphere, const Ray& ray) {
    Vec3 toCentre = sphere.Centre - ray.Origin;
    float along = Vec3::Dot(toCentre, ray.Direction);
    return toCentre.SqrMagnitude() - along * along > sphere.SquaredRadius;
}

// Where `ray` meets `rect`, given in the local plane of `t` (at or after the ray's origin), solved
// in the rectangle's own plane without inverting its matrix: the hit point is split along the
// rectangle's world x and y axes.
bool HitRect(const Transform& t, const Rect& rect, const Ray& ray, bool ignoreReversed, RaycastResult& hit) {
    const Mat4& m = t.GetLocalToWorldMatrix();
    Vec3 axisX{m.At(0, 0), m.At(1, 0), m.At(2, 0)};
    Vec3 axisY{m.At(0, 1), m.At(1, 1), m.At(2, 1)};
    Vec3 origin{m.At(0, 3), m.At(1, 3), m.At(2, 3)};

    Vec3 normal = Vec3::Cross(axisX, axisY);  // the rectangle's forward side
    float facing = Vec3::Dot(normal, ray.Direction);
    // A ray along the forward axis sees the front of a graphic.
    if (facing == 0.0f || (ignoreReversed && facing < 0.0f)) return false;
    float distance = Vec3::Dot(normal, origin - ray.Origin) / facing;
    if (distance < 0.0f) return false;
    Vec3 point = ray.GetPoint(distance);
    Vec3 offset = point - origin;
    float xx = Vec3::Dot(axisX, axisX);
    float xy = Vec3::Dot(axisX, axisY);
    float yy = Vec3::Dot(axisY, axisY);
    float det = xx * yy - xy * xy;
    if (det == 0.0f) return false;
    float ox = Vec3::Dot(offset, axisX);
    float oy = Vec3::Dot(offset, axisY);
    Vec2 local{(ox * yy - oy * xy) / det, (xx * oy - xy * ox) / det};
    if (!rect.Contains(local)) return false;
    hit.WorldPosition = point;
    hit.WorldNormal = (facing > 0.0f ? -normal : normal).Normalized();
    return true;
}

} // namespace

const std::vector<GraphicRaycaster*>& GraphicRaycaster::GetEnabled() { return EnabledList(); }

void GraphicRaycaster::OnEnable() { EnabledList().push_back(this); }

void GraphicRaycaster::OnDisable() { std::erase(EnabledList(), this); }

Canvas* GraphicRaycaster::GetCanvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::GetEventCamera() const {
    Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsActiveAndEnabled() || canvas->RenderMode != RenderMode::WorldSpace) return nullptr;
    return canvas->WorldCamera.Get();
}

bool GraphicRaycaster::IsUnchanged(const Node& node) const {
    const Transform* t = node.Object;
    if (node.Parent < 0) {
        if (t != &GetTransform()) return false;
    } else {
        // The parent was checked first, so its child count and this index are in range.
        if (nodes_[static_cast<std::size_t>(node.Parent)].Object->GetChild(node.SiblingIndex) != t) return false;
    }
    if (t->GetInstanceId() != node.TransformId) return false;
    if (!node.Nested && t->GetChildCount() != node.ChildCount) return false;
    const auto& components = t->GetGameObject().GetComponentList();
    return components.size() == node.ComponentCount && components.back()->GetInstanceId() == node.LastComponentId;
}

void GraphicRaycaster::RebuildCache() {
    nodes_.clear();
    targets_.clear();
    bounds_.clear();
    struct Pending {
        Transform* Object;
        int Parent;        // node index
        int SiblingIndex;  // known here; looking it up would search the parent's children
    };
    std::vector<Pending> pending{{&GetTransform(), -1, GetTransform().GetSiblingIndex()}};
    while (!pending.empty()) {
        auto [t, parent, sibling] = pending.back();
        pending.pop_back();
        GameObject& go = t->GetGameObject();
        const auto& components = go.GetComponentList();
        Node node{};
        node.Object = t;
        node.TransformId = t->GetInstanceId();
        node.LastComponentId = components.back()->GetInstanceId();
        node.ComponentCount = components.size();
        node.Parent = parent;
        node.SiblingIndex = sibling;
        node.ChildCount = t->GetChildCount();
        node.Nested = parent >= 0 && go.GetComponent<Canvas>();
        node.IsRect = ComponentCast<RectTransform>(t) != nullptr;
        node.TargetBegin = static_cast<std::uint32_t>(targets_.size());
        if (node.IsRect && !node.Nested) {
            for (Graphic* graphic : go.GetComponents<Graphic>()) targets_.push_back(graphic);
        }
        node.TargetEnd = static_cast<std::uint32_t>(targets_.size());
        int index = static_cast<int>(nodes_.size());
        if (node.TargetEnd > node.TargetBegin) bounds_.push_back({t, static_cast<std::uint32_t>(index), 0, {}, 0.0f});
        nodes_.push_back(node);
        if (nodes_.back().Nested) continue;
        for (int i = t->GetChildCount() - 1; i >= 0; --i) pending.push_back({t->GetChild(i), index, i});
    }
}

void GraphicRaycaster::CastAtNode(std::size_t index, const Ray& ray, Vec3 eye, Vec2 screenPosition, std::vector<Hit>& hits) {
    const Node& node = nodes_[index];
    const auto& rect = static_cast<const RectTransform&>(*node.Object);
    const Rect local = rect.GetRectOfSize(node.Size);
    bool tested = false;
    RaycastResult onRect;
    for (std::uint32_t i = node.TargetBegin; i < node.TargetEnd; ++i) {
        Graphic* graphic = targets_[i];
        // Inactive objects and disabled graphics are remembered but not hit.
        if (!graphic->IsActiveAndEnabled() || !graphic->RaycastTarget) continue;
        if (!tested) {
            tested = true;
            if (!HitRect(rect, local, ray, IgnoreReversedGraphics, onRect)) return;
        }
        GameObject& go = graphic->GetGameObject();
        if (!GroupsLetRaysThrough(go)) continue;
        Hit hit;
        hit.Result = onRect;
        hit.Result.GameObject = &go;
        hit.Result.Distance = Vec3::Distance(eye, hit.Result.WorldPosition);
        hit.Result.ScreenPosition = screenPosition;
        hit.Depth = static_cast<int>(index);
        hits.push_back(hit);
    }
}

bool GraphicRaycaster::CastThroughCache(const Ray& ray, Vec3 eye, Vec2 screenPosition, bool check, std::vector<Hit>& hits) {
    if (nodes_.empty()) return false;  // not built yet: the canvas itself is always remembered
    std::size_t bound = 0;
    for (std::size_t index = 0; index < nodes_.size(); ++index) {
        Node& node = nodes_[index];
        if (check && !IsUnchanged(node)) return false;
        if (!node.IsRect) continue;
        // The size RectTransform::GetSize gives, carried down from the parent instead of looked up
        // through all the parents for every element.
        const auto& rect = static_cast<const RectTransform&>(*node.Object);
        const Node* parent = node.Parent >= 0 ? &nodes_[static_cast<std::size_t>(node.Parent)] : nullptr;
        node.Size = !parent ? rect.GetSize() : rect.GetSizeIn(parent->IsRect ? parent->Size : Vec2{});
        if (node.TargetBegin == node.TargetEnd) continue;
        Bound& b = bounds_[bound++];
        UpdateBound(b);
        if (!RayMisses({b.Centre, b.SquaredRadius}, ray)) CastAtNode(index, ray, eye, screenPosition, hits);
    }
    sizesVersion_ = RectTransform::GetLayoutVersion();
    return true;
}

void GraphicRaycaster::UpdateBound(Bound& b) const {
    const Node& node = nodes_[b.Node];
    const auto& rect = static_cast<const RectTransform&>(*node.Object);
    b.PoseVersion = rect.GetPoseVersion();
    const Sphere sphere = BoundingSphere(rect.GetLocalToWorldMatrix(), rect.GetRectOfSize(node.Size));
    b.Centre = sphere.Centre;
    b.SquaredRadius = sphere.SquaredRadius;
}

void GraphicRaycaster::CastThroughBounds(const Ray& ray, Vec3 eye, Vec2 screenPosition, std::vector<Hit>& hits) {
    for (Bound& b : bounds_) {
        if (b.PoseVersion != b.Object->GetPoseVersion()) UpdateBound(b);
        if (!RayMisses({b.Centre, b.SquaredRadius}, ray)) CastAtNode(b.Node, ray, eye, screenPosition, hits);
    }
}

void GraphicRaycaster::Raycast(Vec2 screenPosition, std::vector<Hit>& hits) {
    Camera* camera = GetEventCamera();
    if (!camera) return;
    Ray ray = camera->ScreenPointToRay(screenPosition);
    Vec3 eye = camera->GetTransform().GetPosition();
    std::size_t first = hits.size();
    // While the scene's hierarchy version stays the same, the remembered hierarchy needs no check;
    // while the layout settings stay the same too, the remembered sizes hold.
    const std::uint64_t version = GetScene().GetHierarchyVersion();
    if (!nodes_.empty() && version == checkedVersion_ && sizesVersion_ == RectTransform::GetLayoutVersion()) {
        CastThroughBounds(ray, eye, screenPosition, hits);
        return;
    }
    if (CastThroughCache(ray, eye, screenPosition, version != checkedVersion_, hits)) {
        checkedVersion_ = version;
        return;
    }
    hits.resize(first);
    RebuildCache();
    checkedVersion_ = version;
    CastThroughCache(ray, eye, screenPosition, false, hits);
}

void GraphicRaycaster::Reflect(TypeBuilder<GraphicRaycaster>& t) {
    t.Field("IgnoreReversedGraphics", &GraphicRaycaster::IgnoreReversedGraphics);
}

} // namespace eng
