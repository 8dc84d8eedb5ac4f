#pragma once
// Lays out the active children of its object in a grid, in child order: left to right, then top to
// bottom, ConstraintCount columns, each child CellSize large with Spacing between cells, starting at
// the parent rectangle's upper-left corner inset by Padding (left, top). Its settings change through
// setters, which the canvas's layout notices (see RectTransform::GetLayoutVersion).

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

namespace eng {

class RectTransform;
template <class T> class TypeBuilder;

class GridLayoutGroup : public Component {
public:
    Vec2 GetCellSize() const { return cellSize_; }
    Vec2 GetSpacing() const { return spacing_; }
    Vec2 GetPadding() const { return padding_; }
    int GetConstraintCount() const { return constraintCount_; }
    void SetCellSize(Vec2 v);
    void SetSpacing(Vec2 v);
    void SetPadding(Vec2 v);
    void SetConstraintCount(int v);

    // Gives `child` the anchors, size and anchored position of the index-th cell; the canvas's
    // layout then places it in the grid's rectangle.
    void AssignCell(RectTransform& child, int index) const;

    static void Reflect(TypeBuilder<GridLayoutGroup>& t);

private:
    Vec2 cellSize_{100.0f, 100.0f};
    Vec2 spacing_;
    Vec2 padding_;            // left and top inset
    int constraintCount_ = 1; // columns
};

} // namespace eng
