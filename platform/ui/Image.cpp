/*
 * Adds no fields of its own to reflection, only Graphic's.
 */
#include "platform/ui/Image.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

void Image::Reflect(TypeBuilder<Image>& t) { t.Base<Graphic>(); }

} // namespace eng
