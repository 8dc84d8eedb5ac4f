#pragma once
// A text label: its text, font size, colour (from Graphic) and alignment in its rectangle. With
// AutoContrast it is drawn in white or black instead of its colour, whichever reads better on the
// opaque graphic it lies on (a button's image as tinted for its state), at the colour's alpha.

#include "platform/ui/Graphic.h"

#include <string>

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    int FontSize = 14;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    bool AutoContrast = false;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    static void Reflect(TypeBuilder<Text>& t);

private:
    std::string text_;
};

} // namespace eng
