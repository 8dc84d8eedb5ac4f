#pragma once
// GrabPhysics None: the grab system does not move the held object (a climbing hold, a control that
// moves by its own joint).

#include "grab/FollowMode.h"

namespace Orvo {

class NoFollow final : public FollowMode {
public:
    GrabPhysics Physics() const override { return GrabPhysics::None; }
    void Attach(Hold&, Grabber&) override {}
    void FixedStep(Hold&, bool) override {}
};

} // namespace Orvo
