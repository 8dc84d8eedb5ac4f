/*
 * Turns a child's index into a cell position and counts a layout change whenever a setter alters a
 * setting, so that remembered sizes are worked out again.
 */
#include "platform/ui/GridLayoutGroup.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace eng {

namespace {
template <class T> void SetTracked(T& setting, T value) {
    // Setting an equal value must not count as a change, or it would needlessly outdate them.
    if (setting == value) return;
    setting = value;
    RectTransform::CountLayoutChange();
}
} // namespace

void GridLayoutGroup::SetCellSize(Vec2 v) { SetTracked(cellSize_, v); }
void GridLayoutGroup::SetSpacing(Vec2 v) { SetTracked(spacing_, v); }
void GridLayoutGroup::SetPadding(Vec2 v) { SetTracked(padding_, v); }
void GridLayoutGroup::SetConstraintCount(int v) { SetTracked(constraintCount_, v); }

void GridLayoutGroup::AssignCell(RectTransform& child, int index) const {
    // At least one column, so the division and remainder below never divide by zero.
    int columns = std::max(1, constraintCount_);
    int column = index % columns;
    int row = index / columns;
    float left = padding_.x + column * (cellSize_.x + spacing_.x);
    float top = padding_.y + row * (cellSize_.y + spacing_.y);
    const Vec2 pivot = child.GetPivot();
    // Anchored at the upper-left with y upwards, hence the minus. With cells of 100, spacing 10,
    // no padding and 3 columns, index 4 is column 1, row 1; a centred pivot lands at (160, -160).
    child.SetCell({0.0f, 1.0f}, cellSize_, {left + cellSize_.x * pivot.x, -(top + cellSize_.y * (1.0f - pivot.y))});
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.Field("CellSize", &GridLayoutGroup::cellSize_)
        .Field("Spacing", &GridLayoutGroup::spacing_)
        .Field("Padding", &GridLayoutGroup::padding_)
        .Field("ConstraintCount", &GridLayoutGroup::constraintCount_);
}

} // namespace eng
