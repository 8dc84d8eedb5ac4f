/*
 * Turns a number or a word into label text: ShowValue formats its number and passes the digits to
 * ShowText, which puts Prefix and Suffix around them.
 */
#include "controls/ValueLabel.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Orvo {

void ValueLabel::Awake() {
    if (!Label) Label = GetComponent<eng::Text>();
}

void ValueLabel::ShowValue(float value) {
    if (!std::isfinite(value)) {
        ShowText("-");
        return;
    }
    // With Reversed on and no decimals, 24.6 becomes 75.4 and shows as 75.
    if (Reversed) value = 100.0f - value;
    // Room for the longest case: the largest float has 39 digits, and a sign, the point, six
    // decimals and the terminator make 48.
    char digits[64];
    const int decimals = std::clamp(Decimals, 0, 6);
    // Rounded to what is shown, so -0.2 shows as "0", not "-0".
    const double scale = std::pow(10.0, decimals);
    double shown = std::round(static_cast<double>(value) * scale) / scale;
    if (shown == 0.0) shown = 0.0;
    std::snprintf(digits, sizeof digits, "%.*f", decimals, shown);
    ShowText(digits);
}

void ValueLabel::ShowText(std::string text) {
    if (eng::Text* label = Label.Get()) label->SetText(Prefix + text + Suffix);
}

void ValueLabel::Reflect(eng::TypeBuilder<ValueLabel>& t) {
    using T = ValueLabel;
    t.Field("Label", &T::Label)
        .Field("Prefix", &T::Prefix)
        .Field("Suffix", &T::Suffix)
        .Field("Decimals", &T::Decimals)
        .Field("Reversed", &T::Reversed)
        .Method("ShowValue", &T::ShowValue)
        .Method("ShowText", &T::ShowText);
}

} // namespace Orvo
