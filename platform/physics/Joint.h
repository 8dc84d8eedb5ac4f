#pragma once
// The base of the joints: ties the rigid body on its own object to ConnectedBody, or to the world when
// that is null. Anchor is in the own object's local space; ConnectedAnchor in the connected body's
// object space (world space without a body) and, with AutoConfigureConnectedAnchor, is computed so that
// the joint starts where the bodies are (and written back to the field). The joint's rest pose is the
// bodies' relative pose when the joint is made, and again whenever ConnectedBody, Anchor, Axis or the
// connected anchor change; other settings change in place. A joint needs a rigid body: one is added
// to its object when missing.
//
// A joint that has to carry more than BreakForce (or BreakTorque; the backend uses the smaller one
// for both) breaks: it stops acting at once and the component is destroyed at the end of the frame.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <limits>

namespace eng {

class Rigidbody;
template <class T> class TypeBuilder;
namespace bullet {
class BulletWorld;
struct JointEntry;
} // namespace bullet

class Joint : public Component {
public:
    enum class Kind { Configurable, Hinge, Spring, Fixed };

    Ref<Rigidbody> ConnectedBody;
    Vec3 Anchor;
    Vec3 Axis = Vec3::Right();          // the joint's primary axis, own object space
    bool AutoConfigureConnectedAnchor = true;
    Vec3 ConnectedAnchor;
    float BreakForce = std::numeric_limits<float>::infinity();
    float BreakTorque = std::numeric_limits<float>::infinity();
    bool EnableCollision = false;       // the two bodies collide with each other

    // The rigid body on the joint's own object.
    Rigidbody* GetRigidbody() const;
    virtual Kind GetKind() const = 0;
    // The joint's second axis; with Axis it fixes the joint frame (x = Axis, y = this, z = x × y).
    virtual Vec3 GetSecondaryAxis() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Joint>& t);

protected:
    bullet::JointEntry* entry_ = nullptr;  // set while the joint is in the world

private:
    friend class bullet::BulletWorld;
};

} // namespace eng
