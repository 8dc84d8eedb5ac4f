#pragma once
// A grab event receiver that turns the object into something a hand triggers rather than holds: a
// grab drops the object at once (no throw, parent kept) and fires OnGrabEvent with the grabber, at
// most once per 0.2 s of game time.

#include "grab/GrabEventLists.h"
#include "grab/GrabbableEvents.h"

namespace Orvo {

class GrabAction : public GrabbableEvents {
public:
    GrabberEvent OnGrabEvent;

    void OnGrab(Grabber* grabber) override;

    static void Reflect(eng::TypeBuilder<GrabAction>& t);

private:
    eng::Ref<Grabbable> g;
    float minTimeBetweenGrabs = 0.2f;  // seconds
    // Game time of the last fired grab; the first grab fires whenever it comes.
    float lastGrabTime = -minTimeBetweenGrabs;
};

} // namespace Orvo
