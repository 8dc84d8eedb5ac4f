#pragma once
// Fades and gates a UI subtree: its alpha multiplies the subtree's colours, and it can stop the
// subtree from being interactable or from blocking UI ray casts.

#include "platform/scene/Component.h"

namespace eng {

template <class T> class TypeBuilder;

class CanvasGroup : public Component {
public:
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;

    // The product of the alphas of every enabled group at or above `go`.
    static float EffectiveAlpha(const GameObject& go);

    static void Reflect(TypeBuilder<CanvasGroup>& t);
};

} // namespace eng
