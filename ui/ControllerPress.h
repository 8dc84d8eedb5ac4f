#pragma once
// The controller side of the VR UI module's press. A press begins when a binding holds: a trigger or
// grip pulled above 0.2, a button held. Once it has begun, a trigger or grip keeps it until the pull
// falls to 0.1 or below, so a finger resting near 0.2 does not press and release (and click) again
// and again. The hand control whose binding began the press is remembered; should no controller of
// that hand report it any more (disconnected, or its reads failing) while the press lasts, the press
// is lost: the last reading says nothing about the finger, and a release read from it must not click.

#include "input/ControllerBinding.h"

#include <vector>

namespace Orvo {

class InputBridge;
struct InputField;

class ControllerPress {
public:
    static constexpr float PressPull = 0.2f;    // a pull strictly above this begins a press
    static constexpr float ReleasePull = 0.1f;  // a pull at or below this ends it

    // Whether a binding of the list holds; `pressed`: whether the press has begun (and so the release
    // threshold applies to pulls).
    static bool Holds(const InputBridge& bridge, const std::vector<ControllerBinding>& bindings, bool pressed);

    // Remembers the control of the first binding that holds as the press begins, when a controller
    // reports it; nothing when no binding holds (the mouse pressed) or the binding's field was
    // written without a controller behind it (a handler of the bridge's event).
    void Begin(const InputBridge& bridge, const std::vector<ControllerBinding>& bindings);
    // No controller of the hand reports the remembered control any more.
    bool IsLost(const InputBridge& bridge) const;
    void End() { watched_ = nullptr; }

private:
    const InputField* watched_ = nullptr;
};

} // namespace Orvo
