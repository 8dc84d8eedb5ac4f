#pragma once
// Lays out the active children of its object in a grid, in child order: left to right, then top to
// bottom, ConstraintCount columns, each child CellSize large with Spacing between cells, starting at
// the parent rectangle's upper-left corner inset by Padding (left, top).

#include "platform/core/Vec2.h"
#include "platform/scene/Component.h"

namespace eng {

class RectTransform;
template <class T> class TypeBuilder;

class GridLayoutGroup : public Component {
public:
    Vec2 CellSize{100.0f, 100.0f};
    Vec2 Spacing;
    Vec2 Padding;            // left and top inset
    int ConstraintCount = 1; // columns

    // Gives `child` the anchors, size and anchored position of the index-th cell; the canvas's
    // layout then places it in the grid's rectangle.
    void AssignCell(RectTransform& child, int index) const;

    static void Reflect(TypeBuilder<GridLayoutGroup>& t);
};

} // namespace eng
