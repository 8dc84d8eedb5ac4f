#pragma once
// Base of the drawn UI elements (text, images): a colour and whether UI ray casts can hit it.

#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace eng {

class Canvas;
template <class T> class TypeBuilder;

class Graphic : public Component {
public:
    eng::Color Color = eng::Color::White();
    bool RaycastTarget = true;

    // The nearest canvas at or above this object, or nullptr.
    Canvas* GetCanvas() const;

    static void Reflect(TypeBuilder<Graphic>& t);
};

} // namespace eng
