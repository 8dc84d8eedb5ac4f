#pragma once
// A grab event receiver that shows a hand's closest candidate by drawing the object with highlight
// materials instead of its own, and back again when it is no longer the closest or is grabbed.

#include "grab/GrabbableEvents.h"

#include <memory>
#include <vector>

namespace eng {
class Material;
class Renderer;
} // namespace eng

namespace Orvo {

class GrabbableHighlightMaterial : public GrabbableEvents {
public:
    bool HighlightOnGrabbable = true;
    bool HighlightOnRemoteGrabbable = true;
    // The object's own materials; taken from the renderer on the first frame when left empty.
    std::vector<std::shared_ptr<eng::Material>> StandardMaterials;
    std::vector<std::shared_ptr<eng::Material>> HighlightMaterials;
    // The renderer whose materials are swapped; the first one on the object or below it when not set.
    eng::Ref<eng::Renderer> Renderer;

    void Start() override;

    void HighlightItem();
    void UnhighlightItem();

    // The grabber overloads stay as the base has them.
    using GrabbableEvents::OnBecomesClosestGrabbable;
    using GrabbableEvents::OnBecomesClosestRemoteGrabbable;
    using GrabbableEvents::OnNoLongerClosestGrabbable;
    using GrabbableEvents::OnNoLongerClosestRemoteGrabbable;

    void OnGrab(Grabber* grabber) override;
    void OnBecomesClosestGrabbable(ControllerHand touchingHand) override;
    void OnNoLongerClosestGrabbable(ControllerHand touchingHand) override;
    void OnBecomesClosestRemoteGrabbable(ControllerHand touchingHand) override;
    void OnNoLongerClosestRemoteGrabbable(ControllerHand touchingHand) override;

    static void Reflect(eng::TypeBuilder<GrabbableHighlightMaterial>& t);

private:
    void drawWith(const std::vector<std::shared_ptr<eng::Material>>& materials);
};

} // namespace Orvo
