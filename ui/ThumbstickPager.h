#pragma once
// Pages a GridPager with a controller's thumbstick: pushing the stick up past PushThreshold shows
// the previous page, down the next one; held, it pages again every RepeatSeconds. The stick must
// come back inside ReleaseThreshold before a push in the other direction counts, so a stick resting
// near the threshold does not flicker between pages.

#include "input/InputBridge.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class GridPager;
}

namespace Orvo {

class ThumbstickPager : public eng::Component {
public:
    eng::Ref<eng::GridPager> Pager;
    ControllerHand Hand = ControllerHand::Right;
    float PushThreshold = 0.7f;
    float ReleaseThreshold = 0.3f;
    float RepeatSeconds = 0.35f;

    void Update() override;

    static void Reflect(eng::TypeBuilder<ThumbstickPager>& t);

private:
    int direction_ = 0;        // -1 up (previous), 1 down (next), 0 at rest
    float untilRepeat_ = 0.0f;
};

} // namespace Orvo
