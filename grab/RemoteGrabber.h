#pragma once
// A trigger volume that reaches out from a hand and offers the grabbables inside it to the hand's
// candidate tracker for pulling from afar. Its shape is authored in the scene; it only decides which
// objects are remote candidates, while the distance limit of a pull is measured from the tracker.
// Colliders on the "Ignore Raycast" layer are not offered.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class GrabbablesInTrigger;

class RemoteGrabber : public eng::Component {
public:
    eng::Ref<GrabbablesInTrigger> ParentGrabber;  // the tracker this volume feeds

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    static void Reflect(eng::TypeBuilder<RemoteGrabber>& t);
};

} // namespace Orvo
