#pragma once
// A knob that slides along its local x inside its configurable joint's linear limit (or the
// configured range without a joint), reported as a whole percentage of the travel from the lower end.
// onSliderChange fires only when that percentage changes. The slider never moves itself: the grab
// system and the joint do. A travel of zero length reads 0 % and fires nothing.
//
// Registered for scene files as "Slider" (the UI toolkit has no slider of that name).

#include "grab/GrabEventLists.h"
#include "platform/scene/Component.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class Slider : public eng::Component {
public:
    FloatEvent onSliderChange;
    float slideRangeLow = -0.15f;
    float slideRangeHigh = 0.15f;

    float SlidePercentage() const { return slidePercentage; }

    virtual void OnSliderChange(float percentage);

    void Start() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<Slider>& t);

private:
    float slidePercentage = 0.0f;
    float lastSliderPercentage = 0.0f;
    float slideRange = 0.0f;
};

} // namespace Orvo
