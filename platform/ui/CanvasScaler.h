#pragma once
// Sets how densely a canvas draws its text: DynamicPixelsPerUnit text pixels make one canvas unit,
// so a label whose font size is F pixels is drawn F / DynamicPixelsPerUnit canvas units tall. At the
// default of 1 a font size is simply a height in canvas units; a canvas without a scaler draws so.

#include "platform/scene/Component.h"

namespace eng {

template <class T> class TypeBuilder;

class CanvasScaler : public Component {
public:
    float DynamicPixelsPerUnit = 1.0f;

    // Canvas units per text pixel for the canvas on `canvasObject`: 1 without an enabled scaler or
    // with a density that is not positive.
    static float TextScaleOf(const GameObject& canvasObject);

    static void Reflect(TypeBuilder<CanvasScaler>& t);
};

} // namespace eng
