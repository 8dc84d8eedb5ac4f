/*
 * Searches for the canvas on every call instead of keeping a pointer, and names the reflected
 * fields.
 */
#include "platform/ui/Graphic.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Canvas.h"

namespace eng {

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("Color", &Graphic::Color).Field("RaycastTarget", &Graphic::RaycastTarget);
}

} // namespace eng
