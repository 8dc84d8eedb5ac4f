#pragma once
// The colours a button takes in each of its states, multiplied by ColorMultiplier, and how long a
// change of colour takes.

#include "platform/core/Color.h"
#include "platform/reflect/StructBuilder.h"

namespace eng {

struct ColorBlock {
    Color NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color HighlightedColor{0.9608f, 0.9608f, 0.9608f, 1.0f};
    Color PressedColor{0.7843f, 0.7843f, 0.7843f, 1.0f};
    Color SelectedColor{0.9608f, 0.9608f, 0.9608f, 1.0f};
    Color DisabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float ColorMultiplier = 1.0f;
    float FadeDuration = 0.1f;  // seconds

    bool operator==(const ColorBlock&) const = default;
    // In files: {"NormalColor": ..., "HighlightedColor": ..., ...}; keys left out keep their value.
    static void Reflect(StructBuilder<ColorBlock>& s);
};

} // namespace eng
