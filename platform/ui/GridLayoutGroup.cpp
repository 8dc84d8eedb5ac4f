#include "platform/ui/GridLayoutGroup.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace eng {

void GridLayoutGroup::AssignCell(RectTransform& child, int index) const {
    int columns = std::max(1, ConstraintCount);
    int column = index % columns;
    int row = index / columns;
    child.AnchorMin = {0.0f, 1.0f};
    child.AnchorMax = {0.0f, 1.0f};
    child.SizeDelta = CellSize;
    float left = Padding.x + column * (CellSize.x + Spacing.x);
    float top = Padding.y + row * (CellSize.y + Spacing.y);
    child.AnchoredPosition = {left + CellSize.x * child.Pivot.x, -(top + CellSize.y * (1.0f - child.Pivot.y))};
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.Field("CellSize", &GridLayoutGroup::CellSize)
        .Field("Spacing", &GridLayoutGroup::Spacing)
        .Field("Padding", &GridLayoutGroup::Padding)
        .Field("ConstraintCount", &GridLayoutGroup::ConstraintCount);
}

} // namespace eng
