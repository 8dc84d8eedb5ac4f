#pragma once
// The controller side of the VR UI module's press. A press begins when a binding holds: a trigger or
// grip pulled above 0.2, a button held. Once it has begun, a trigger or grip keeps it until the pull
// falls to 0.1 or below, so a finger resting near 0.2 does not press and release (and click) again
// and again. The controller whose binding began the press is remembered; should it disconnect, or
// its reads fail, while the press lasts, the press is lost: its last reading says nothing about the
// finger, and a release read from it must not click.

#include "input/ControllerBinding.h"
#include "platform/xr/XRDevice.h"
#include "platform/xr/XRFeature.h"

#include <vector>

namespace Orvo {

class InputBridge;

class ControllerPress {
public:
    static constexpr float PressPull = 0.2f;    // a pull strictly above this begins a press
    static constexpr float ReleasePull = 0.1f;  // a pull at or below this ends it

    // Whether a binding of the list holds; `pressed`: whether the press has begun (and so the release
    // threshold applies to pulls).
    static bool Holds(const InputBridge& bridge, const std::vector<ControllerBinding>& bindings, bool pressed);

    // Remembers the controller of the first binding that holds as the press begins; none when no
    // binding does (the mouse pressed) or that controller is not connected.
    void Begin(const InputBridge& bridge, const std::vector<ControllerBinding>& bindings);
    // The remembered controller has disconnected or fails the read of its binding's feature.
    bool IsLost() const;
    void End();

private:
    eng::XRDevice device_;
    eng::XRFeature feature_ = eng::XRFeature::Trigger;
    bool watching_ = false;
};

} // namespace Orvo
