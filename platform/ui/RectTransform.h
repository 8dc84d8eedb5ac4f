#pragma once
// The transform of a UI element: a rectangle in its parent's plane. Anchors (0..1 of the parent's
// rectangle) say where the element hangs; the anchored position and size delta place and size it
// from there; the pivot (0..1 of its own rectangle) is the point its position refers to. Units are
// the canvas's own (a world-space canvas scales them into metres through its transform). The layout
// settings change only through their setters, which count every real change in GetLayoutVersion, so
// a canvas lays itself out again only when something it depends on changed.

#include "platform/core/Vec2.h"
#include "platform/scene/Transform.h"

#include <cstdint>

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
    Vec2 GetAnchorMin() const { return anchorMin_; }
    Vec2 GetAnchorMax() const { return anchorMax_; }
    Vec2 GetAnchoredPosition() const { return anchoredPosition_; }
    Vec2 GetSizeDelta() const { return sizeDelta_; }
    Vec2 GetPivot() const { return pivot_; }
    // These change the setting and leave the placing to the canvas's next layout.
    void SetAnchorMin(Vec2 v) { SetTracked(anchorMin_, v); }
    void SetAnchorMax(Vec2 v) { SetTracked(anchorMax_, v); }
    void SetPivot(Vec2 v) { SetTracked(pivot_, v); }
    // Both anchors at once.
    void SetAnchors(Vec2 min, Vec2 max) {
        SetAnchorMin(min);
        SetAnchorMax(max);
    }
    // These place the element in its parent at once, too.
    void SetAnchoredPosition(Vec2 p) {
        SetTracked(anchoredPosition_, p);
        ApplyLayout();
    }
    void SetSizeDelta(Vec2 s) {
        SetTracked(sizeDelta_, s);
        ApplyLayout();
    }

    // What a layout group gives a child: both anchors at `anchor`, its size and place; the canvas's
    // layout places it.
    void SetCell(Vec2 anchor, Vec2 size, Vec2 anchoredPosition) {
        SetAnchors(anchor, anchor);
        SetTracked(sizeDelta_, size);
        SetTracked(anchoredPosition_, anchoredPosition);
    }

    // Grows whenever a layout setting of any rectangle or grid changes (process-wide).
    static std::uint64_t GetLayoutVersion() { return layoutVersion_; }
    static void CountLayoutChange() { ++layoutVersion_; }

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
    Rect GetRectOfSize(Vec2 size) const { return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y}; }
    void ApplyLayoutIn(const Rect& parentRect);

    static void Reflect(TypeBuilder<RectTransform>& t);

private:
    void SetTracked(Vec2& setting, Vec2 value) {
        if (setting == value) return;
        setting = value;
        CountLayoutChange();
    }

    // Scene files set these before the first layout (loading makes objects, which lays out anew).
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 pivot_{0.5f, 0.5f};
    static inline std::uint64_t layoutVersion_ = 0;
};

} // namespace eng
