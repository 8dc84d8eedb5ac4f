#include "emulator/EmulatedHand.h"

#include <algorithm>
#include <cmath>

namespace Orvo {

void EmulatedHand::Move(eng::Quat view, eng::Vec2 across, float deeper, const Reach& reach) {
    const eng::Vec3 forward = view * eng::Vec3::Forward();
    eng::Vec3 moved = position_ + view * eng::Vec3(across.x, across.y, 0.0f);
    if (deeper != 0.0f) {
        // The wheel stops at the nearest depth; a hand already nearer stays where it is.
        const float depth = eng::Vec3::Dot(moved, forward);
        const float wanted = deeper < 0.0f ? std::max(depth + deeper, std::min(depth, reach.NearestDepth)) : depth + deeper;
        moved += forward * (wanted - depth);
    }
    position_ = WithinReach(moved, forward, reach.ArmLength);
}

// Past arm's length the hand keeps its place on the screen and comes nearer along the view; only a
// hand moved farther across the view than an arm reaches is held at the arm's length there.
eng::Vec3 EmulatedHand::WithinReach(eng::Vec3 position, eng::Vec3 forward, float armLength) {
    if (position.SqrMagnitude() <= armLength * armLength) return position;
    const float depth = eng::Vec3::Dot(position, forward);
    const eng::Vec3 across = position - forward * depth;
    const float acrossLength = across.Magnitude();
    if (acrossLength >= armLength) return across * (armLength / acrossLength);
    const float reachable = std::sqrt(armLength * armLength - acrossLength * acrossLength);
    return across + forward * (depth < 0.0f ? -reachable : reachable);
}

void EmulatedHand::Turn(eng::Quat view, float yawDegrees, float pitchDegrees) {
    const eng::Vec3 right = view * eng::Vec3::Right();
    rotation_ = eng::Quat::AngleAxis(yawDegrees, eng::Vec3::Up()) * eng::Quat::AngleAxis(-pitchDegrees, right) * rotation_;
}

} // namespace Orvo
