#pragma once
// Breaks a jointed part away: once the part's local position is farther than BreakDistance from
// where it started, the joint on its object is destroyed (with DestroyJointOnBreak), and as soon as
// a hand holds the part OnBreakEvent reports that hand, once. Pulled away while nobody holds it, the
// joint goes at once and the report waits for the first hand that takes the part.

#include "grab/GrabEventLists.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Joint;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class JointBreaker : public eng::Component {
public:
    float BreakDistance = 0.25f;
    float JointDistance = 0.0f;
    bool DestroyJointOnBreak = true;
    GrabberEvent OnBreakEvent;

    void Start() override;
    void Update() override;
    void BreakJoint();

    bool IsBroken() const { return brokeJoint; }

    static void Reflect(eng::TypeBuilder<JointBreaker>& t);

private:
    eng::Ref<eng::Joint> theJoint;
    eng::Vec3 startPos;
    bool brokeJoint = false;
};

} // namespace Orvo
