#pragma once
// The climbing that the player controller runs once the climbing library is linked in: the grabbers
// that hold climbables, in the order they took hold, each with a grip point ("DummyTransform") that
// rides on the climbable where the hand took hold. Each frame the last listed hand that still holds
// decides the pull: the body moves by where the grip point was minus where the hand is now, which
// brings the hand back to its hold (pulling the hand down lifts the player).

#include "player/PlayerClimbing.h"
#include "platform/scene/Object.h"

#include <vector>

namespace Orvo {

class ClimberList final : public PlayerClimbing {
public:
    void AddClimber(Grabbable* climbable, Grabber* grab) override;
    void RemoveClimber(Grabber* grab) override;
    bool UpdateGripping() override;
    eng::Vec3 PullOfThisFrame() const override;
    void RememberGripPoints() override;

    static std::unique_ptr<PlayerClimbing> Create();

private:
    std::vector<eng::Ref<Grabber>> climbers;
};

} // namespace Orvo
