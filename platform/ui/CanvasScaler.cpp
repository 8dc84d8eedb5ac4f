/*
 * Turns the scaler on a canvas object into a text scale factor.
 */
#include "platform/ui/CanvasScaler.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

float CanvasScaler::TextScaleOf(const GameObject& canvasObject) {
    const auto* scaler = canvasObject.GetComponent<CanvasScaler>();
    // Written as a negated comparison so that NaN also falls back to 1, along with zero and
    // negatives; 10 gives 0.1.
    if (!scaler || !scaler->IsActiveAndEnabled() || !(scaler->DynamicPixelsPerUnit > 0.0f)) return 1.0f;
    return 1.0f / scaler->DynamicPixelsPerUnit;
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("DynamicPixelsPerUnit", &CanvasScaler::DynamicPixelsPerUnit);
}

} // namespace eng
