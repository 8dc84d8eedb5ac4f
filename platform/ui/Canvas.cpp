#include "platform/ui/Canvas.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/render/DrawableRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace eng {

void Canvas::OnEnable() { DrawableRegistry::Join(*this, registrySlot_); }
void Canvas::OnDisable() { DrawableRegistry::Leave(*this, registrySlot_); }

void Canvas::RememberLayout(Transform& t, int parent) {
    GameObject& go = t.GetGameObject();
    int index = static_cast<int>(layoutNodes_.size());
    // A grid matters only to children: a childless object's is not looked for.
    GridLayoutGroup* grid = t.GetChildCount() > 0 ? go.GetComponent<GridLayoutGroup>() : nullptr;
    layoutNodes_.push_back({&go, ComponentCast<RectTransform>(&t), grid, parent, {}, 0});
    for (int i = 0; i < t.GetChildCount(); ++i) RememberLayout(*t.GetChild(i), index);
}

void Canvas::Layout() {
    std::uint64_t version = GetScene().GetHierarchyVersion();
    if (version != layoutVersion_) {
        layoutNodes_.clear();
        RememberLayout(GetTransform(), -1);
        layoutVersion_ = version;
    } else if (settingsVersion_ == RectTransform::GetLayoutVersion()) {
        return;  // nothing it depends on changed since the last pass
    }
    // The canvas itself is not placed; its size may come from rectangles above it.
    LayoutNode& root = layoutNodes_.front();
    root.Placed = 0;
    if (root.Rect) root.Size = root.Rect->GetSize();
    for (std::size_t i = 1; i < layoutNodes_.size(); ++i) {
        LayoutNode& node = layoutNodes_[i];
        node.Placed = 0;
        if (!node.Rect) continue;
        LayoutNode& parent = layoutNodes_[static_cast<std::size_t>(node.Parent)];
        if (GridLayoutGroup* grid = parent.Grid; grid && grid->IsActiveAndEnabled() && node.Object->GetActiveSelf()) {
            grid->AssignCell(*node.Rect, parent.Placed++);
        }
        // A rectangle whose parent is no rectangle keeps its place, and measures from a size of zero.
        if (parent.Rect) node.Rect->ApplyLayoutIn(parent.Rect->GetRectOfSize(parent.Size));
        node.Size = node.Rect->GetSizeIn(parent.Rect ? parent.Size : Vec2{});
    }
    // The pass may have changed cells' settings itself; what it set is in place now.
    settingsVersion_ = RectTransform::GetLayoutVersion();
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("RenderMode", &Canvas::RenderMode).Field("WorldCamera", &Canvas::WorldCamera).Field("SortingOrder", &Canvas::SortingOrder);
}

} // namespace eng
