#include "controls/Slider.h"

#include "platform/physics/ConfigurableJoint.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace Orvo {
namespace {

constexpr float EndSlack = 0.001f;  // a knob resting on the lower stop reads 0 %, not 1 %

} // namespace

void Slider::Start() {
    if (const auto* joint = GetComponent<eng::ConfigurableJoint>()) {
        slideRangeLow = -joint->LinearLimit.Limit;
        slideRangeHigh = joint->LinearLimit.Limit;
    }
    slideRange = slideRangeHigh - slideRangeLow;
}

void Slider::Update() {
    // A travel of no length has no percentages: it stays at 0 and says nothing.
    if (!(std::fabs(slideRange) > 0.0f)) {
        slidePercentage = lastSliderPercentage = 0.0f;
        return;
    }
    // Measured from the lower end, which also holds for a travel that is not centred on 0.
    const float fraction = (GetTransform().GetLocalPosition().x - EndSlack - slideRangeLow) / slideRange;
    slidePercentage = std::ceil(fraction * 100.0f) + 0.0f;  // + 0 turns the ceiling's -0 into 0
    if (slidePercentage != lastSliderPercentage) OnSliderChange(slidePercentage);
    lastSliderPercentage = slidePercentage;
}

void Slider::OnSliderChange(float percentage) { onSliderChange.Invoke(percentage); }

void Slider::Reflect(eng::TypeBuilder<Slider>& t) {
    using T = Slider;
    t.Field("onSliderChange", &T::onSliderChange)
        .Field("slideRangeLow", &T::slideRangeLow)
        .Field("slideRangeHigh", &T::slideRangeHigh)
        .State("_slidePercentage", &T::slidePercentage)
        .State("lastSliderPercentage", &T::lastSliderPercentage)
        .State("slideRange", &T::slideRange)
        .Property("SlidePercentage", [](const T& s) { return s.SlidePercentage(); });
}

} // namespace Orvo
