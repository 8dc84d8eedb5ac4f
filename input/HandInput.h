#pragma once
// Everything the controllers held in one hand report, as one state: the input bridge polls it once
// per frame and every other reader takes it from there.
//
// A hand may have several controllers (a headset's own and the desktop emulator's): a button reads
// pressed when any of them has it pressed, a pull or touch takes the largest reading, a stick or
// touch pad the reading of greatest length. A control no connected controller can read is at rest
// and not Reported.

#include "input/ControlState.h"
#include "platform/core/Vec2.h"
#include "platform/xr/XRDevice.h"

#include <vector>

namespace Orvo {

struct HandInput {
    // How a poll turns readings into state.
    struct PollRules {
        float PressPull = 0.2f;             // a trigger or grip counts as pressed from this pull on
        float DeadZoneX = 0.001f;           // below these magnitudes an axis component reads 0
        float DeadZoneY = 0.001f;
        bool StickOnSecondaryAxis = false;  // the stick is the secondary 2D axis, the touch pad the primary
    };

    ControlState Trigger;          // pulls: clamped to 0..1, rounded to three decimals
    ControlState Grip;
    ControlState PrimaryButton;    // A on the right hand, X on the left
    ControlState SecondaryButton;  // B on the right hand, Y on the left
    ControlState MenuButton;       // Start on the right hand, Back on the left
    ControlState StickClick;
    ControlState TriggerTouch;     // a finger rests on the trigger
    ControlState ThumbTouch;       // the thumb rests on the thumb area
    eng::Vec2 Stick;               // -1..1 on each axis, after the dead zones (not rescaled)
    eng::Vec2 TouchPad;

    // Reads the hand's controllers (none: everything at rest).
    void Poll(const std::vector<eng::XRDevice>& controllers, const PollRules& rules);
};

} // namespace Orvo
