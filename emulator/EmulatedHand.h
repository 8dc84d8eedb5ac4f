#pragma once
// One hand as the desktop emulator holds it: its position and rotation relative to the eyes and the
// body's heading. Looking around leaves it where it was put; it comes along as the player walks,
// turns, rises or climbs, as a real hand would. The mouse moves it across the view and the wheel
// nearer or farther; it never reaches beyond arm's length, nor nearer than a hand can be seen.

#include "platform/core/Quat.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

namespace Orvo {

class EmulatedHand {
public:
    struct Reach {
        float ArmLength = 0.8f;        // farthest from the eyes, metres
        float NearestDepth = 0.15f;    // the wheel brings it no nearer along the view, metres
    };

    EmulatedHand() = default;
    EmulatedHand(eng::Vec3 position, eng::Quat rotation) : position_(position), rotation_(rotation) {}

    // From the eyes, in the body's heading frame (x right, y up, z forward).
    eng::Vec3 GetPosition() const { return position_; }
    eng::Quat GetRotation() const { return rotation_; }

    // `view` is the view's rotation in the body's frame. `across` moves the hand in the plane facing
    // the view (x to the view's right, y up its screen), `deeper` along the view (negative: nearer),
    // both in metres.
    void Move(eng::Quat view, eng::Vec2 across, float deeper, const Reach& reach);
    // Turns the hand about the body's up axis (yaw) and about the view's right axis (pitch, degrees up).
    void Turn(eng::Quat view, float yawDegrees, float pitchDegrees);

private:
    static eng::Vec3 WithinReach(eng::Vec3 position, eng::Vec3 forward, float armLength);

    eng::Vec3 position_;
    eng::Quat rotation_ = eng::Quat::Identity();
};

} // namespace Orvo
