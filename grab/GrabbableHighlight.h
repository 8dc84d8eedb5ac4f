#pragma once
// Outlines its object while it is a hand's closest candidate (near or remote, each with its own
// switch), and never while held. On the first frame it finds or adds the Outline it drives (on its
// object, or on the first child with a renderer) and makes sure the main camera has an OutlineEffect.

#include "grab/GrabbableEvents.h"

namespace Orvo {

class Outline;

class GrabbableHighlight : public GrabbableEvents {
public:
    bool HighlightOnGrabbable = true;
    bool HighlightOnRemoteGrabbable = true;

    void Start() override;

    void OnGrab(Grabber* grabber) override;
    void OnBecomesClosestGrabbable(ControllerHand touchingHand) override;
    void OnNoLongerClosestGrabbable(ControllerHand touchingHand) override;
    void OnBecomesClosestRemoteGrabbable(ControllerHand touchingHand) override;
    void OnNoLongerClosestRemoteGrabbable(ControllerHand touchingHand) override;
    using GrabbableEvents::OnBecomesClosestGrabbable;
    using GrabbableEvents::OnBecomesClosestRemoteGrabbable;
    using GrabbableEvents::OnNoLongerClosestGrabbable;
    using GrabbableEvents::OnNoLongerClosestRemoteGrabbable;

    void HighlightItem();
    void UnhighlightItem();

    // The outline this receiver switches (none before the first frame, or without a renderer).
    Outline* GetOutline() const { return outline.Get(); }

    static void Reflect(eng::TypeBuilder<GrabbableHighlight>& t);

private:
    eng::Ref<Outline> outline;
};

} // namespace Orvo
