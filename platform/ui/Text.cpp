/*
 * Exposes a label's text and drawing settings to reflection by name, on top of Graphic's.
 */
#include "platform/ui/Text.h"

#include "platform/reflect/TypeBuilder.h"

namespace eng {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Graphic>().Field("Text", &Text::text_).Field("FontSize", &Text::FontSize).Field("Alignment", &Text::Alignment)
        .Field("AutoContrast", &Text::AutoContrast);
}

} // namespace eng
