#pragma once
// One step of a bow's draw haptics: passing DrawPercentage buzzes the drawing hand with this
// amplitude and frequency.

namespace eng {
template <class T> class StructBuilder;
}

namespace Orvo {

struct DrawDefinition {
    float DrawPercentage = 0.0f;
    float HapticAmplitude = 0.0f;
    float HapticFrequency = 0.0f;

    bool operator==(const DrawDefinition&) const = default;
    static void Reflect(eng::StructBuilder<DrawDefinition>& s);
};

} // namespace Orvo
