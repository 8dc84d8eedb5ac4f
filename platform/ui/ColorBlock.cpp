/*
 * Ties each colour-block member to the key it has in files; renaming a key string means files
 * saved under the old one no longer supply that member.
 */
#include "platform/ui/ColorBlock.h"

#include "platform/reflect/FieldCodec.h"

namespace eng {

void ColorBlock::Reflect(StructBuilder<ColorBlock>& s) {
    s.Field("NormalColor", &ColorBlock::NormalColor)
        .Field("HighlightedColor", &ColorBlock::HighlightedColor)
        .Field("PressedColor", &ColorBlock::PressedColor)
        .Field("SelectedColor", &ColorBlock::SelectedColor)
        .Field("DisabledColor", &ColorBlock::DisabledColor)
        .Field("ColorMultiplier", &ColorBlock::ColorMultiplier)
        .Field("FadeDuration", &ColorBlock::FadeDuration);
}

} // namespace eng
