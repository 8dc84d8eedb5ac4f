/*
 * Works out a UI element's size and local position from its anchors, size delta, pivot and
 * anchored position. Sizes depend on the parent chain: GetSize climbs through RectTransform
 * parents until there is none, and ApplyLayout places the element in its parent's rectangle. The
 * variants ending in In take the parent's values as arguments and skip the climb.
 */
#include "platform/ui/RectTransform.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {
namespace {
const RectTransform* ParentRect(const Transform& t) { return ComponentCast<RectTransform>(t.GetParent()); }
} // namespace

// A parent 200 wide, anchors 0.25 and 0.75 and a size delta of -10 give 200 * 0.5 - 10 = 90. Equal
// anchors leave the size delta alone.
Vec2 RectTransform::GetSizeIn(Vec2 parentSize) const {
    return {parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Vec2 RectTransform::GetSize() const {
    const RectTransform* parent = ParentRect(*this);
    return GetSizeIn(parent ? parent->GetSize() : Vec2{});
}

Rect RectTransform::GetRect() const { return GetRectOfSize(GetSize()); }

// Without a RectTransform parent the local position stays as it is.
void RectTransform::ApplyLayout() {
    if (const RectTransform* parent = ParentRect(*this)) ApplyLayoutIn(parent->GetRect());
}

void RectTransform::ApplyLayoutIn(const Rect& p) {
    // The anchor box's corner plus the pivot's share of the anchors' stretch, then the offset.
    Vec2 anchorMin{p.X + p.Width * anchorMin_.x, p.Y + p.Height * anchorMin_.y};
    Vec2 anchorMax{p.X + p.Width * anchorMax_.x, p.Y + p.Height * anchorMax_.y};
    Vec2 stretched{anchorMax.x - anchorMin.x, anchorMax.y - anchorMin.y};
    // With p.X = -100, width 200, anchors 0.25 and 0.75 and pivot 0.5, the corner is -50, the
    // stretch 100 and the base 0.
    Vec2 base{anchorMin.x + stretched.x * pivot_.x, anchorMin.y + stretched.y * pivot_.y};
    Vec3 local = GetLocalPosition();
    SetLocalPosition({base.x + anchoredPosition_.x, base.y + anchoredPosition_.y, local.z});
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("AnchorMin", &RectTransform::anchorMin_)
        .Field("AnchorMax", &RectTransform::anchorMax_)
        .Field("AnchoredPosition", &RectTransform::anchoredPosition_)
        .Field("SizeDelta", &RectTransform::sizeDelta_)
        .Field("Pivot", &RectTransform::pivot_);
}

} // namespace eng
