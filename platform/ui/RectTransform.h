#pragma once
// The transform of a UI element: a rectangle in its parent's plane. Anchors (0..1 of the parent's
// rectangle) say where the element hangs; the anchored position and size delta place and size it
// from there; the pivot (0..1 of its own rectangle) is the point its position refers to. Units are
// the canvas's own (a world-space canvas scales them into metres through its transform).

#include "platform/core/Vec2.h"
#include "platform/scene/Transform.h"

namespace eng {

template <class T> class TypeBuilder;

struct Rect {
    float X = 0.0f;       // left edge
    float Y = 0.0f;       // bottom edge
    float Width = 0.0f;
    float Height = 0.0f;

    bool Contains(Vec2 p) const { return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height; }
    Vec2 GetCenter() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
};

class RectTransform : public Transform {
public:
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 AnchoredPosition;
    Vec2 SizeDelta{100.0f, 100.0f};
    Vec2 Pivot{0.5f, 0.5f};

    // The rectangle in local coordinates, relative to the pivot.
    Rect GetRect() const;
    Vec2 GetSize() const;
    // Places the element in its parent from the anchors, anchored position and size (keeps local z).
    // The local position is written only when it differs, so a layout that changes nothing leaves the
    // world poses cached.
    void ApplyLayout();

    // GetSize, GetRect and ApplyLayout given the parent's size, this element's size and the parent's
    // rectangle: for passes that carry sizes down a hierarchy instead of looking them up through
    // every parent for each element.
    Vec2 GetSizeIn(Vec2 parentSize) const;
    Rect GetRectOfSize(Vec2 size) const { return {-Pivot.x * size.x, -Pivot.y * size.y, size.x, size.y}; }
    void ApplyLayoutIn(const Rect& parentRect);

    void SetAnchoredPosition(Vec2 p) {
        AnchoredPosition = p;
        ApplyLayout();
    }
    void SetSizeDelta(Vec2 s) {
        SizeDelta = s;
        ApplyLayout();
    }

    static void Reflect(TypeBuilder<RectTransform>& t);
};

} // namespace eng
