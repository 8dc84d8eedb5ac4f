/*
 * Multiplies group alphas along an object's parent chain and exposes the group's fields to
 * reflection.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
    float alpha = 1.0f;
    for (const GameObject* g = &go; g; g = g->GetParentObject()) {
        // A disabled or inactive group is skipped, as if its alpha were 1; nested alphas of 0.5
        // and 0.5 give 0.25.
        if (auto* group = g->GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled()) alpha *= group->Alpha;
    }
    return alpha;
}

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("Alpha", &CanvasGroup::Alpha)
        .Field("Interactable", &CanvasGroup::Interactable)
        .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts);
}

} // namespace eng
