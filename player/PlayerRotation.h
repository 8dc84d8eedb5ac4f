#pragma once
// Turns the player about the vertical axis from a thumbstick: in fixed steps when the stick crosses a
// threshold (snap turning, the default), or continuously (smooth turning). It turns its own object and
// everything below it, and tells the player controller about each snap turn.

#include "input/InputAxis.h"
#include "platform/scene/Component.h"
#include "player/RotationMechanic.h"

#include <vector>

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class OrvoPlayerController;

class PlayerRotation : public eng::Component {
public:
    bool AllowInput = true;
    std::vector<InputAxis> inputAxis{InputAxis::RightThumbStickAxis};  // their x values turn
    RotationMechanic RotationType = RotationMechanic::Snap;
    float SnapRotationAmount = 45.0f;  // degrees per snap turn
    float SnapInputAmount = 0.75f;     // input level that triggers a snap turn
    float SmoothTurnSpeed = 40.0f;     // degrees per second at full input
    float SmoothTurnMinInput = 0.1f;   // dead zone of smooth turning
    bool AllowKeyboardInputs = true;   // Q and E snap-turn too

    void Start() override;
    void Update() override;

    // Extension points, in slot order.
    virtual float GetAxisInput();
    virtual void DoSnapRotation(float xInput);
    // No more than 0.1 s of game time has passed since the last snap turn.
    virtual bool RecentlySnapTurned();
    virtual void DoSmoothRotation(float xInput);

    static void Reflect(eng::TypeBuilder<PlayerRotation>& t);

private:
    void TurnBy(float degrees);

    float recentSnapTurnTime = 0.0f;
    float rotationAmount = 0.0f;
    float previousXInput = 0.0f;
    eng::Ref<OrvoPlayerController> player;
};

} // namespace Orvo
