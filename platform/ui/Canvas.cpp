#include "platform/ui/Canvas.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace eng {
namespace {

void LayoutChildren(Transform& parent) {
    auto* grid = parent.GetGameObject().GetComponent<GridLayoutGroup>();
    int placed = 0;
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        Transform* child = parent.GetChild(i);
        if (auto* rect = dynamic_cast<RectTransform*>(child)) {
            if (grid && grid->IsActiveAndEnabled() && child->GetGameObject().GetActiveSelf()) {
                grid->Place(*rect, placed++);
            } else {
                rect->ApplyLayout();
            }
        }
        LayoutChildren(*child);
    }
}

} // namespace

void Canvas::Layout() { LayoutChildren(GetTransform()); }

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("RenderMode", &Canvas::RenderMode).Field("WorldCamera", &Canvas::WorldCamera).Field("SortingOrder", &Canvas::SortingOrder);
}

} // namespace eng
