#pragma once
// A grab handle on a larger jointed part (a door, a lid): a small grabbable child of the part's
// body (ParentRigid). While held it lets go of a hand that strays farther than the grabbable's
// BreakDistance from where the handle belongs (HandleTransform); when let go it snaps back into its
// place, hands its spin over to the parent body (twenty times the handle's last angular velocity),
// and turns its collider on again. Whatever it touches it passes through from then on, so a handle
// never snags on the frame or the hand it rode in.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
class Rigidbody;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;

class HandleHelper : public eng::Component {
public:
    eng::Ref<eng::Rigidbody> ParentRigid;
    eng::Ref<eng::Transform> HandleTransform;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    static void Reflect(eng::TypeBuilder<HandleHelper>& t);

private:
    void ReturnHome();
    eng::Routine enableColliderLater();

    eng::Ref<Grabbable> thisGrab;
    eng::Ref<eng::Rigidbody> rb;
    bool didRelease = false;
    eng::Ref<eng::Collider> col;
    eng::Vec3 lastAngularVelocity;
};

} // namespace Orvo
