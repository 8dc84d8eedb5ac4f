#pragma once
// A grab event receiver that puts a ring marker (the packaged "RingHelper" template) on the object's
// grab point on the first frame, where it shows when a hand can take the object.

#include "grab/GrabbableEvents.h"

namespace Orvo {

class GrabbableRingHelper : public GrabbableEvents {
public:
    bool RingOnValidPickup = true;
    bool RingOnValidRemotePickup = true;  // kept for scenes; the ring shows for both kinds of pickup
    float RingHelperScale = 0.2f;         // the marker's local scale on all three axes

    void Start() override;

    static void Reflect(eng::TypeBuilder<GrabbableRingHelper>& t);
};

} // namespace Orvo
