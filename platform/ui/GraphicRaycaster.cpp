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

// Where `ray` meets `rect`, given in the local plane of `t` (at or after the ray's origin), solved
// in the rectangle's own plane without inverting its matrix: the hit point is split along the
// rectangle's world x and y axes. A bounding-sphere test first turns most misses away cheaply.
bool HitRect(const Transform& t, const Rect& rect, const Ray& ray, bool ignoreReversed, RaycastResult& hit) {
    const Mat4& m = t.GetLocalToWorldMatrix();
    Vec3 axisX{m.At(0, 0), m.At(1, 0), m.At(2, 0)};
    Vec3 axisY{m.At(0, 1), m.At(1, 1), m.At(2, 1)};
    Vec3 origin{m.At(0, 3), m.At(1, 3), m.At(2, 3)};

    Vec2 centre = rect.GetCenter();
    Vec3 toCentre = origin + axisX * centre.x + axisY * centre.y - ray.Origin;
    // (|x| w/2 + |y| h/2)^2 <= 2 (|x|^2 w^2/4 + |y|^2 h^2/4): a radius without square roots.
    float squaredRadius = 0.5f * (axisX.SqrMagnitude() * rect.Width * rect.Width + axisY.SqrMagnitude() * rect.Height * rect.Height);
    float along = Vec3::Dot(toCentre, ray.Direction);
    if (toCentre.SqrMagnitude() - along * along > squaredRadius) return false;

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

// Asks for the memory of an object to be fetched ahead of its use (a hint; nothing is read).
void Prefetch(const void* object, std::size_t bytes) {
    const char* start = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(start + offset);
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
    std::vector<std::pair<Transform*, int>> pending{{&GetTransform(), -1}};
    while (!pending.empty()) {
        auto [t, parent] = pending.back();
        pending.pop_back();
        GameObject& go = t->GetGameObject();
        const auto& components = go.GetComponentList();
        Node node{};
        node.Object = t;
        node.Ahead[0] = t;
        node.Ahead[1] = &go;
        node.Ahead[2] = &components.back();
        node.Ahead[3] = components.back().get();
        node.TransformId = t->GetInstanceId();
        node.LastComponentId = components.back()->GetInstanceId();
        node.ComponentCount = components.size();
        node.Parent = parent;
        node.SiblingIndex = t->GetSiblingIndex();
        node.ChildCount = t->GetChildCount();
        node.Nested = parent >= 0 && go.GetComponent<Canvas>();
        node.IsRect = dynamic_cast<RectTransform*>(t) != nullptr;
        node.TargetBegin = static_cast<std::uint32_t>(targets_.size());
        if (node.IsRect && !node.Nested) {
            for (Graphic* graphic : go.GetComponents<Graphic>()) targets_.push_back(graphic);
        }
        node.TargetEnd = static_cast<std::uint32_t>(targets_.size());
        int index = static_cast<int>(nodes_.size());
        nodes_.push_back(node);
        if (nodes_.back().Nested) continue;
        for (int i = t->GetChildCount() - 1; i >= 0; --i) pending.emplace_back(t->GetChild(i), index);
    }
}

bool GraphicRaycaster::CastThroughCache(const Ray& ray, Vec3 eye, Vec2 screenPosition, bool check, std::vector<Hit>& hits) {
    constexpr std::size_t kAhead = 8;
    if (nodes_.empty()) return false;  // not built yet: the canvas itself is always remembered
    for (std::size_t index = 0; index < nodes_.size(); ++index) {
        if (index + kAhead < nodes_.size()) {
            const Node& later = nodes_[index + kAhead];
            Prefetch(later.Ahead[0], later.IsRect ? sizeof(RectTransform) : sizeof(Transform));
            if (check) {
                Prefetch(later.Ahead[1], sizeof(GameObject));
                Prefetch(later.Ahead[2], sizeof(void*));
                Prefetch(later.Ahead[3], sizeof(Component));
            }
            for (std::uint32_t i = later.TargetBegin; i < later.TargetEnd; ++i) Prefetch(targets_[i], sizeof(Graphic));
        }
        Node& node = nodes_[index];
        if (check && !IsUnchanged(node)) return false;
        if (!node.IsRect) continue;
        // The size RectTransform::GetSize gives, carried down from the parent instead of looked up
        // through all the parents for every element.
        const auto& rect = static_cast<const RectTransform&>(*node.Object);
        const Node* parent = node.Parent >= 0 ? &nodes_[static_cast<std::size_t>(node.Parent)] : nullptr;
        node.Size = !parent ? rect.GetSize() : rect.GetSizeIn(parent->IsRect ? parent->Size : Vec2{});
        Rect local = rect.GetRectOfSize(node.Size);
        for (std::uint32_t i = node.TargetBegin; i < node.TargetEnd; ++i) {
            Graphic* graphic = targets_[i];
            // Inactive objects and disabled graphics are remembered but not hit.
            if (!graphic->IsActiveAndEnabled() || !graphic->RaycastTarget) continue;
            Hit hit;
            if (!HitRect(rect, local, ray, IgnoreReversedGraphics, hit.Result)) continue;
            GameObject& go = graphic->GetGameObject();
            if (!GroupsLetRaysThrough(go)) continue;
            hit.Result.GameObject = &go;
            hit.Result.Distance = Vec3::Distance(eye, hit.Result.WorldPosition);
            hit.Result.ScreenPosition = screenPosition;
            hit.Depth = static_cast<int>(index);
            hits.push_back(hit);
        }
    }
    return true;
}

void GraphicRaycaster::Raycast(Vec2 screenPosition, std::vector<Hit>& hits) {
    Camera* camera = GetEventCamera();
    if (!camera) return;
    Ray ray = camera->ScreenPointToRay(screenPosition);
    Vec3 eye = camera->GetTransform().GetPosition();
    std::size_t first = hits.size();
    // While the scene's hierarchy version stays the same, the remembered hierarchy needs no check.
    const std::uint64_t version = GetScene().GetHierarchyVersion();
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
