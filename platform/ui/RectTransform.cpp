#include "platform/ui/RectTransform.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {
namespace {
const RectTransform* ParentRect(const Transform& t) { return dynamic_cast<const RectTransform*>(t.GetParent()); }
} // namespace

Vec2 RectTransform::GetSizeIn(Vec2 parentSize) const {
    return {parentSize.x * (AnchorMax.x - AnchorMin.x) + SizeDelta.x, parentSize.y * (AnchorMax.y - AnchorMin.y) + SizeDelta.y};
}

Vec2 RectTransform::GetSize() const {
    const RectTransform* parent = ParentRect(*this);
    return GetSizeIn(parent ? parent->GetSize() : Vec2{});
}

Rect RectTransform::GetRect() const { return GetRectOfSize(GetSize()); }

void RectTransform::ApplyLayout() {
    if (const RectTransform* parent = ParentRect(*this)) ApplyLayoutIn(parent->GetRect());
}

void RectTransform::ApplyLayoutIn(const Rect& p) {
    // The anchor box's corner plus the pivot's share of the anchors' stretch, then the offset.
    Vec2 anchorMin{p.X + p.Width * AnchorMin.x, p.Y + p.Height * AnchorMin.y};
    Vec2 anchorMax{p.X + p.Width * AnchorMax.x, p.Y + p.Height * AnchorMax.y};
    Vec2 stretched{anchorMax.x - anchorMin.x, anchorMax.y - anchorMin.y};
    Vec2 base{anchorMin.x + stretched.x * Pivot.x, anchorMin.y + stretched.y * Pivot.y};
    Vec3 local = GetLocalPosition();
    SetLocalPosition({base.x + AnchoredPosition.x, base.y + AnchoredPosition.y, local.z});
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("AnchorMin", &RectTransform::AnchorMin)
        .Field("AnchorMax", &RectTransform::AnchorMax)
        .Field("AnchoredPosition", &RectTransform::AnchoredPosition)
        .Field("SizeDelta", &RectTransform::SizeDelta)
        .Field("Pivot", &RectTransform::Pivot);
}

} // namespace eng
