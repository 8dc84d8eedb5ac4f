#pragma once
// Marks a child transform of a grabbable as a place where a hand holds it, and says which hands may
// use it, how far the hand's orientation may differ from the point's, which hand pose to show and how
// far the fingers may move while held there. A grab point without this component is valid for either
// hand at any angle.

#include "grab/HandPoseId.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <vector>

namespace eng {
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabber;

class GrabPoint : public eng::Component {
public:
    HandPoseId HandPose = HandPoseId::Default;  // copied into the grabbable's CustomHandPose at grab time
    bool LeftHandIsValid = true;
    bool RightHandIsValid = true;
    eng::Ref<eng::Transform> HandPosition;  // authoring aid; not read while running
    // Largest angle (degrees) between the hand's and the point's rotation for the point to be chosen;
    // exactly 360 also drops the preference for the best-aligned point.
    float MaxDegreeDifferenceAllowed = 360.0f;
    // Finger animation weights at no input and at full input while held here.
    float IndexBlendMin = 0.0f;
    float IndexBlendMax = 0.0f;
    float ThumbBlendMin = 0.0f;
    float ThumbBlendMax = 0.0f;

    // Of `points` (child transforms, with or without this component), the one `grabber` takes: the
    // nearest its hand may use within the allowed angle, the later of equal distances unless it is
    // turned further from the hand than the earlier one and its allowed angle is not 360; none
    // when every point is ruled out.
    static eng::Transform* Choose(const std::vector<eng::Ref<eng::Transform>>& points, const Grabber& grabber);

    // Places the editor's preview hands ("LeftHandModelsEditorPreview", "RightHandModelsEditorPreview")
    // where the scene's grabbers would show their hand models.
    void UpdatePreviewTransforms();

    static void Reflect(eng::TypeBuilder<GrabPoint>& t);

private:
    eng::Vec3 previewModelOffsetLeft{0.007f, -0.0179f, 0.0071f};
    eng::Vec3 previewModelOffsetRight{-0.01f, -0.0179f, 0.0071f};
};

} // namespace Orvo
