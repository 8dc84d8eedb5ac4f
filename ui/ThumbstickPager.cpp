/*
 * Turns the vertical axis of one thumbstick into page scrolls, with direction_ remembering the
 * push in progress and untilRepeat_ counting down to its next repeat.
 */
#include "ui/ThumbstickPager.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/ui/GridPager.h"

#include <cmath>

namespace Orvo {

void ThumbstickPager::Update() {
    eng::GridPager* pager = Pager.Get();
    InputBridge* bridge = InputBridge::Instance();
    if (!pager || !bridge) return;
    const float y = (Hand == ControllerHand::Left ? bridge->LeftThumbstickAxis : bridge->RightThumbstickAxis).y;
    if (std::fabs(y) <= ReleaseThreshold) {
        direction_ = 0;
        return;
    }
    // With the default threshold 0.8 gives -1, -0.8 gives 1 and 0.5 gives 0. That middle zone
    // neither scrolls nor runs the timer, but keeps direction_.
    const int pushed = y >= PushThreshold ? -1 : (y <= -PushThreshold ? 1 : 0);
    if (pushed == 0) return;
    if (pushed != direction_) {
        if (direction_ != 0) return;  // the other way without coming back to rest first
        direction_ = pushed;
        untilRepeat_ = RepeatSeconds;
        pager->Scroll(pushed);
        return;
    }
    untilRepeat_ -= GetClock().DeltaTime;
    if (untilRepeat_ > 0.0f) return;
    // Adding keeps the overshoot: a timer at -0.02 becomes 0.33, so late frames do not stretch the
    // rhythm.
    untilRepeat_ += RepeatSeconds;
    pager->Scroll(pushed);
}

void ThumbstickPager::Reflect(eng::TypeBuilder<ThumbstickPager>& t) {
    t.Field("Pager", &ThumbstickPager::Pager)
        .Field("Hand", &ThumbstickPager::Hand)
        .Field("PushThreshold", &ThumbstickPager::PushThreshold)
        .Field("ReleaseThreshold", &ThumbstickPager::ReleaseThreshold)
        .Field("RepeatSeconds", &ThumbstickPager::RepeatSeconds);
}

} // namespace Orvo
