#pragma once
// A bow's string drawn as a line from the upper limb's tip through the nock to the lower limb's tip,
// after the limbs and the nock have moved for the frame.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class LineRenderer;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class BowString : public eng::Component {
public:
    eng::Ref<eng::Transform> UpperTip;
    eng::Ref<eng::Transform> Knock;
    eng::Ref<eng::Transform> LowerTip;

    void Start() override;
    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<BowString>& t);

private:
    eng::Ref<eng::LineRenderer> line;
};

} // namespace Orvo
