/*
 * Each frame turns the state of one snap zone into the look of a ring. Start caches the scaler and
 * text on this object and the zone's trigger list; Update then asks isValidSnap once and uses the
 * answer for both size and colour.
 */
#include "grab/SnapZoneRingHelper.h"

#include "grab/GrabbablesInTrigger.h"
#include "grab/SnapZone.h"
#include "platform/core/Mathf.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Text.h"

namespace Orvo {

void SnapZoneRingHelper::Start() {
    ringCanvas = GetComponent<eng::CanvasScaler>();
    ringText = GetComponent<eng::Text>();
    // Looked up only here, so a zone assigned to Snap after Start leaves the ring at rest.
    if (SnapZone* zone = Snap.Get()) nearbyGrabbables = zone->GetComponent<GrabbablesInTrigger>();
}

bool SnapZoneRingHelper::isValidSnap() const {
    // The trigger list is only tested for presence; the candidate itself is the zone's
    // ClosestGrabbable.
    const SnapZone* zone = Snap.Get();
    return nearbyGrabbables && zone && !zone->HeldItem && zone->ClosestGrabbable;
}

void SnapZoneRingHelper::Update() {
    validSnap = isValidSnap();
    if (eng::CanvasScaler* scaler = ringCanvas.Get()) {
        // Covers a share of the remaining gap: at 0.01 s and speed 50 the share is 0.5, so 1000
        // moves to 900 on the way to 800.
        scaler->DynamicPixelsPerUnit = eng::Mathf::Lerp(scaler->DynamicPixelsPerUnit,
                                                        validSnap ? ValidSnapScale : RestingScale,
                                                        GetClock().DeltaTime * ScaleSpeed);
    }
    if (eng::Text* text = ringText.Get()) text->Color = validSnap ? ValidSnapColor : RestingColor;
}

void SnapZoneRingHelper::Reflect(eng::TypeBuilder<SnapZoneRingHelper>& t) {
    using R = SnapZoneRingHelper;
    t.Field("Snap", &R::Snap)
        .Field("RestingColor", &R::RestingColor)
        .Field("ValidSnapColor", &R::ValidSnapColor)
        .Field("RestingScale", &R::RestingScale)
        .Field("ValidSnapScale", &R::ValidSnapScale)
        .Field("ScaleSpeed", &R::ScaleSpeed)
        .State("validSnap", &R::validSnap);
}

} // namespace Orvo
