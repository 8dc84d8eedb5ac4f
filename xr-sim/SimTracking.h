#pragma once
// Where the headset and controllers are, as the input timeline places them, in OpenXR's coordinates:
// the reference spaces (STAGE on the floor at the play area's centre, LOCAL at the head's place when
// the session was made, VIEW on the head) and the eyes on the head.

#include "xr-sim/SimInputTimeline.h"

#include <openxr/openxr.h>

#include <optional>
#include <vector>

namespace xrsim {

class SimTracking {
public:
    SimTracking(const SimInputTimeline& timeline, float eyeDistance);

    static const std::vector<XrReferenceSpaceType>& ReferenceSpaces();
    // The play area's size, a rectangle about the stage's origin.
    static XrExtent2Df StageBounds() { return {3.0f, 3.0f}; }

    XrPosef Device(SimRole role) const;
    // A reference space's origin in the stage, or nullopt for a type the runtime does not offer.
    std::optional<XrPosef> Reference(XrReferenceSpaceType type) const;
    // An eye's place in the head's (the VIEW space's) frame: half the eye distance to its side.
    XrPosef EyeInHead(std::size_t eye) const;
    // Wider towards the temple than towards the nose, as a headset's lenses are.
    static XrFovf EyeFov(std::size_t eye);

private:
    const SimInputTimeline& timeline_;
    float eyeDistance_;
    XrPosef localOrigin_;
};

} // namespace xrsim
